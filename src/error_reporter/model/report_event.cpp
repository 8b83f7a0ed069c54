/*
 * Supplies the event model's identifiers, level names and combined context list. Level parsing
 * compares against the same names that are written out, so the two directions agree.
 */
#include "error_reporter/model/report_event.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace tavrin {

ReportId ReportId::newId()
{
    return ReportId(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
}

QString wireName(ReportLevel level)
{
    switch (level) {
    case ReportLevel::Fatal: return u"fatal"_s;
    case ReportLevel::Error: return u"error"_s;
    case ReportLevel::Warning: return u"warning"_s;
    case ReportLevel::Info: return u"info"_s;
    case ReportLevel::Debug: return u"debug"_s;
    }
    // Reached only when the value matches no enumerator, such as one cast from an integer.
    return u"error"_s;
}

QString levelText(ReportLevel level)
{
    return u"ReportLevel."_s + wireName(level);
}

std::optional<ReportLevel> levelFromWire(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // A new level must be added to this list as well as to wireName, or its text will not parse.
    // "Error" with a capital gives nullopt.
    for (ReportLevel level : {ReportLevel::Fatal, ReportLevel::Error, ReportLevel::Warning,
                              ReportLevel::Info, ReportLevel::Debug}) {
        if (*text == wireName(level))
            return level;
    }
    return std::nullopt;
}

std::vector<std::pair<QString, ReportMap>> ReportContexts::entries() const
{
    std::vector<std::pair<QString, ReportMap>> out;
    // The order of this array is the order of the result. Pointers avoid copying the maps before
    // they are known to be present.
    const std::pair<const char16_t *, const std::optional<ReportMap> *> typed[] = {
        {u"device", &device},
        {u"app", &app},
        {u"os", &os},
        {u"runtime", &runtime},
        {u"culture", &culture}};
    for (const auto &[name, value] : typed) {
        if (*value)
            out.emplace_back(QString::fromUtf16(name), **value);
    }
    // Names are not merged here: a custom "device" beside the typed one yields two entries.
    for (const auto &[name, value] : contexts)
        out.emplace_back(name, value);
    return out;
}

bool ReportContexts::isEmpty() const
{
    return !device && !app && !os && !runtime && !culture && contexts.isEmpty();
}

} // namespace tavrin
