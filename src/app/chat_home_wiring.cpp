/*
 * Assembles the chat home: its tab page, its socket rows, the builder for the page beside the
 * lists, and the overrides through which chat, conversation and sharing features reach each other.
 * Most overrides capture the session container by pointer and look providers up when called, so
 * they act on the state of that moment; the container has to outlive them. Shared content takes
 * the longest path: a conversation is picked, it opens, and its composer then collects the pending
 * content by slug.
 */
#include "app/chat_home_wiring.h"
#include "app/chat_header_wiring.h"

#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/memories/presentation/core_memory_page.h"

#include "app/navigation_wiring.h"
#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "app/services/share_intent_listener.h"
#include "app/services/share_router.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/data/conversation_list_socket_router.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/conversation_badge_port.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/chat_page/forward_conversation_side_sheet.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/message_view/confidential_marks.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/conversation_list_drivers.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_opener.h"
#include "features/conversations/presentation/home/archived_chats_view.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/home_wiring.h"
#include "features/settings/domain/settings_providers.h"
#include "shared/tour/tour_host.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The page asks for its row's list and goes on without waiting for it.
QCoro::Task<> chatHomeLoadListInBackground(QCoro::Task<bool> loading)
{
    (void)co_await std::move(loading);
}

// The row of an open page lives on the chat list, or the client list for an
// outside conversation; without a current company only the client list exists.
std::optional<ConversationListKey> chatHomeBadgeListKey(ProviderContainer &session,
                                                        const ConversationBadgeTarget &target)
{
    // The company is read at each call, so a key made after a company switch points to the new
    // company's list.
    const std::optional<Company> company = session.read(currentCompanyProvider);
    // The report flag is tested first, so a target marked both report and external is looked up on
    // the report list.
    if (target.isReport)
        return conversationListKeyOrNull(company ? company->id : std::nullopt,
                                         ConversationListType::Report);
    return conversationListKeyOrNull(company ? company->id : std::nullopt,
                                     target.isExternal ? ConversationListType::Client
                                                       : ConversationListType::Chat);
}

// The list's own badge operations, looked up at each call: the list may be
// built after the page.
class ChatHomeListBadgeOwner final : public ConversationBadgeOwner {
public:
    // The key is fixed when the owner is created: a page that stays open over a company switch
    // keeps writing to the list it started with. The session is held by reference and has to
    // outlive the owner.
    ChatHomeListBadgeOwner(ProviderContainer &session, ConversationListKey key)
        : m_session(session)
        , m_key(std::move(key))
    {
    }
    void setConversationUnreadBySlug(const QString &slug, qint64 count) override
    {
        // Goes through the notifier, so the list's own state changes and its watchers see the new
        // count.
        m_session.read(conversationListProvider(m_key).notifier())
            .setConversationUnreadBySlug(slug, count);
    }
    void markConversationReadBySlug(const QString &slug) override
    {
        m_session.read(conversationListProvider(m_key).notifier()).markConversationReadBySlug(slug);
    }

private:
    ProviderContainer &m_session;
    ConversationListKey m_key;
};

ConversationBadgePort chatHomeBadgePort(ProviderContainer *session)
{
    ConversationBadgePort port;
    // An empty result and zero mean different things: empty says that no list or no loaded row
    // matches, zero says that the row is there and shows no badge.
    port.listBadge = [session](const ConversationBadgeTarget &target) -> std::optional<int> {
        const std::optional<ConversationListKey> key = chatHomeBadgeListKey(*session, target);
        if (!key)
            return std::nullopt;
        for (const ConversationModel &row :
             session->read(conversationListProvider(*key)).conversations) {
            // A pending participant's row shows no count: with 5 unread messages it gives 0 while
            // pending and 5 otherwise. The first row with the slug decides.
            if (row.slug == target.slug)
                return row.participantStatus == ParticipantStatus::Pending ? 0
                                                                           : int(row.unreadCount);
        }
        return std::nullopt;
    };
    port.owner =
        [session](
            const ConversationBadgeTarget &target) -> std::shared_ptr<ConversationBadgeOwner> {
        // Collections keep no badges of their own yet: their rows follow the lists.
        const std::optional<ConversationListKey> key = chatHomeBadgeListKey(*session, target);
        // Callers have to expect null here: without a list key there is nothing to write a badge
        // to.
        if (!key)
            return nullptr;
        return std::make_shared<ChatHomeListBadgeOwner>(*session, *key);
    };
    port.ensureListLoaded = [session](const ConversationBadgeTarget &target) {
        // Loading is started and left to run, so the caller returns before the rows are there and
        // listBadge may still find nothing. Without a key no load is started.
        if (const std::optional<ConversationListKey> key = chatHomeBadgeListKey(*session, target))
            startDetached(chatHomeLoadListInBackground(
                session->read(conversationListProvider(*key).notifier()).ensureLoaded()));
    };
    return port;
}

} // namespace

