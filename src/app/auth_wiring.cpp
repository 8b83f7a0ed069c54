#include "app/auth_wiring.h"

#include "app/root/area_registry.h"
#include "features/auth/presentation/signed_out_page.h"

using namespace Qt::StringLiterals;

namespace tavrin {

void addAuthRows(AreaRegistry &rows)
{
    rows.addRootPage({u"auth"_s, RootRoute::signIn,
                      [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                          return new SignedOutPage(container, parent);
                      }});
}

} // namespace tavrin
