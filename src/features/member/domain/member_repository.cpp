#include "features/member/domain/member_repository.h"

namespace tavrin {

MemberRepository::~MemberRepository() = default;

} // namespace tavrin
