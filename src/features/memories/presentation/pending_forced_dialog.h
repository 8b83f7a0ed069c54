#pragma once

#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class DialogRoute;
class ProviderContainer;
struct CoreMemory;

/// The parts of an announcement dialog: the header (title, subtitle, close
/// cross), the body in its own scroll, an error line, the scroll prompt and
/// the footer's button. The forced-read panel and the viewer share it.
struct AnnouncementFrame {
    QLabel *title = nullptr;
    QLabel *subtitle = nullptr;
    QAbstractButton *close = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *contentColumn = nullptr;
    QLabel *error = nullptr;
    QLabel *prompt = nullptr;
    CommonButton *action = nullptr;
};

/// Lays the frame out in `host`; every part is named `prefix` + its role
/// ("Title", "Subtitle", "Close", "Body", "Error", "ScrollPrompt", "Acknowledge").
[[nodiscard]] AnnouncementFrame buildAnnouncementFrame(QWidget *host, const QString &prefix);
/// Empties the body column.
void clearAnnouncementBody(QVBoxLayout *column);
/// The item's title line (when it has one) and its rich body in the column.
void showAnnouncementBody(QVBoxLayout *column, QWidget *content, const CoreMemory &item,
                          const QString &contentName);

/// The forced-read queue's current item in the modal panel: the header,
/// the body in its own scroll, the error line, and the footer. A force-read
/// item cannot be dismissed and its "Make As Read" waits until the body has
/// been scrolled to its end (a body that fits counts as read); any other
/// item is confirmed with "OK" or closed with its cross or Escape, which
/// acknowledges nothing.
class PendingForcedPanel final : public QWidget {
    Q_OBJECT
public:
    explicit PendingForcedPanel(ProviderContainer &container, QWidget *parent = nullptr);
    ~PendingForcedPanel() override;

    [[nodiscard]] QScrollArea *body() const { return m_scroll; }
    [[nodiscard]] CommonButton *acknowledgeButton() const { return m_acknowledge; }
    [[nodiscard]] QAbstractButton *closeButton() const { return m_close; }
    /// True while the shown item must be acknowledged before anything else.
    [[nodiscard]] bool blocksDismissal() const;

    /// The route that shows this panel; closed without acknowledging.
    void setRoute(DialogRoute *route);
    void closeWithoutAcknowledging();

    [[nodiscard]] QSize sizeHint() const override;
    /// The panel keeps its size; its body scrolls.
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void updateGate(bool force = false);
    [[nodiscard]] QCoro::Task<> acknowledge();

    ProviderContainer &m_container;
    QLabel *m_title;
    QLabel *m_subtitle;
    QAbstractButton *m_close;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_contentColumn;
    QLabel *m_error;
    QLabel *m_prompt;
    CommonButton *m_acknowledge;
    QPointer<DialogRoute> m_route;
    QString m_shownId;
    bool m_atEnd = true;
    bool m_scrollable = false;
    bool m_mayAcknowledge = false;
    ViewBinding m_binding;
};

/// Shows the queue's current item over `context`'s window until the queue
/// has no current item or a dismissible item is closed.
[[nodiscard]] QCoro::Task<> showPendingForcedDialog(ProviderContainer &container,
                                                    QPointer<QWidget> context);

/// While the main layout is shown: fetches the queue when created (once per
/// company) and opens the dialog whenever the queue holds an item to read.
class PendingForcedObserver final {
public:
    explicit PendingForcedObserver(ProviderContainer &container);
    ~PendingForcedObserver();
    PendingForcedObserver(const PendingForcedObserver &) = delete;
    PendingForcedObserver &operator=(const PendingForcedObserver &) = delete;

    [[nodiscard]] bool isShowing() const { return *m_showing; }

private:
    void onState();

    ProviderContainer &m_container;
    std::shared_ptr<bool> m_showing = std::make_shared<bool>(false);
    std::unique_ptr<QObject> m_context;
    Subscription m_queue;
};

/// The observer of the session while the main layout is shown.
extern const Provider<std::shared_ptr<PendingForcedObserver>> pendingForcedObserverProvider;

} // namespace tavrin
