/*
 * Debug messages are off by default; info and above pass.
 */
#include "features/member/domain/logging.h"

Q_LOGGING_CATEGORY(lcMemberState, "tavrin.member.state", QtInfoMsg)
