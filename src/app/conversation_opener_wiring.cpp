#include "app/conversation_opener_wiring.h"

#include "app/root/app_tab.h"
#include "app/root/main_layout_providers.h"
#include "app/root/session_company_providers.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "shared/navigation/page_pusher.h"

using namespace Qt::StringLiterals;

namespace tavrin {

Override conversationOpenerOverride()
{
    return conversationOpenerProvider.overrideWith([](Ref &ref) {
        ProviderContainer *session = &ref.container();
        ConversationOpener opener;
        opener.showInChatHome = [session](int tab, QString) {
            session->read(chatReportJumpToTabProvider.notifier()).setState(std::optional<int>(tab));
            session->read(selectedTabProvider.notifier()).setState(AppTab::chat);
        };
        opener.pushConversationPage = [session](QWidget *context, QString slug, bool external) {
            QWidget *page = buildChatDetailPage(
                *session, ChatDetailPageConfig{std::move(slug), external, std::nullopt, {}});
            (void)pagePusher(context, page);
        };
        return opener;
    });
}

} // namespace tavrin
