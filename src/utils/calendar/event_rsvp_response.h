#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// A guest's reply to an event invitation, in menu order.
enum class EventRsvpResponse : quint8 { Pending, Accepted, Declined, Tentative };

QList<EventRsvpResponse> allEventRsvpResponses();
/// The service's code, sent as the form field "response".
QString apiCode(EventRsvpResponse response);
QString toString(EventRsvpResponse response);
/// "maybe" reads as `Tentative`; an unknown or absent reply gives none.
std::optional<EventRsvpResponse> eventRsvpResponseFromApi(std::optional<QStringView> code);

} // namespace tavrin
