#pragma once

#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/attachment_download.h"
#include "features/chat/domain/chat_message.h"
#include "shared/controls/kit_tap_target.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class AppLocalizations;
class ProviderContainer;

/// Draws the download control of one attachment from its FileDownloadState,
/// for list rows that paint without a widget per message.
class AttachmentDownloadIndicatorPainter final {
public:
    AttachmentDownloadIndicatorPainter() = delete;

    [[nodiscard]] static QSizeF measure(const FileDownloadState &state);
    /// `spinPhase` (0..1) turns the ring of a running download without a value.
    static void paint(QPainter &painter, const QRectF &rect, const FileDownloadState &state,
                      const QColor &tint, qreal spinPhase);
    /// The tooltip of the state, none while idle.
    [[nodiscard]] static std::optional<QString> tooltipFor(const AppLocalizations &l10n,
                                                           const FileDownloadState &state);
};

/// What a tap on the control does: pauses a running download; otherwise
/// downloads (or resumes) as a manual job, or opens the saved copy's folder.
/// `context` gives the toasts their language; nothing happens after it is gone.
void tapAttachmentDownloadControl(ProviderContainer &container, QWidget *context,
                                  const Attachment &attachment);
/// Enqueues a manual download, or opens the saved copy's folder.
void downloadOrRevealAttachment(ProviderContainer &container, QWidget *context,
                                const Attachment &attachment);
/// Opens the folder of a saved copy; when that fails and `context` still
/// exists, the record is checked again and "Could not open folder" is told.
QCoro::Task<> revealSavedAttachment(ProviderContainer *container, QPointer<QWidget> context,
                                    Attachment attachment, QString savedPath);
/// "File download failed" with the error's text ("Unexpected error occurred"
/// for an empty key).
void showAttachmentDownloadFailureToast(const AppLocalizations &l10n, const QString &errorKey);

/// Whether an attachment offers its download control: downloads allowed and
/// not purged, or a saved copy exists (which keeps the control everywhere).
[[nodiscard]] bool shouldShowAttachmentDownloadControl(ProviderContainer &container,
                                                       const Attachment &attachment,
                                                       const std::optional<QString> &slug);

/// The interactive control: the download icon, the folder icon, or the
/// progress ring with pause or play and the percentage.
class AttachmentDownloadIndicator final : public KitTapTarget {
    Q_OBJECT
public:
    AttachmentDownloadIndicator(ProviderContainer &container, Attachment attachment, QColor tint,
                                QWidget *parent = nullptr);
    ~AttachmentDownloadIndicator() override;

    [[nodiscard]] const FileDownloadState &downloadState() const { return m_state; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render(const FileDownloadState &state);

    ProviderContainer &m_container;
    Attachment m_attachment;
    QColor m_tint;
    FileDownloadState m_state;
    qreal m_spinPhase = 0;
    TimerHandle m_spin;
    Subscription m_subscription;
};

/// Acknowledges `outcomes` at once, then tells them, successes first, in the
/// language of `context` (nothing is told without one).
void presentDownloadOutcomes(ProviderContainer &container, const QObject *context,
                             QList<AttachmentDownloadOutcome> outcomes);

/// The session's teller of finished manual downloads: one toast per outcome,
/// in the application's language, for as long as the session container
/// lives. Read once per session container.
extern const Provider<bool> downloadOutcomeToastsProvider;

/// Placed once around the window's content: every finished manual download
/// becomes one toast (successes first), each acknowledged before any shows.
class DownloadOutcomeHost final : public QWidget {
    Q_OBJECT
public:
    DownloadOutcomeHost(ProviderContainer &container, QWidget *child, QWidget *parent = nullptr);
    ~DownloadOutcomeHost() override;

private:
    ProviderContainer &m_container;
    Subscription m_subscription;
};

} // namespace tavrin
