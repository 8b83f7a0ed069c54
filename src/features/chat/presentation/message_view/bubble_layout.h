#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/expiry_labels.h"
#include "features/chat/presentation/message_view/bubble_attachment_block.h"
#include "features/chat/presentation/message_view/bubble_body_block.h"
#include "features/chat/presentation/message_view/message_bubble_painter.h"
#include "features/chat/presentation/message_view/reaction_lobe_bubble_border.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class AppLocalizations;

/// Which of the three views a message gets.
enum class BubbleKind : quint8 { System, Tombstone, Bubble };

/// One text run the layout placed (labels, times, names), painted as laid out.
struct BubbleTextItem {
    QRect rect;
    QString text;
    QFont font;
    QColor color;
    int flags = Qt::AlignLeft | Qt::AlignVCenter;
};

struct BubbleIconItem {
    QRectF rect;
    QString path;
    std::optional<QColor> color;
};

struct BubbleFillItem {
    QPainterPath path;
    QColor fill;
    std::optional<QColor> stroke;
    qreal strokeWidth = 0;
};

struct BubbleAvatarItem {
    QRect rect;
    QString name;
    std::optional<QString> profile;
    /// A picture (quoted image, preview image) rather than a member's avatar.
    bool picture = false;
    /// The preview card's picture, decoded at the card's width.
    bool wide = false;
};

struct BubbleHitItem {
    QRect rect;
    BubblePart part = BubblePart::None;
    QString key;
    int index = -1;
};

struct BubbleBlockItem {
    QRect rect;
    std::shared_ptr<const BubbleAttachmentBlock> block;
};

struct BubbleBodyItem {
    QPoint origin;
    std::shared_ptr<const BubbleBodyBlock> body;
    /// A long body clamped to 252 pixels and faded.
    bool collapsed = false;
    /// The message's own body (not a reply quote's): the one text selection covers.
    bool main = false;
};

/// The expiry chip's countdown is drawn at paint time (it ticks every second).
struct BubbleExpiryItem {
    QRect rect;
    qint64 windowSeconds = 0;
    std::optional<ExpiringMessage> clock;
};

/// A laid-out row: every rectangle, text and hit area, in row coordinates.
/// Immutable once built; painters share it through the cache.
class BubbleLayout final {
public:
    BubbleKind kind = BubbleKind::Bubble;
    QSize size;
    BubbleGeometry geometry;
    bool halfOpacity = false;
    /// Draw order: fills, then everything else.
    QList<BubbleFillItem> fills;
    QList<BubbleTextItem> texts;
    QList<BubbleIconItem> icons;
    QList<BubbleAvatarItem> avatars;
    QList<BubbleBlockItem> blocks;
    QList<BubbleBodyItem> bodies;
    std::optional<BubbleExpiryItem> expiry;
    /// Later entries are more specific and win.
    QList<BubbleHitItem> hits;
    /// The system line of a system message.
    std::optional<ChatMessage> systemMessage;

    static std::shared_ptr<const BubbleLayout> build(const ChatMessage &message,
                                                     const BubbleInputs &inputs,
                                                     const BubbleLayoutContext &context, int width);

    void paint(QPainter &painter, const BubbleLayoutContext &context,
               const BubblePaintState &state) const;
    [[nodiscard]] BubbleHit hitTest(QPoint point) const;
    /// The message's own body, when it has one.
    [[nodiscard]] const BubbleBodyItem *mainBody() const;
    /// The quoted text of the message it replies to, when laid out as a body.
    [[nodiscard]] const BubbleBodyItem *quoteBody() const;

private:
    void paintOpaque(QPainter &painter, const BubbleLayoutContext &context,
                     const BubblePaintState &state) const;
};

/// The maximum width of a bubble in a window `windowWidth` wide.
[[nodiscard]] int bubbleMaxWidth(QSize window, bool isEditing);
/// The remaining whole seconds of an expiry chip at `now` (rounded up).
[[nodiscard]] qint64 expiryRemainingSeconds(qint64 windowSeconds,
                                            const std::optional<ExpiringMessage> &clock,
                                            Instant now);
/// The tombstone's label for a deleted message.
[[nodiscard]] QString tombstoneLabel(const AppLocalizations &texts,
                                     std::optional<qint64> autoDeleteSeconds);
/// The reactions shown as chips: the counts without the viewer's lone "✅"
/// (the badge shows that one).
[[nodiscard]] QList<QPair<QString, qint64>> chipReactions(const BubbleInputs &inputs);
/// Whether hosts offer translation for a body (not a voice note, not blank).
[[nodiscard]] bool hasTranslatableText(const QString &body);
/// A body's text without delta JSON, unchanged when it is no delta.
[[nodiscard]] QString bubblePlainText(const QString &body);

} // namespace tavrin
