#pragma once

#include "core/async/alive_guard.h"
#include "features/memories/domain/core_memory.h"
#include "features/memories/presentation/pending_forced_dialog.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

class DialogRoute;
class ProviderContainer;

/// Eight shimmering bars where an announcement's body will stand.
class AnnouncementBodySkeleton final : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementBodySkeleton(bool compact, QWidget *parent = nullptr);
    ~AnnouncementBodySkeleton() override;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_compact;
    QVariantAnimation *m_sweep;
};

/// One announcement, fetched fresh by its id and shown read-only in the
/// forced-read dialog's frame: nothing is ever acknowledged, and "OK", the
/// cross, Escape or a tap outside close it.
class AnnouncementViewPanel final : public QWidget {
    Q_OBJECT
public:
    enum class Shown : quint8 { noId, loading, failed, item };

    AnnouncementViewPanel(ProviderContainer &container, std::optional<QString> memoryId,
                          QWidget *parent = nullptr);
    ~AnnouncementViewPanel() override;

    [[nodiscard]] Shown shown() const { return m_shown; }
    [[nodiscard]] const AnnouncementFrame &frame() const { return m_frame; }
    void setRoute(DialogRoute *route);
    void close();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QCoro::Task<> fetch(QString memoryId);
    void render();

    ProviderContainer &m_container;
    AnnouncementFrame m_frame;
    Shown m_shown = Shown::noId;
    std::optional<CoreMemory> m_item;
    QString m_failure;
    QPointer<DialogRoute> m_route;
    bool m_bodyShown = false;
    ViewBinding m_binding;
    AliveGuard m_alive;
};

/// Shows the company memory or announcement `memoryId` read-only over the
/// window of `context` (or the root navigator); completes when it closes.
/// Without an id it says an unexpected error occurred and asks for nothing.
[[nodiscard]] QCoro::Task<> openCoreMemoryViewer(ProviderContainer &container,
                                                 QPointer<QWidget> context,
                                                 std::optional<QString> memoryId);

} // namespace tavrin
