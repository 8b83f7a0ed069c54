/*
 * Passes a request for a personal screen to the opener held by the container, so callers need not
 * know the screens.
 */
#include "features/settings/domain/personal_screens.h"

#include "core/state/provider_container.h"
#include "core/state/required_override.h"

namespace tavrin {

const Provider<PersonalScreenOpener> personalScreenOpenerProvider{
    mustBeOverridden<PersonalScreenOpener>("personalScreenOpenerProvider")};

void openPersonalScreen(ProviderContainer &container, PersonalScreen screen, QWidget *context)
{
    const PersonalScreenOpener open = container.read(personalScreenOpenerProvider);
    // Calling an empty std::function throws, so an empty opener does nothing instead.
    if (open)
        open(container, screen, context);
}

} // namespace tavrin
