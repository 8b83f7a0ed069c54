#include "shared/member_picker/company_member.h"

#include "shared/member_picker/company_select_members_provider.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin {

QList<CompanyMember> filterCompanyMembersByName(const QList<CompanyMember> &members,
                                                const QString &query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return members;
    QList<CompanyMember> matches;
    for (const CompanyMember &member : members)
        if (member.name.toLower().contains(needle))
            matches.append(member);
    return matches;
}

bool sameMemberIds(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    const QSet<QString> ids(a.begin(), a.end());
    for (const QString &id : b)
        if (!ids.contains(id))
            return false;
    return true;
}

QList<CompanyMember> standInCompanyMembers()
{
    return {
        {u"stand-in-1"_s, u"Aung Aung"_s, u"aung@example.com"_s, {}, u"member"_s, std::nullopt},
        {u"stand-in-2"_s, u"Su Su"_s, u"su@example.com"_s, {}, u"member"_s, std::nullopt},
        {u"stand-in-3"_s, u"Kyaw Zin"_s, u"kyaw@example.com"_s, {}, u"admin"_s, std::nullopt},
    };
}

const FutureProvider<QList<CompanyMember>> companySelectMembersProvider{
    [](Ref) -> QCoro::Task<Result<QList<CompanyMember>>> {
        co_return Result<QList<CompanyMember>>::success(standInCompanyMembers());
    },
    kAutoDispose};

} // namespace tavrin
