/*
 * Gives the authorizer interface its virtual destructor, defined once out of line.
 */
#include "core/socket/channel_authorizer.h"

namespace tavrin {

ChannelAuthorizer::~ChannelAuthorizer() = default;

} // namespace tavrin
