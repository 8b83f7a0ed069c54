/*
 * Logs a missing override as critical, then throws an error whose text carries the same provider
 * name.
 */
#include "core/state/required_override.h"

#include "core/state/logging.h"

#include <string>

namespace tavrin {

void reportMissingOverride(const char *name)
{
    qCCritical(lcProviderContainer, "%s was read but the program's composition never set it", name);
    throw MissingOverrideError(std::string(name) + " is not set by the program's composition");
}

} // namespace tavrin