void addChatHomeRows(AreaRegistry &rows)
{
    // The chat tab's page is the home.
    rows.addTabPage({u"chat_home"_s, app_tabs::kChat,
                     [](ProviderContainer &container, QWidget *parent) -> QWidget * {
                         return new ChatReportPage(container, parent);
                     }});
    // The lists' conversation check, their silent reload after every
    // re-connection, and the chat-list router.
    rows.keepWhileShown(u"chat_home"_s, conversationSocketCheckProvider);
    // Kept apart from the check above because it reacts to the connection coming back, when
    // changes made in the meantime would be absent from the lists.
    rows.keepWhileShown(u"chat_home"_s, conversationReconnectResyncProvider);
    rows.addSocketRouter(u"chat_home"_s, conversationListSocketProvider);
}

ChatDetailPageBuilder chatDetailPageBuilder()
{
    // An archived chat's page reads only. "My Core Memory" takes the same
    // place, and a report conversation opens its report page.
    return ChatDetailPageBuilder([](ProviderContainer &container, ChatDetailRequest request,
                                    QWidget *parent) -> QWidget * {
        // Each kind returns from its own branch, so the request's fields are moved out at most
        // once even though several branches move them.
        if (request.kind == ChatDetailRequest::Kind::CoreMemory)
            return new CoreMemoryDetailPage(container, parent);
        if (request.kind == ChatDetailRequest::Kind::Report)
            return new ReportDetailPage(container,
                                        ReportDetailPageConfig{std::move(request.slug),
                                                               request.isChatRoleParticipant,
                                                               std::move(request.conversation)},
                                        parent);
        // A kind that no branch handles gives no page, so the caller has to cope with null.
        if (request.kind != ChatDetailRequest::Kind::Chat)
            return nullptr;
        return buildChatDetailPage(container,
                                   ChatDetailPageConfig{std::move(request.slug), request.isExternal,
                                                        std::move(request.conversation),
                                                        std::move(request.collectionId),
                                                        request.readOnly},
                                   parent);
    });
}

