/*
 * Binds the conversation opener to the session's shell state. Both callbacks capture the
 * container's address, not the Ref passed to the override, so they may run only while that
 * container lives. The desktop path writes three pieces of shared state in turn, while the narrow
 * path fills a request and pushes the page built from it.
 */
#include "app/conversation_opener_wiring.h"

#include "app/navigation_wiring.h"
#include "app/root/main_layout_providers.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/home_pages.h"
#include "shared/navigation/page_pusher.h"

using namespace Qt::StringLiterals;

namespace tavrin {

Override conversationOpenerOverride()
{
    return conversationOpenerProvider.overrideWith([](Ref &ref) {
        ProviderContainer *session = &ref.container();
        ConversationOpener opener;
        opener.showInChatHome = [session](int tab, QString slug) {
            // Tab 1 selects in the client list; another index, 0 for example, selects in the chat
            // list.
            session->read(chatReportJumpToTabProvider.notifier()).setState(std::optional<int>(tab));
            // Selected without a conversation object: the panel shows it once
            // its list holds it.
            if (tab == 1)
                selectClientConversation(*session, slug);
            else
                selectChatConversation(*session, slug);
            // Comes last, so the chat tab opens with the request and selection already set.
            session->read(selectedTabProvider.notifier()).setState(app_tabs::kChat);
        };
        opener.pushConversationPage = [session](QWidget *context, QString slug, bool isExternal) {
            ChatDetailRequest request;
            request.slug = std::move(slug);
            request.isExternal = isExternal;
            (void)pagePusher(context, buildHomePushedPage(*session, std::move(request)));
        };
        return opener;
    });
}

} // namespace tavrin
