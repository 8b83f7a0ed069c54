#pragma once

#include "features/chat/presentation/chat_page/chat_display_items.h"

#include <QPoint>
#include <QRect>
#include <QString>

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

    bool operator==(const ChatRowContext &) const = default;
};

enum class ChatRowHitKind : quint8 {
    None,
    Bubble,
    Quote,
    SeeMore,
    Retry,
    SelectionSlot,
};

struct ChatRowHit {
    ChatRowHitKind kind = ChatRowHitKind::None;
    /// The message under the point, when any.
    QString messageId;
    /// The bubble's rectangle in the row's coordinates (for sheets and menus).
    QRect bubble;

    bool operator==(const ChatRowHit &) const = default;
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
    /// The text a copy of the selected rows takes (empty when none).
    [[nodiscard]] virtual QString plainText(const ChatDisplayItem &item) const = 0;
};

} // namespace tavrin
