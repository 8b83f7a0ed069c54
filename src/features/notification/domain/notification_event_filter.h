#pragma once

#include "features/notification/domain/notification_filter.h"

#include <QString>

namespace tavrin {

/// How an event code is grouped, drawn and named in the filter, the rows and
/// the pop-ups. Codes compare exactly.
[[nodiscard]] NotificationFilterGroup notificationFilterGroup(const QString &code);
/// The icon's asset path ("assets/svgs/...").
[[nodiscard]] QString notificationFilterIcon(const QString &code);
/// The service's title when it has one, else the code humanised.
[[nodiscard]] QString fallbackNotificationFilterLabel(const QString &code,
                                                      const QString &serviceTitle);

} // namespace tavrin
