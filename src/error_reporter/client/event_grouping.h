#pragma once

#include "error_reporter/model/report_event.h"

#include <QString>

namespace tavrin {

/// The group key under which repeats of one error are recognised.
class EventGrouping final {
public:
    EventGrouping() = delete;

    /// 16 lower-case hexadecimal digits of FNV-1a 64 over the event's signature.
    [[nodiscard]] static QString computeGroupKey(const ReportEvent &event);
    /// FNV-1a 64 over the text's UTF-16 code units, each unit combined whole.
    [[nodiscard]] static QString fnv1a64(const QString &text);
};

} // namespace tavrin
