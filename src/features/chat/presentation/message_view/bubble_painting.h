#pragma once

#include "features/chat/presentation/message_view/bubble_types.h"

#include <QPainter>
#include <QRect>
#include <QString>

#include <optional>

// Small drawing pieces the painted message views share.

namespace tavrin {

/// A round avatar: the picture when the context has it decoded, else the
/// initial on the name's fallback colour.
void paintBubbleAvatar(QPainter &painter, const QRect &box, const QString &name,
                       const std::optional<QString> &profile, const BubbleLayoutContext &context);

} // namespace tavrin
