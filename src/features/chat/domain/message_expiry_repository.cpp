/*
 * Defines the clock store's provider with a must-override default; the composition has to put a
 * real store in its place.
 */
#include "features/chat/domain/message_expiry_repository.h"

#include "core/state/required_override.h"

namespace tavrin {

const Provider<std::shared_ptr<MessageExpiryRepository>> messageExpiryRepositoryProvider{
    mustBeOverridden<std::shared_ptr<MessageExpiryRepository>>("messageExpiryRepositoryProvider"),
    {.name = "messageExpiryRepositoryProvider"}};

} // namespace tavrin
