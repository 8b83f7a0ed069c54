#pragma once

#include "core/types/page_meta.h"
#include "shared/member_picker/company_member.h"

#include <QList>

namespace tavrin {

/// One answer of the member directory: the members in the service's order and
/// its paging record.
struct CompanyMemberListResponse {
    QList<CompanyMember> items;
    PageMeta meta;

    /// The answer to a success status other than 200: nothing, on one page.
    [[nodiscard]] static CompanyMemberListResponse empty();
    bool operator==(const CompanyMemberListResponse &) const = default;
};

/// What a page of the directory is asked with; empty texts are not sent.
struct CompanyMemberQuery {
    qint64 page = 1;
    /// Empty: every status.
    QString status;
    std::optional<QString> search;
    /// A role id.
    std::optional<QString> role;
    std::optional<QStringList> exceptConversationSlugs;

    bool operator==(const CompanyMemberQuery &) const = default;
};

} // namespace tavrin
