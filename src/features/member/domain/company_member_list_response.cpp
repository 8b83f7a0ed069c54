/*
 * Builds the directory answer for an empty first and only page.
 */
#include "features/member/domain/company_member_list_response.h"

namespace tavrin {

CompanyMemberListResponse CompanyMemberListResponse::empty()
{
    return CompanyMemberListResponse{{}, PageMeta{1, 1, 0, 0, false}};
}

} // namespace tavrin
