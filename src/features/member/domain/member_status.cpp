/*
 * Maps member statuses to their wire texts and back.
 */
#include "features/member/domain/member_status.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QString memberStatusWire(MemberStatus status)
{
    switch (status) {
    case MemberStatus::active: return u"active"_s;
    case MemberStatus::pending: return u"pending"_s;
    case MemberStatus::banned: return u"banned"_s;
    }
    // Reached only by a value outside the three enumerators, which a cast can produce.
    return u"active"_s;
}

std::optional<MemberStatus> memberStatusFromWire(const QString &text)
{
    // Searches through memberStatusWire, so both directions share one set of texts. The match is
    // exact: "Active" gives nullopt. A new status must join this list too.
    for (MemberStatus status : {MemberStatus::active, MemberStatus::pending, MemberStatus::banned})
        if (memberStatusWire(status) == text)
            return status;
    return std::nullopt;
}

} // namespace tavrin
