/*
 * Gives the abstract repository its out-of-line virtual destructor, the one member defined here.
 */
#include "features/organization_chart/domain/organization_repository.h"

namespace tavrin {

OrganizationRepository::~OrganizationRepository() = default;

} // namespace tavrin
