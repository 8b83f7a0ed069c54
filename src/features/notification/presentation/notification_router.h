#pragma once

#include "features/notification/domain/notification_item.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// Opens what a notification is about, from a row of the centre or a pop-up
/// card: first the sheets and dialogs over the page close, then the
/// conversation, the calendar, the invitation sheet or the area's port opens.
/// An area that cannot open its item in this version says so to the user.
class NotificationRouter final {
public:
    NotificationRouter() = delete;

    /// `context` is a widget of the window the notification was opened in.
    static void open(ProviderContainer &container, QWidget *context, const NotificationItem &item);
};

} // namespace tavrin
