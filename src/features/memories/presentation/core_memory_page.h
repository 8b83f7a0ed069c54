#pragma once

#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "features/memories/domain/core_memory.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class HoverableTableIcon;
class WindowedWidgetList;
class ProviderContainer;

/// The actions a long press on a memory offers.
struct CoreMemorySheetActions {
    /// The pressed bubble's top centre, on the screen.
    QPoint anchor;
    std::function<void()> onCopy;
    std::function<void()> onViewDetail;
    /// None while the memory is being deleted.
    std::function<void()> onDelete;
};
using CoreMemoryActionSheet = std::function<void(QWidget *context, CoreMemorySheetActions)>;
/// Shows the conversations' message action sheet; set by the composition,
/// nothing by default.
extern const Provider<CoreMemoryActionSheet> coreMemoryActionSheetProvider;

/// What a memory's bubble offers besides copying.
struct CoreMemoryBubbleActions {
    /// Desktop windows: hover reveals deletion and "View Detail" is a button;
    /// elsewhere both are in the action sheet of a long press.
    bool desktop = true;
    std::function<void()> onDetail;
    std::function<void()> onDelete;
};

/// One released memory as another person's message: the author, the kind
/// and audience, the title, the body read-only, and a row with "View
/// Detail", "Copy", "Delete" (while hovered, or a spinner while deleting)
/// and the time.
class CoreMemoryBubble final : public QWidget {
    Q_OBJECT
public:
    CoreMemoryBubble(ProviderContainer &container, const CoreMemory &memory,
                     CoreMemoryBubbleActions actions, QWidget *parent = nullptr);
    ~CoreMemoryBubble() override;

    [[nodiscard]] const QString &memoryId() const { return m_id; }
    /// The body as the clipboard gets it: the readable text, mentions by name.
    [[nodiscard]] const QString &copyText() const { return m_copyText; }
    void copy() const;
    void setDeleting(bool deleting);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refreshDelete();

    QString m_id;
    QString m_copyText;
    ProviderContainer &m_container;
    CoreMemoryBubbleActions m_actions;
    HoverableTableIcon *m_delete = nullptr;
    bool m_hovered = false;
    bool m_deleting = false;
};

/// "My Core Memory": the company's released memories, newest at the bottom
/// like a chat, painted from the device and kept current by the list's
/// check. A spinner while nothing is shown yet, an error with "Retry" when
/// the first load failed, "No memories yet" for an empty list. Scrolling up
/// near the oldest bubble loads the next page.
class CoreMemoryDetailPage final : public QWidget {
    Q_OBJECT
public:
    explicit CoreMemoryDetailPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~CoreMemoryDetailPage() override;

    /// The bubbles: made only for the memories near the view.
    [[nodiscard]] WindowedWidgetList *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Shown : quint8 { loading, failed, empty, list };
    void render();
    void renderBubbles();
    void maybeLoadMore();
    [[nodiscard]] bool isDesktop() const;
    [[nodiscard]] CoreMemoryBubble *makeBubble(const QString &id, QWidget *parent);

    ProviderContainer &m_container;
    QWidget *m_header;
    /// Opens a new memory's editor.
    CommonButton *m_create = nullptr;
    /// Back to the lists, when the page was pushed over them.
    CommonButton *m_back = nullptr;
    /// Opens the drafts and scheduled items.
    CommonButton *m_pending = nullptr;
    QLabel *m_title;
    QLabel *m_count;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QPointer<QWidget> m_failed;
    QWidget *m_empty;
    QLabel *m_emptyText;
    WindowedWidgetList *m_list;
    QWidget *m_older;
    QWidget *m_olderSpinner;
    QWidget *m_olderRetry;
    struct ShownMemory {
        CoreMemory memory;
        /// Changes with the memory, so that its bubble is made again.
        quint64 revision = 0;
    };
    /// The memories listed, by id, each with the revision its bubble shows.
    QHash<QString, ShownMemory> m_shown;
    quint64 m_nextRevision = 0;
    /// The theme or language changed: every bubble is made again.
    bool m_restyleBubbles = false;
    bool m_shownDesktop = true;
    quint64 m_shownRevision = 0;
    QString m_shownLanguage;
    ViewBinding m_binding;
    Subscription m_messages;
};

} // namespace tavrin
