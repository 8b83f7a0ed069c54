/*
 * Reads the member counts strictly: one count of the wrong type rejects the whole summary.
 */
#include "features/member/domain/member_summary.h"

#include "features/member/domain/member_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<MemberSummary> MemberSummary::fromJson(const QJsonObject &json)
{
    bool ok = true;
    // Filled by position, so the reads must follow the struct's field order; a swap would still
    // compile and exchange two counts.
    MemberSummary summary{
        member_json::integer(json, u"total"_s, ok), member_json::integer(json, u"pending"_s, ok),
        member_json::integer(json, u"active"_s, ok), member_json::integer(json, u"banned"_s, ok)};
    if (!ok)
        return std::nullopt;
    return summary;
}

} // namespace tavrin
