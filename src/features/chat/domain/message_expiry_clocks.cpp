/*
 * Defines the clocks' provider with a must-override default, so the composition has to supply them
 * before use.
 */
#include "features/chat/domain/message_expiry_clocks.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<MessageExpiryClocks>> messageExpiryClocksProvider{
    mustBeOverridden<std::shared_ptr<MessageExpiryClocks>>("messageExpiryClocksProvider"),
    {.name = "messageExpiryClocksProvider"}};

} // namespace tavrin
