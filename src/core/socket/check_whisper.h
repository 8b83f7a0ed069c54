#pragma once

#include "core/types/result.h"

#include <QJsonObject>
#include <QString>

namespace tavrin {

class ReverbService;

/// Whispers a list's check `event` with `data` on the private channel of
/// `userId`. Fails with `feature` + " check not sent — no user id" (empty
/// user id) or + " check not sent — socket unavailable" (no service, not
/// connected, or the channel not confirmed yet); the caller then takes its
/// HTTP path at once. Nothing is queued.
[[nodiscard]] VoidResult sendCheckWhisper(ReverbService *service, const QString &userId,
                                          const QString &event, const QJsonObject &data,
                                          const QString &feature);

} // namespace tavrin