std::vector<Override> chatHomeOverrides()
{
    // The list's member overrides form the base, and the rest are appended to this one vector.
    std::vector<Override> overrides = conversationListMemberOverrides();
    overrides.push_back(
        conversationRowBuzzingProvider.overrideWith([](Ref &ref, const QString &slug) {
            // Watched for each slug, so a buzz redraws the row concerned and not the whole list.
            return ref.watch(isConversationBuzzingProvider(slug));
        }));
    overrides.push_back(chatHomeShellProvider.overrideWith([](Ref &ref) {
        // The shell's functions run long after this builder has returned, so they hold the
        // container and not the ref.
        ProviderContainer *session = &ref.container();
        ChatHomeShell shell;
        // Opening the notifications is only a change of the selected tab; no page is created here.
        shell.openNotifications = [session] {
            session->read(selectedTabProvider.notifier()).setState(app_tabs::kNotifications);
        };
        shell.tourHost = [](QString scope, QWidget *child) -> QWidget * {
            return new TourHost(std::move(scope), child);
        };
        shell.tourStep = [session](QWidget *control, QString scope, QString stepId,
                                   const AppLocalizations &l10n) {
            // The tour keys are read by scope at the moment of wrapping, so a control has to be
            // wrapped with the same scope as its tour host.
            return AppShowcase::wrap(control, scope, stepId, l10n,
                                     session->read(tourKeysProvider(scope)));
        };
        return shell;
    }));
    // The loop variable is a non-const reference into the temporary vector, which lives until the
    // loop ends, so each override is moved rather than copied.
    for (Override &header : chatHeaderOverrides())
        overrides.push_back(std::move(header));
    // An open conversation page draws its row's badge through the lists.
    overrides.push_back(conversationBadgePortProvider.overrideWith(
        [](Ref &ref) { return chatHomeBadgePort(&ref.container()); }));
    // A chat's page beside the lists, or pushed on narrow windows.
    overrides.push_back(chatDetailPageBuilderProvider.overrideWithValue(chatDetailPageBuilder()));
    // Content shared from outside: the forward sheet picks the conversation,
    // which opens, and its composer takes the content.
    overrides.push_back(shareRouteHooksProvider.overrideWith([](Ref &ref) {
        ProviderContainer *session = &ref.container();
        return ShareRouteHooksFactory([session](QWidget *layout) {
            // Picking a conversation takes as long as the user likes, and the layout may be
            // destroyed meanwhile. The guarded pointer then reads as null instead of dangling.
            const QPointer<QWidget> shown(layout);
            ShareRouteHooks hooks;
            hooks.pickConversation = [session, shown](QString title) {
                return showForwardConversationSideSheet(*session, QString(), shown.data(),
                                                        std::move(title));
            };
            hooks.openConversation = [session, shown](QString slug) {
                // With the layout gone there is no place to show the conversation, so nothing
                // opens.
                if (shown)
                    startDetached(openConversationBySlug(*session, shown, std::move(slug)),
                                  shown.data(), [] {});
            };
            return hooks;
        });
    }));
    overrides.push_back(composerPendingShareProvider.overrideWith([](Ref &ref) {
        ProviderContainer *session = &ref.container();
        return ComposerPendingShare(
            [session](const QString &slug) -> std::optional<ComposerSharedContent> {
                // Held as a copy, so the payload is still intact below after the provider's state
                // has been cleared.
                const std::optional<PendingSharedPayload> pending =
                    session->read(pendingSharedPayloadProvider);
                // Content meant for another conversation stays pending: if it waits for "a" and
                // the composer of "b" asks, "b" gets nothing and "a" can still collect it.
                if (!pending || pending->conversationSlug != slug)
                    return std::nullopt;
                // Cleared before it is returned, so the content is taken once; reopening the same
                // conversation does not insert it again.
                session->read(pendingSharedPayloadProvider.notifier()).setState(std::nullopt);
                // A share of files alone has no text, which becomes an empty string beside the
                // paths.
                return ComposerSharedContent{pending->payload.filePaths,
                                             pending->payload.text.value_or(QString())};
            });
    }));
    overrides.push_back(archivedChatSectionProvider.overrideWithValue(
        ArchivedChatSectionBuilder([](ProviderContainer &container) -> QWidget * {
            // Created without a parent, so the caller has to place the view or own it.
            return new ArchivedChatsView(container);
        })));
    // The confidential conversation on screen: the room's active one while the
    // lists mark it confidential, unless it is the report the report tab shows.
    overrides.push_back(openConfidentialConversationSlugProvider.overrideWith([](Ref &ref) {
        // Both selections are watched, so switching the conversation or the selected report works
        // the answer out again.
        const std::optional<QString> active = ref.watch(activeConversationProvider);
        const std::optional<QString> report = ref.watch(chatReportSelectedReportProvider);
        // The tests run left to right: the slug is dereferenced only when present, and the
        // confidentiality lookup is watched only for a non-empty slug.
        const bool confidential =
            active && !active->isEmpty() && ref.watch(isConversationConfidentialProvider(*active));
        return openConfidentialConversationSlug(active, report, confidential);
    }));
    return overrides;
}

} // namespace tavrin
