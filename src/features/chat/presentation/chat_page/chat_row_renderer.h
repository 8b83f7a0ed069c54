#pragma once

#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/message_view/bubble_types.h"
#include "shared/message_body/delta_content_layout.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace tavrin {

/// The per-row facts that change how a row looks besides its item.
struct ChatRowContext {
    bool showAvatar = true;
    bool selecting = false;
    bool selected = false;
    bool hovered = false;
    /// The jump flash, 0 (none) to 1.
    qreal flash = 0;
    bool buzzHighlighted = false;
    bool copyAllowed = true;
    /// The part of the row's own body inside the list's text selection.
    std::optional<DeltaTextRange> textSelection;
    /// The part of the row's reply quote inside it.
    std::optional<DeltaTextRange> quoteSelection;

    bool operator==(const ChatRowContext &) const = default;
};

enum class ChatRowHitKind : quint8 {
    None,
    Bubble,
    Quote,
    SeeMore,
    Retry,
    SelectionSlot,
    /// A body link or link preview; `link` holds what opening it needs.
    Link,
    /// A reaction chip; `key` is the reaction text.
    Reaction,
    /// The sender's avatar or name; `key` is the member id.
    Avatar,
    /// An attachment; `index` is its position in the message.
    Attachment,
    /// The bubble's copy button.
    Copy,
};

struct ChatRowHit {
    ChatRowHitKind kind = ChatRowHitKind::None;
    /// The message under the point, when any.
    QString messageId;
    /// The bubble's rectangle in the row's coordinates (for sheets and menus).
    QRect bubble;
    QString key;
    int index = -1;
    std::optional<DeltaLinkArea> link;
    /// The rectangle of the part under the point in the row's coordinates
    /// (an avatar's box, a chip's), empty when the renderer does not know it.
    QRect area;
    /// The bubble's own part under the point (what its tooltip or card is
    /// about), none for rows that are not bubbles.
    BubblePart part = BubblePart::None;

    bool operator==(const ChatRowHit &) const = default;
};

/// The texts of a row a selection may cover.
enum class ChatRowText : quint8 {
    /// The message's own body.
    Body,
    /// The quoted text of the message it replies to.
    Quote,
};

/// A selectable text of a row as laid out for one width.
struct ChatSelectableText {
    DeltaLayoutPtr layout;
    /// The layout's top left corner in row coordinates.
    QPoint origin;
    /// Where a press picks this text, in row coordinates.
    QRect area;
};

/// Measures, paints and hit-tests one row of the conversation's list. The list
/// keeps no widget per message: it asks the renderer for each visible row.
class ChatRowRenderer {
public:
    ChatRowRenderer() = default;
    ChatRowRenderer(const ChatRowRenderer &) = delete;
    ChatRowRenderer &operator=(const ChatRowRenderer &) = delete;
    virtual ~ChatRowRenderer();

    /// Everything the row's height depends on besides the width and the
    /// context's layout facts: when it changes, the cached height is measured again.
    [[nodiscard]] virtual QString contentKey(const ChatDisplayItem &item) const = 0;
    [[nodiscard]] virtual int heightForWidth(const ChatDisplayItem &item,
                                             const ChatRowContext &context, int width) = 0;
    /// Paints into `rect` (the row's full box in the viewport).
    virtual void paint(QPainter &painter, const QRect &rect, const ChatDisplayItem &item,
                       const ChatRowContext &context) = 0;
    /// `point` in the row's own coordinates (0,0 at its top left).
    [[nodiscard]] virtual ChatRowHit hitTest(const ChatDisplayItem &item,
                                             const ChatRowContext &context, QSize rowSize,
                                             QPoint point) = 0;
    /// Where the hover actions of the row painted into `rect` go, in the same
    /// coordinates; none when the row takes none.
    [[nodiscard]] virtual std::optional<QRect>
    hoverActionsRect(const ChatDisplayItem &item, const ChatRowContext &context, const QRect &rect)
    {
        (void)item;
        (void)context;
        (void)rect;
        return std::nullopt;
    }
    /// The text a copy of the selected rows takes (empty when none).
    [[nodiscard]] virtual QString plainText(const ChatDisplayItem &item) const = 0;

    /// The row's selectable text of that kind, none when the row has none a
    /// selection may cover (markers, deleted messages, while selecting
    /// messages or where copying is not allowed).
    [[nodiscard]] virtual std::optional<ChatSelectableText>
    selectableText(const ChatDisplayItem &item, const ChatRowContext &context, int rowWidth,
                   ChatRowText which)
    {
        (void)item;
        (void)context;
        (void)rowWidth;
        (void)which;
        return std::nullopt;
    }
};

} // namespace tavrin
