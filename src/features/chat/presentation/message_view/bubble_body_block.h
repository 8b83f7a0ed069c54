#pragma once

#include "features/chat/presentation/message_view/bubble_types.h"

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

namespace tavrin {

/// A message body laid out for one width: painted and hit-tested as a whole.
class BubbleBodyBlock {
public:
    virtual ~BubbleBodyBlock() = default;
    [[nodiscard]] virtual QSize size() const = 0;
    virtual void paint(QPainter &painter, QPoint origin) const = 0;
    /// A link, mention or keyword under `point` (relative to the origin), else None.
    [[nodiscard]] virtual BubbleHit hitTest(QPoint point) const = 0;
};

struct BubbleBodyRequest {
    QString messageId;
    /// Delta JSON or plain text with mention tokens.
    QString text;
    bool plainOnly = false;
    int maxWidth = 0;
};

/// Lays out a message body through the shared body renderer.
[[nodiscard]] std::shared_ptr<const BubbleBodyBlock>
layoutBubbleBody(const BubbleBodyRequest &request);

} // namespace tavrin
