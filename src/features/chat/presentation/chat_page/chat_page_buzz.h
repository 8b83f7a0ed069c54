#pragma once

#include <QPoint>
#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The Buzz action on one of the user's own messages. In a direct chat whose
/// other member is known it goes to that member at once; otherwise (groups, or
/// the roster not loaded yet) the recipient picker opens, floating next to
/// `anchor` (window coordinates) or as a sheet without one. Then "Buzz sent",
/// or the buzz state's error (a fixed text without one); nothing when the
/// picker was dismissed or the page has gone.
void buzzChatMessage(ProviderContainer &container, QWidget *page, QString slug, QString messageId,
                     bool isPrivate, std::optional<QPoint> anchor);

} // namespace tavrin
