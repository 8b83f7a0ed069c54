#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tavrin {

/// Formats the moment's own date and time fields (no zone conversion) with a date
/// pattern: d dd, M MM MMM MMMM, y yy yyyy, E EEE EEEE, H HH, h hh, m mm, s ss,
/// a (AM/PM); text in single quotes is literal ('' is a quote). Month and weekday
/// names are English whatever the interface language: these texts are never
/// translated.
QString formatDatePattern(const QDateTime &moment, QStringView pattern);

} // namespace tavrin
