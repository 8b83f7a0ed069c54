#pragma once

#include "shared/message_body/delta_content_layout.h"

#include <QPoint>

class QMenu;
class QWidget;

namespace tavrin {

/// Opens the one-entry menu of a right-click on a link at the pointer
/// ("Copy link address", "Copy email address" or "Copy phone number"):
/// choosing it puts the link's text on the clipboard as shown and toasts
/// "Copied". The menu is a child of `owner` and deletes itself on close.
QMenu *showLinkCopyMenu(QWidget *owner, const DeltaLinkArea &link, QPoint globalPos);

} // namespace tavrin
