#pragma once

#include "features/chat/presentation/message_view/bubble_types.h"
#include "shared/message_body/delta_content_layout.h"

#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// A message body laid out by the shared body renderer for one width, with
/// what the bubble needs of it: size, paint (whole or collapsed) and hits.
class BubbleBodyBlock final {
public:
    explicit BubbleBodyBlock(DeltaLayoutPtr layout)
        : m_layout(std::move(layout))
    {
    }

    [[nodiscard]] QSize size() const;
    void paint(QPainter &painter, QPoint origin, bool collapsed, const DeltaAvatarSource *avatars,
               std::optional<DeltaTextRange> selection = std::nullopt) const;
    /// A link, mention or keyword under `point` (relative to the origin), else None.
    [[nodiscard]] BubbleHit hitTest(QPoint point) const;
    [[nodiscard]] const DeltaContentLayout &layout() const { return *m_layout; }
    /// The same layout shared, for holders that outlive this block.
    [[nodiscard]] const DeltaLayoutPtr &layoutPtr() const { return m_layout; }

private:
    DeltaLayoutPtr m_layout;
};

struct BubbleBodyRequest {
    /// Delta JSON or plain text with mention tokens; a translation is plain.
    QString text;
    /// Member id -> avatar of the message's mentions.
    std::optional<MentionProfiles> mentionProfiles;
    std::optional<QString> selfId;
    bool selectable = false;
    int maxWidth = 0;
};

/// A quoted body in preview mode: at most `maxLines` lines with an ellipsis,
/// mention chips inline, links styled but not opened.
struct BubblePreviewBodyRequest {
    QString text;
    int maxLines = 2;
    TextStyle role;
    QColor color;
    std::optional<MentionProfiles> mentionProfiles;
    std::optional<QString> selfId;
    int maxWidth = 0;
};
[[nodiscard]] std::shared_ptr<const BubbleBodyBlock>
layoutBubblePreviewBody(const BubblePreviewBodyRequest &request);

/// Lays out a message body through the session's shared body layout cache.
[[nodiscard]] std::shared_ptr<const BubbleBodyBlock>
layoutBubbleBody(const BubbleBodyRequest &request);

} // namespace tavrin
