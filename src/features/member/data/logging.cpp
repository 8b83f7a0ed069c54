/*
 * Defines the log category of the member data classes, with debug messages off by default.
 */
#include "features/member/data/logging.h"

Q_LOGGING_CATEGORY(lcMemberRemote, "tavrin.member.remote", QtInfoMsg)
