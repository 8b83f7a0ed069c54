#include "app/chat_home_wiring.h"

#include "features/chat/presentation/chat_page/chat_detail_page.h"

#include "app/root/app_tab.h"
#include "app/root/main_layout_providers.h"
#include "app/root/session_company_providers.h"
#include "app/root/tab_pages.h"
#include "app/root/tour_host.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/message_view/confidential_marks.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/home/archived_chats_view.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/home_wiring.h"
#include "features/settings/domain/settings_providers.h"

namespace tavrin {

std::vector<Override> chatHomeOverrides()
{
    std::vector<Override> overrides = conversationListMemberOverrides();
    overrides.push_back(
        conversationRowBuzzingProvider.overrideWith([](Ref &ref, const QString &slug) {
            return ref.watch(isConversationBuzzingProvider(slug));
        }));
    overrides.push_back(chatHomeShellProvider.overrideWith([](Ref &ref) {
        ProviderContainer *session = &ref.container();
        ChatHomeShell shell;
        shell.openNotifications = [session] {
            session->read(selectedTabProvider.notifier()).setState(AppTab::notifications);
        };
        shell.tourHost = [](QString scope, QWidget *child) -> QWidget * {
            return new TourHost(std::move(scope), child);
        };
        shell.tourStep = [session](QWidget *control, QString scope, QString stepId,
                                   const AppLocalizations &l10n) {
            return AppShowcase::wrap(control, scope, stepId, l10n,
                                     session->read(tourKeysProvider(scope)));
        };
        return shell;
    }));
    // A chat's page beside the lists, or pushed on narrow windows. Archived chats
    // (read only) and the report and memory kinds keep the home's own views.
    overrides.push_back(chatDetailPageBuilderProvider.overrideWithValue(ChatDetailPageBuilder(
        [](ProviderContainer &container, ChatDetailRequest request, QWidget *parent) -> QWidget * {
            if (request.kind != ChatDetailRequest::Kind::Chat || request.readOnly)
                return nullptr;
            return buildChatDetailPage(container,
                                       ChatDetailPageConfig{std::move(request.slug),
                                                            request.isExternal,
                                                            std::move(request.conversation),
                                                            std::move(request.collectionId)},
                                       parent);
        })));
    // The chat tab's page is the home; the other tabs keep their pages.
    overrides.push_back(tabPageBuilderProvider.overrideWithValue(
        TabPageBuilder([](ProviderContainer &container, AppTab tab, QWidget *parent) -> QWidget * {
            if (tab == AppTab::chat)
                return new ChatReportPage(container, parent);
            return placeholderTabPage(container, tab, parent);
        })));
    overrides.push_back(archivedChatSectionProvider.overrideWithValue(
        ArchivedChatSectionBuilder([](ProviderContainer &container) -> QWidget * {
            return new ArchivedChatsView(container);
        })));
    // The confidential conversation on screen: the room's active one while the
    // lists mark it confidential, unless it is the report the report tab shows.
    overrides.push_back(openConfidentialConversationSlugProvider.overrideWith([](Ref &ref) {
        const std::optional<QString> active = ref.watch(activeConversationProvider);
        const std::optional<QString> report = ref.watch(chatReportSelectedReportProvider);
        const bool confidential =
            active && !active->isEmpty() && ref.watch(isConversationConfidentialProvider(*active));
        return openConfidentialConversationSlug(active, report, confidential);
    }));
    return overrides;
}

} // namespace tavrin
