/*
 * Builds date text by scanning the pattern once from left to right. Quoted text is copied, a run
 * of one repeated letter goes with its length to formatField, and other characters pass through
 * unchanged. The run length picks the form: in September, M gives "9", MM "09", MMM "Sep" and MMMM
 * the full name.
 */
#include "utils/datetime/date_pattern.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::array<QStringView, 12> kMonthNames{
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
// Monday comes first because dayOfWeek() counts from 1 for Monday to 7 for Sunday, and the lookup
// subtracts one.
constexpr std::array<QStringView, 7> kWeekdayNames{
    u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};

QString padded(int value, qsizetype width)
{
    // The width is a minimum: 12 at width 1 stays "12".
    return QString::number(value).rightJustified(width, u'0');
}

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// One run of the same letter; letters without a meaning stay as written.
QString formatField(const QDateTime &moment, QChar letter, qsizetype count)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    switch (letter.unicode()) {
    case u'd': return padded(date.day(), count);
    case u'M':
        if (count >= 4)
            return kMonthNames[static_cast<size_t>(date.month() - 1)].toString();
        if (count == 3)
            return kMonthNames[static_cast<size_t>(date.month() - 1)].left(3).toString();
        return padded(date.month(), count);
    case u'y':
        // Only a run of two shortens the year: 2005 leaves 5, padded to "05".
        if (count == 2)
            return padded(date.year() % 100, 2);
        return padded(date.year(), count);
    case u'E': {
        const QStringView name = kWeekdayNames[static_cast<size_t>(date.dayOfWeek() - 1)];
        return count >= 4 ? name.toString() : name.left(3).toString();
    }
    case u'H': return padded(time.hour(), count);
    case u'h': {
        // Hours 0 and 12 both leave 0 and must read as 12; 13 gives 1.
        const int twelve = time.hour() % 12;
        return padded(twelve == 0 ? 12 : twelve, count);
    }
    case u'm': return padded(time.minute(), count);
    case u's': return padded(time.second(), count);
    case u'a': return time.hour() < 12 ? u"AM"_s : u"PM"_s;
    default: return QString(count, letter);
    }
}

} // namespace

QString formatDatePattern(const QDateTime &moment, QStringView pattern)
{
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Tested before a quote may open a section, so a pair outside quoted text gives one
            // quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            ++i;
            while (i < pattern.size()) {
                if (pattern[i] == u'\'') {
                    // Inside quotes a pair adds one quote without closing: "h 'o''clock'" at nine
                    // gives "9 o'clock". An unclosed section runs to the end of the pattern.
                    if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        if (isPatternLetter(c)) {
            qsizetype count = 1;
            while (i + count < pattern.size() && pattern[i + count] == c)
                ++count;
            out += formatField(moment, c, count);
            i += count;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace tavrin
