/*
 * Turns a template's JSON object into a value, decides whether the service lists it as active, and
 * picks the body that suits a layout. Parsing stores a mobile body when it has visible text, and
 * the body choice tests for that again, so a value filled in by other code also falls back to the
 * main body.
 */
#include "features/meeting_minutes/domain/meeting_minute_template.h"

#include "features/meeting_minutes/domain/minute_json.h"
#include "utils/rich_text/markdown_utils.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString MeetingMinuteTemplate::bodyFor(bool desktop) const
{
    if (!desktop && mobileContent && !mobileContent->trimmed().isEmpty())
        return *mobileContent;
    return content;
}

std::optional<MeetingMinuteTemplate> readMeetingMinuteTemplate(const QJsonObject &object)
{
    std::optional<QString> name;
    std::optional<QString> content;
    std::optional<QString> mobile;
    // The first member of a wrong type rejects the whole template; absent or null ones pass and
    // become empty strings below.
    if (!readOptionalJsonText(object, u"name"_s, name) ||
        !readOptionalJsonText(object, u"content"_s, content) ||
        !readOptionalJsonText(object, u"mobile_content"_s, mobile))
        return std::nullopt;
    MeetingMinuteTemplate entry;
    entry.id = scalarJsonText(object.value(u"id"_s));
    entry.name = name.value_or(QString());
    entry.content = MarkdownUtils::decodeBackendEscapes(content.value_or(QString()));
    // The blank test runs on the raw text before decoding. A mobile body of three spaces leaves
    // the field unset.
    if (mobile && !mobile->trimmed().isEmpty())
        entry.mobileContent = MarkdownUtils::decodeBackendEscapes(*mobile);
    return entry;
}

std::optional<bool> isActiveMeetingMinuteTemplate(const QJsonObject &object)
{
    std::optional<QString> status;
    if (!readOptionalJsonText(object, u"status"_s, status))
        return std::nullopt;
    // The comparison is exact, so "Active" gives false. A false means a readable but inactive
    // template, which differs from nullopt for an unreadable status.
    return !status || *status == u"active"_s;
}

} // namespace tavrin
