#pragma once

#include "features/chat/presentation/chat_page/chat_row_renderer.h"
#include "shared/overlay/hover_popover.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

namespace tavrin {

class MessageListView;

/// A card in the window's overlay beside a painted part of a row (a sender's
/// avatar, the seen-by avatars): one invisible anchor laid over the part the
/// pointer rests on (its row's, so the same part on another row moves it)
/// and one popover, never a widget per message. Resting the pointer opens it
/// on desktop-size windows; a tap on the part pins it there or closes it.
/// Its owner ends it before the list: a child of the list would still filter
/// the viewport's events while the list is half destroyed.
class ChatRowHoverCard final : public QObject {
    Q_OBJECT
public:
    struct Options {
        /// The card's content for a part of a row, or none when that part
        /// takes no card.
        std::function<std::optional<HoverPopover::ContentFactory>(const ChatRowHit &)> cardFor;
        HoverPopover::Options popover;
        /// The anchor's object name.
        QString anchorName;
    };

    ChatRowHoverCard(MessageListView *list, Options options);
    ~ChatRowHoverCard() override;

    [[nodiscard]] bool isShown() const;
    [[nodiscard]] QWidget *card() const;
    /// Where the card is anchored, in the list's viewport.
    [[nodiscard]] QRect anchorRect() const;
    /// The part the card stands by (while shown).
    [[nodiscard]] const ChatRowHit &shownHit() const { return m_hit; }
    /// A tap on a part of row `index`: pins its card open, or closes it when
    /// it is the one shown pinned. False when that part takes no card.
    bool tap(int index, const ChatRowHit &hit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerAt(QPoint viewportPoint);
    void leave();
    /// Stands the anchor by the part; false when it takes no card.
    bool standBy(int index, const ChatRowHit &hit, QPoint viewportPoint);

    QPointer<MessageListView> m_list;
    Options m_options;
    QPointer<QWidget> m_anchor;
    HoverPopover *m_popover = nullptr;
    ChatRowHit m_hit;
};

} // namespace tavrin
