#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// The kind of a calendar entry, in menu order.
enum class EventType : quint8 { Meeting, Event, Appointment };

QList<EventType> allEventTypes();
/// The service's code, sent as "type" when an event is saved.
QString apiCode(EventType type);
/// "EventType.meeting" and so on.
QString toString(EventType type);
/// The value with that code; `Meeting` for an unknown, empty or absent code.
EventType eventTypeFromApiCode(std::optional<QStringView> code);

} // namespace tavrin
