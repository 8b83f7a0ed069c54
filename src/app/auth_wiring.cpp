/*
 * Presents the sign-in state to the application's shell. Two providers derive from the
 * authentication reading: a summary of the session, and a gate that decides whether the entry page
 * is needed. The registration function hands both to the registry by address, along with the
 * signed-out page and a sign-out button.
 */
#include "app/auth_wiring.h"

#include "app/root/area_registry.h"
#include "core/async/detached_task.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/auth/presentation/signed_out_page.h"
#include "l10n/app_localizations.h"
#include "shared/states/async_value_widget.h"

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const Provider<ShellSession> shellSessionOfAuthProvider{
    [](Ref &ref) {
        const AsyncValue<bool> &authenticated = ref.watch(isAuthenticatedProvider);
        const SessionState &session = ref.watch(sessionProvider);
        ShellSession shell;
        // A reading that has no value yet counts as not signed in.
        shell.signedIn = authenticated.value() && *authenticated.value();
        shell.hasUser = session.user && !session.user->id.isEmpty();
        shell.outsiderOnly = session.isExternalOnly();
        // The owner key joins user and company: user "u1" in company "c9" gives "u1/c9", and "u1/"
        // without a company. With no user it stays empty, so a change of either one changes the
        // key.
        if (shell.hasUser)
            shell.owner = session.user->id + u'/' +
                          (session.currentCompany ? session.currentCompany->id.value_or(QString())
                                                  : QString());
        return shell;
    },
    {.autoDispose = true, .name = "shellSessionOfAuthProvider"}};

const Provider<EntryGate> signInGateProvider{
    [](Ref &ref) { return signInGate(ref.watch(isAuthenticatedProvider)); },
    {.autoDispose = true, .name = "signInGateProvider"}};

} // namespace

EntryGate signInGate(const AsyncValue<bool> &authenticated)
{
    // With these flags a refresh counts as loading even when an older value exists, while a reload
    // keeps showing that value: a signed-in user stays at pass during a reload but goes to wait
    // during a refresh.
    switch (asyncBranch(authenticated, AsyncBranchFlags{.skipLoadingOnRefresh = false,
                                                        .skipLoadingOnReload = true})) {
    case AsyncBranch::Loading: return EntryGate::wait;
    case AsyncBranch::Error: return EntryGate::stop;
    case AsyncBranch::Data: break;
    }
    // The dereference relies on the switch above: only the data branch gets here, and that branch
    // has a value.
    return *authenticated.value() ? EntryGate::pass : EntryGate::stop;
}

void addAuthRows(AreaRegistry &rows)
{
    // The registry gets the address of a namespace-scope provider, which stays valid for the
    // program's run.
    rows.setSession({u"auth"_s, &shellSessionOfAuthProvider});
    rows.addEntryPage({u"auth"_s, kSignInRoute.pageName(), &signInGateProvider,
                       [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                           return new SignedOutPage(container, parent);
                       }});
    // Signing out lives in the narrow bar, as in the company menu, until the
    // profile screens give it a place of its own.
    rows.addTopBarAction(
        {u"auth"_s, u"narrowSignOutButton"_s, u"assets/svgs/logout_icon.svg"_s,
         &AppLocalizations::authLogoutAction, [](ProviderContainer &container, QWidget *context) {
             // The outcome of the confirmation is dropped here; the shell learns of a sign-out
             // through the watched session.
             startDetached(confirmAndLogout(context, container), context, [](bool) {});
         }});
}

} // namespace tavrin
