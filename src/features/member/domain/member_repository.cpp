/*
 * Holds the out-of-line destructors of three service interfaces, so that each is defined once
 * rather than wherever its header is included.
 */
#include "features/member/domain/member_repository.h"

#include "features/member/domain/conversation_member_service.h"
#include "features/member/domain/profile_card_service.h"

namespace tavrin {

MemberRepository::~MemberRepository() = default;
ConversationMemberService::~ConversationMemberService() = default;
ProfileCardService::~ProfileCardService() = default;

} // namespace tavrin
