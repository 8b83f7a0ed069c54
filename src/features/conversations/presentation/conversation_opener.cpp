/*
 * Decides whether a slug belongs to the client list or the chat list, then hands it to the shell
 * through the ConversationOpener callbacks. The caller's flag wins; otherwise the loaded client
 * rows are tried, then the loaded chat rows, and one silent client reload settles what neither
 * holds. Narrow windows get a pushed page, desktop windows a tab of the chat home. The container
 * and the widget may both go during a wait, so each reload is followed by a check of both before
 * either is used again.
 */
#include "features/conversations/presentation/conversation_opener.h"

#include "core/state/provider_container.h"
#include "core/state/required_override.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "shared/layout/screen_size_util.h"

#include <algorithm>

namespace tavrin {

const Provider<ConversationOpener> conversationOpenerProvider{
    mustBeOverridden<ConversationOpener>("conversationOpenerProvider"),
    {.name = "conversationOpenerProvider"}};

namespace {

bool openerListHolds(ProviderContainer &container, const ConversationListKey &key,
                     const QString &slug)
{
    const QList<ConversationModel> &rows =
        container.read(conversationListProvider(key)).conversations;
    return std::any_of(rows.cbegin(), rows.cend(),
                       [&slug](const ConversationModel &row) { return row.slug == slug; });
}

// A silent reload of the client list; false when the session ended meanwhile.
QCoro::Task<bool> openerReloadClientList(ProviderContainer &container)
{
    ConversationListNotifier &clientList = container.read(
        conversationListProvider(ConversationListKey{QString(), ConversationListType::Client})
            .notifier());
    // Taken before the wait, because afterwards clientList may be a dangling reference; only the
    // token is looked at then.
    const AliveToken sessionAlive = clientList.aliveToken();
    auto reloading = clientList.loadConversations(true);
    co_await std::move(reloading);
    co_return bool(sessionAlive);
}

} // namespace

// `container` is the session's: every wait is followed by a check of a list
// that dies with it.
QCoro::Task<> openConversationBySlug(ProviderContainer &container, QPointer<QWidget> context,
                                     QString slug, std::optional<bool> isExternal)
{
    if (slug.isEmpty())
        co_return;
    const ConversationListKey clients{QString(), ConversationListType::Client};
    bool external = false;
    if (isExternal) {
        external = *isExternal;
    } else if (openerListHolds(container, clients, slug)) {
        external = true;
    } else {
        const std::optional<Company> company = container.read(currentCompanyProvider);
        const std::optional<ConversationListKey> chats = conversationListKeyOrNull(
            company ? company->id : std::optional<QString>(), ConversationListType::Chat);
        // A hit in the chat list leaves external false without a reload. With no chat key, or no
        // hit, the client list is reloaded and asked again.
        if (!chats || !openerListHolds(container, *chats, slug)) {
            auto reloading = openerReloadClientList(container);
            if (!co_await std::move(reloading) || !context)
                co_return;
            external = openerListHolds(container, clients, slug);
        }
    }
    if (!context)
        co_return;
    const ConversationOpener opener = container.read(conversationOpenerProvider);
    if (!ScreenSizeUtil::isDesktopSize(context.data())) {
        if (opener.pushConversationPage)
            opener.pushConversationPage(context.data(), slug, external);
        co_return;
    }
    // Reached with external true but no row when the caller passed the flag: the reload lets the
    // client tab have the row to select. A slug still absent afterwards is shown in tab 1 all the
    // same.
    if (external && !openerListHolds(container, clients, slug)) {
        auto reloading = openerReloadClientList(container);
        if (!co_await std::move(reloading) || !context)
            co_return;
    }
    if (opener.showInChatHome)
        opener.showInChatHome(external ? 1 : 0, slug);
}

} // namespace tavrin
