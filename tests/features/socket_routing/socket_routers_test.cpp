/*
 * Pushes events through the user's socket channel and checks what the feature routers make of
 * them: calls on the features' targets, or new state in providers. A single RecordingTargets
 * stands behind the target interfaces and writes its calls down as text in order, so a table row
 * is just an event, a payload, the expected calls and an optional look at the container. The
 * routers are started and the channel confirmed before the first push, and a marker event after
 * each push shows when it has been handled. The tests beside the tables cover what one event
 * cannot show: generations, failing handlers, log lines, disposal and reconnection.
 */
#include "core/socket/routing/active_now_status.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/socket/routing/conversation_list_socket_target.h"
#include "core/socket/routing/feature_socket_target.h"
#include "features/assistant/data/llm_chat_history_socket_router.h"
#include "features/assistant/data/llm_chat_history_socket_target.h"
#include "features/calendar/data/google_calendar_socket_router.h"
#include "features/chat/data/active_now_socket_router.h"
#include "features/chat/data/conversation_list_socket_router.h"
#include "features/collections/data/collection_socket_router.h"
#include "features/collections/data/collection_socket_target.h"
#include "features/company/data/company_list_socket_router.h"
#include "features/meeting_minutes/data/meeting_minute_socket_router.h"
#include "features/memories/data/core_memory_socket_router.h"
#include "features/notes/data/note_socket_router.h"
#include "features/profile/data/user_profile_socket_router.h"
#include "features/roles/data/role_permission_socket_router.h"

#include "core/socket/session_socket_fixture.h"
#include "core/socket/socket_payload.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QFuture>
#include <QJsonArray>
#include <QPromise>

#include <QCoroFuture>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

// The routers are started for the same user, so an event triggered on this channel reaches them.
const QString kRoutedUserChannel = SocketChannels::privateUser(test::kSessionUser);

// Gives a list key a short form for the call log: company "c1" with the chat type becomes
// "c1:chat", and the client list, which has no company, becomes ":client".
QString keyText(const ConversationListKey &key)
{
    return key.companyId + u':' + conversationListTypeName(key.type);
}

// Every feature's side of the routers at once, writing down each call.
class RecordingTargets final
    : public ConversationListSocketTarget
    , public CollectionSocketTarget
    , public LlmChatHistorySocketTarget
    , public FeatureSocketTarget {
public:
    // Shared by all the interfaces, so the order of calls across features is part of what a test
    // compares.
    QStringList calls;
    // Left empty, the role refetch answers at once. A test that fills it holds the refetch back
    // until it finishes the promise itself.
    std::optional<QPromise<std::optional<SocketRole>>> roleGate;

    // Conversation lists.
    SocketConversation readConversation(const QJsonObject &conversation) override
    {
        // The base class reads the common fields and only the mapping from action to list is added
        // here. An action outside the three keeps the list type the base left, and the table
        // expects no call for it.
        SocketConversation read = ConversationListSocketTarget::readConversation(conversation);
        // A chosen slug that makes reading fail, so that a row can show an exception leaving no
        // half-done calls behind.
        if (read.slug == u"boom"_s)
            throw std::runtime_error("malformed conversation");
        if (read.aiAction == u"none"_s)
            read.listType = ConversationListType::Chat;
        else if (read.aiAction == u"feed"_s)
            read.listType = ConversationListType::Report;
        else if (read.aiAction == u"client"_s)
            read.listType = ConversationListType::Client;
        return read;
    }
    bool insertNewConversation(const QJsonObject &frame,
                               const std::optional<QString> &companyId) override
    {
        // A missing company is written as "insert()", which would differ from the "insert(c1)" the
        // rows expect.
        calls << u"insert(%1)"_s.arg(companyId.value_or(QString()));
        // True asks the router for a silent reload. The row with id 1 and slug "a" under "data"
        // expects none, which also proves that the frame arrives here already unwrapped.
        return !frame.contains(u"slug"_s); // too slim to insert
    }
    void updateConversationFromSocket(const ConversationListKey &key, const QJsonObject &,
                                      bool keepUnread) override
    {
        // The flag is written as a number, so false reads as "update(c1:report,0)".
        calls << u"update(%1,%2)"_s.arg(keyText(key)).arg(keepUnread);
    }
    void removeConversationBySlug(const ConversationListKey &key, const QString &slug) override
    {
        calls << u"remove(%1,%2)"_s.arg(keyText(key), slug);
    }
    // Says yes throughout, so an archive event goes on to reload the first archived page.
    bool archivedListLoaded() override { return true; }
    void reloadArchivedFirstPage() override { calls << u"reloadArchived"_s; }
    void removeArchivedLocal(const QString &id) override
    {
        calls << u"removeArchived(%1)"_s.arg(id);
    }
    void invalidateConversationRoster(const QString &slug) override
    {
        calls << u"roster(%1)"_s.arg(slug);
    }
    void onBuzzReceived(const QString &messageId, const QString &slug, bool withSound) override
    {
        // The sound flag is written as 0 or 1; the buzz row expects 1.
        calls << u"buzz(%1,%2,%3)"_s.arg(messageId, slug).arg(withSound);
    }

    // Collections.
    void refreshList() override { calls << u"refreshList"_s; }
    void syncList() override { calls << u"syncList"_s; }
    void addCollectionFromSocket(const QJsonObject &c) override
    {
        calls << u"addCollection(%1)"_s.arg(c.value(u"id"_s).toString());
    }
    void updateCollectionFromSocket(const QJsonObject &c) override
    {
        calls << u"updateCollection(%1)"_s.arg(c.value(u"id"_s).toString());
    }
    void removeLocal(const QString &id) override { calls << u"removeLocal(%1)"_s.arg(id); }
    // "k9" is the open collection in all these tests: events about it also touch the detail view
    // or the selection, while those about other ids do not.
    std::optional<QString> selectedCollectionId() override { return u"k9"_s; }
    void clearSelectedCollection() override { calls << u"clearSelected"_s; }
    void refreshDetail(const QString &id) override { calls << u"refreshDetail(%1)"_s.arg(id); }
    void removeConversationFromDetail(const QString &collection,
                                      const QString &conversation) override
    {
        calls << u"removeFromDetail(%1,%2)"_s.arg(collection, conversation);
    }
    void markCachedConversationInCollection(const QString &collection, const QString &company,
                                            const QString &conversation) override
    {
        calls << u"mark(%1,%2,%3)"_s.arg(collection, company, conversation);
    }
    void deleteCachedConversation(const QString &company, const QString &conversation,
                                  const QString &listKey) override
    {
        // The list key is free text here: "chat", "client" or "report" for the main lists, and
        // "collection:k9" for the list inside a collection.
        calls << u"deleteCached(%1,%2,%3)"_s.arg(company, conversation, listKey);
    }

    // Assistant chats.
    QList<SocketAiProvider> aiProviders() override
    {
        // Each entry pairs an id with a key. Session calls are recorded with the key, chat calls
        // with the id "p1" or "p2", so a router that mixes the two up fails the rows.
        return {{u"p1"_s, u"chatgpt"_s}, {u"p2"_s, u"claude"_s}};
    }
    void addSessionFromSocket(const QString &provider, const QJsonObject &session) override
    {
        calls << u"addSession(%1,%2)"_s.arg(provider, session.value(u"id"_s).toString());
    }
    bool removeSessionFromSocket(const QString &provider, const QString &id) override
    {
        calls << u"removeSession(%1,%2)"_s.arg(provider, id);
        // Says that something was removed for both providers; the router is still expected to ask
        // the second after the first.
        return true;
    }
    // Only the deletion of "s1" may clear the selection and open a new chat; the row that deletes
    // 8 stops after the removals.
    std::optional<QString> selectedSessionId() override { return u"s1"_s; }
    void clearSelectedSession() override { calls << u"clearSelectedSession"_s; }
    // Belongs to the second provider, so the new chat after a deletion is expected for "p2".
    std::optional<QString> selectedProviderKey() override { return u"claude"_s; }
    void startNewChat(const QString &id) override { calls << u"startNewChat(%1)"_s.arg(id); }
    std::optional<QString> openChatSession(const QString &id) override
    {
        // Only "p2" has a session open, "s5". A message for "s5" therefore goes to "p2", and one
        // for "zz" goes nowhere.
        if (id == u"p2"_s)
            return u"s5"_s;
        return std::nullopt;
    }
    void applyMessageFromSocket(const QString &id, const SocketAskMessage &m) override
    {
        // Taken when the event carries the message text itself.
        calls << u"applyMessage(%1,%2,%3,%4)"_s.arg(id, m.messageId, m.role, m.content);
    }
    void applyAskMessageById(const QString &id, const QString &messageId, const QString &role,
                             const QString &session) override
    {
        // Taken when the event has no content: the ids, the role and the session are all that is
        // passed on.
        calls << u"applyById(%1,%2,%3,%4)"_s.arg(id, messageId, role, session);
    }
    void invalidateBotBehavior() override { calls << u"invalidateBotBehavior"_s; }

    // The small routers.
    void recheckNoteListIfShown() override { calls << u"recheckNotes"_s; }
    void recheckMeetingMinuteListIfShown() override { calls << u"recheckMinutes"_s; }
    QCoro::Task<> reloadForcedMemories() override
    {
        calls << u"reloadForced"_s;
        co_return;
    }
    void onNewCompanyReceived(const QJsonObject &company) override
    {
        // The id is turned into text, so the number 5 in a payload is recorded as "newCompany(5)".
        calls << u"newCompany(%1)"_s.arg(socketIdText(company.value(u"id"_s)));
    }
    void invalidateProfile() override { calls << u"invalidateProfile"_s; }
    void invalidateGoogleCalendar() override { calls << u"invalidateGoogleCalendar"_s; }
    QCoro::Task<std::optional<SocketRole>> refetchCurrentRole() override
    {
        calls << u"refetchRole"_s;
        // The ungated answer lets the refetch run to its end without suspending, so both the
        // refetch and the update that follows it are recorded by the time the marker comes.
        if (!roleGate)
            co_return SocketRole{u"admin"_s, u"owner"_s, {}};
        // Suspends until the test finishes the promise, which leaves time to take the container
        // away in between.
        co_return co_await roleGate->future();
    }
    void updateCurrentCompanyRole(const SocketRole &role) override
    {
        calls << u"updateRole(%1)"_s.arg(role.slug);
    }
};

using ContainerCheck = std::function<void(ProviderContainer &)>;

// One row of a routing table. The calls must match completely and in order, so an empty list
// states that the event reaches no target.
struct RouteCase {
    const char *name;
    QString event;
    QJsonValue payload;
    QStringList calls;
    // Left out by rows whose effect shows in the calls alone; the test looks whether it is set
    // before calling it.
    ContainerCheck check = {};
};

// Runs the routers together on one connected session, so an event handled by the wrong feature
// also shows up in the calls.
class RouterFixture : public test::SessionSocketFixture {
protected:
    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides;
        // Each override needs a pointer to its own interface. The casts share ownership of the one
        // recorder and make no copies of it.
        overrides.push_back(conversationListSocketTargetProvider.overrideWithValue(
            std::shared_ptr<ConversationListSocketTarget>(m_targets)));
        overrides.push_back(collectionSocketTargetProvider.overrideWithValue(
            std::shared_ptr<CollectionSocketTarget>(m_targets)));
        overrides.push_back(llmChatHistorySocketTargetProvider.overrideWithValue(
            std::shared_ptr<LlmChatHistorySocketTarget>(m_targets)));
        overrides.push_back(featureSocketTargetProvider.overrideWithValue(
            std::shared_ptr<FeatureSocketTarget>(m_targets)));
        return overrides;
    }

    void SetUp() override
    {
        SessionSocketFixture::SetUp();
        // The session has to be up before the routers start, as they bind their handlers on its
        // channel.
        connectSession();
        // The tables cover all of these at once; a router missing here would make its rows fail
        // with an empty call list.
        for (const auto *router :
             {&conversationListSocketProvider, &collectionSocketProvider,
              &llmChatHistorySocketProvider, &noteSocketProvider, &coreMemorySocketProvider,
              &meetingMinuteSocketProvider, &activeNowSocketProvider, &companyListSocketProvider,
              &userProfileSocketProvider, &rolePermissionSocketProvider,
              &googleCalendarSocketProvider}) {
            // Each router is awaited before the next one starts, so their handlers are in place
            // before a test pushes anything.
            const auto started = runTask(m_container->future((*router)(test::kSessionUser)));
            ASSERT_TRUE(started.isSuccess());
        }
        ASSERT_TRUE(userChannelConfirmed());
        // The handler counts markers in this fixture and so must not outlive it; the subscription
        // is kept to be disposed of in TearDown.
        m_marker = reverb().bindOnly(
            kRoutedUserChannel,
            {{u"Marker"_s, SocketHandler([this](const QJsonValue &) { ++m_markers; })}});
    }

    void TearDown() override
    {
        // Goes first, while the connection it is bound to still exists; the base class takes the
        // session down afterwards.
        m_marker.dispose(false);
        SessionSocketFixture::TearDown();
    }

    // Pushes the event, then a marker; everything before the marker is handled
    // once it has come.
    void push(const QString &event, const QJsonValue &data)
    {
        // Both events travel over the same connection in order, so the marker cannot overtake the
        // event under test.
        m_service.pusher().trigger(kRoutedUserChannel, event, data);
        m_service.pusher().trigger(kRoutedUserChannel, u"Marker"_s, QJsonObject());
        // Nothing is handled until waitUntil runs the event loop, so the count read here is still
        // the one from before this push.
        const int before = m_markers;
        ASSERT_TRUE(waitUntil([&] { return m_markers > before; }));
    }

    // GoogleTest builds a new fixture for each test, so the call list starts empty for every row.
    std::shared_ptr<RecordingTargets> m_targets = std::make_shared<RecordingTargets>();
    int m_markers = 0;
    ReverbChannelSubscription m_marker;
};

// Adds the parameter through WithParamInterface, because the fixture is already a test class and
// TestWithParam would bring in a second Test base.
class RouterTable
    : public RouterFixture
    , public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouterTable, DeliversTheEventToItsFeature)
{
    const RouteCase &row = GetParam();
    push(row.event, row.payload);
    // Compared before the container check, and as a whole: one extra call, or the right calls in
    // another order, fails the row.
    EXPECT_EQ(m_targets->calls, row.calls);
    if (row.check)
        row.check(*m_container);
}

// Builds a payload from key and value pairs and can be nested. A key given twice keeps its last
// value, since insert replaces.
QJsonObject obj(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    QJsonObject object;
    for (const auto &[key, value] : members)
        object.insert(key, value);
    return object;
}

// Starts at 0 in each test and goes up by one per silent reload, so 1 means exactly one.
quint64 silent(ProviderContainer &c)
{
    return c.read(conversationListSilentRefreshSignalProvider);
}

// What the removal of slug "s" looks like when the event does not say which list holds it: each of
// the three lists is asked, the client list without a company.
const QStringList kRemovedEverywhere{u"remove(c1:chat,s)"_s, u"remove(:client,s)"_s,
                                     u"remove(c1:report,s)"_s};
// Also compared as text in one row, so the milliseconds have to come through as written.
const QString kLater = u"2024-05-02T08:00:00.000Z"_s;

// A modified conversation is first updated in the list its action names and then removed from the
// other two: "feed" updates the report list and clears chat and client. An unknown action or a
// failed reading leaves all three alone. Payloads come bare or wrapped in "data", and the slug may
// stand under "slug" or "conversation_slug" where the rows show both.
INSTANTIATE_TEST_SUITE_P(
    ChatList, RouterTable,
    ::testing::
        Values(RouteCase{"new_conversation",
                         u"NewConversation"_s,
                         obj({{u"data"_s, obj({{u"id"_s, 1}, {u"slug"_s, u"a"_s}})}}),
                         {u"insert(c1)"_s},
                         [](ProviderContainer &c) { EXPECT_EQ(silent(c), 0u); }},
               RouteCase{"new_conversation_too_slim",
                         u"NewConversation"_s,
                         obj({{u"id"_s, 1}}),
                         {u"insert(c1)"_s},
                         [](ProviderContainer &c) { EXPECT_EQ(silent(c), 1u); }},
               RouteCase{
                   "modified_moves_to_its_list",
                   u"ConversationModified"_s,
                   obj({{u"id"_s, u"9"_s}, {u"slug"_s, u"s"_s}, {u"ai_action"_s, u"feed"_s}}),
                   {u"update(c1:report,0)"_s, u"remove(c1:chat,s)"_s, u"remove(:client,s)"_s}},
               RouteCase{"modified_unknown_action",
                         u"ConversationModified"_s,
                         obj({{u"id"_s, u"9"_s}, {u"slug"_s, u"s"_s}, {u"ai_action"_s, u"x"_s}}),
                         {}},
               RouteCase{"modified_malformed",
                         u"ConversationModified"_s,
                         obj({{u"slug"_s, u"boom"_s}, {u"ai_action"_s, u"none"_s}}),
                         {}},
               RouteCase{"deleted", u"ConversationDeleted"_s,
                         obj({{u"conversation_slug"_s, u"s"_s}}), kRemovedEverywhere},
               RouteCase{"deleted_without_slug", u"ConversationDeleted"_s, obj({{u"id"_s, 3}}), {}},
               RouteCase{"archived", u"ConversationArchived"_s,
                         obj({{u"slug"_s, u"s"_s}, {u"id"_s, u"3"_s}}),
                         kRemovedEverywhere + QStringList{u"reloadArchived"_s},
                         [](ProviderContainer &c) {
                             // Carries a count beside the slug; this is the first archive in the
                             // test, so it is 1.
                             EXPECT_EQ(c.read(conversationArchivedEventProvider),
                                       (ConversationArchivedEvent{1, u"s"_s}));
                         }},
               RouteCase{"archived_with_only_an_id",
                         u"ConversationArchived"_s,
                         obj({{u"id"_s, u"3"_s}}),
                         {u"reloadArchived"_s},
                         [](ProviderContainer &c) {
                             // Without a slug nothing can be removed from the lists and no event
                             // is raised; only the archived page is reloaded.
                             EXPECT_FALSE(c.read(conversationArchivedEventProvider).has_value());
                         }},
               RouteCase{"buzzed",
                         u"MessageBuzzed"_s,
                         obj({{u"data"_s, obj({{u"conversation"_s, obj({{u"slug"_s, u"s"_s}})},
                                               {u"message_id"_s, 12}})}}),
                         {u"buzz(12,s,1)"_s}},
               RouteCase{"unarchived_without_id",
                         u"ConversationUnarchived"_s,
                         QJsonObject(),
                         {},
                         [](ProviderContainer &c) { EXPECT_EQ(silent(c), 1u); }},
               RouteCase{"unarchived",
                         u"ConversationUnarchived"_s,
                         obj({{u"id"_s, u"3"_s}}),
                         {u"removeArchived(3)"_s},
                         [](ProviderContainer &c) { EXPECT_EQ(silent(c), 1u); }},
               RouteCase{"banned", u"ConversationMemberBanned"_s,
                         obj({{u"conversation_slug"_s, u"s"_s}, {u"conversation_name"_s, u"N"_s}}),
                         kRemovedEverywhere + QStringList{u"roster(s)"_s},
                         [](ProviderContainer &c) {
                             // True stands for a ban. Name and slug are taken from the long keys
                             // here, from the short ones in the unban row.
                             EXPECT_EQ(c.read(selfMembershipEventProvider),
                                       (SelfMembershipEvent{true, u"N"_s, u"s"_s}));
                         }},
               RouteCase{"unbanned",
                         u"ConversationMemberUnbanned"_s,
                         obj({{u"slug"_s, u"s"_s}, {u"name"_s, u"N"_s}}),
                         {u"roster(s)"_s},
                         [](ProviderContainer &c) {
                             // An unban names no list to put the conversation back into, so the
                             // lists are asked to reload; the ban removes by slug and expects no
                             // such check.
                             EXPECT_EQ(silent(c), 1u);
                             EXPECT_EQ(c.read(selfMembershipEventProvider),
                                       (SelfMembershipEvent{false, u"N"_s, u"s"_s}));
                         }},
               RouteCase{"conversation_check_unattributed",
                         u"client-conversation-check"_s,
                         obj({{u"need_to_sync"_s, true}, {u"latest_updated_at"_s, kLater}}),
                         {},
                         [](ProviderContainer &c) {
                             // No list was waiting, yet the answer is kept, with an empty key. A
                             // message check in the same position is dropped.
                             const auto answer = c.read(conversationSocketCheckResultProvider);
                             ASSERT_TRUE(answer.has_value());
                             EXPECT_EQ(answer->gen, 1u);
                             EXPECT_FALSE(answer->key.has_value());
                             EXPECT_EQ(answer->result.needToSync, true);
                         }},
               RouteCase{"message_check_by_slug",
                         u"client-message-check"_s,
                         obj({{u"slug"_s, u"s"_s}, {u"need_to_sync"_s, true}}),
                         {},
                         [](ProviderContainer &c) {
                             const auto answer = c.read(messageSocketCheckResultProvider);
                             ASSERT_TRUE(answer.has_value());
                             EXPECT_EQ(answer->slug, u"s"_s);
                             // Answers are numbered from 1, which lets a reader tell a new answer
                             // from one it has already seen.
                             EXPECT_EQ(answer->gen, 1u);
                         }},
               RouteCase{"message_check_echo",
                         u"client-message-check"_s,
                         obj({{u"slug"_s, u"s"_s}, {u"since"_s, kLater}}),
                         {},
                         [](ProviderContainer &c) {
                             // A slug with a "since" is the shape of a question, not of an answer,
                             // so nothing is stored for it.
                             EXPECT_FALSE(c.read(messageSocketCheckResultProvider).has_value());
                         }},
               RouteCase{"message_check_without_slug",
                         u"client-message-check"_s,
                         obj({{u"need_to_sync"_s, true}}),
                         {},
                         [](ProviderContainer &c) {
                             // With no slug in the payload and no pending one to fall back on, the
                             // answer belongs to no room and is dropped.
                             EXPECT_FALSE(c.read(messageSocketCheckResultProvider).has_value());
                         }},
               RouteCase{"mentionable_users_check",
                         u"client-mentionable-users-check"_s,
                         obj({{u"conversation_slug"_s, u"s"_s}, {u"need_to_sync"_s, false}}),
                         {},
                         [](ProviderContainer &c) {
                             const auto answer = c.read(mentionableUsersSocketCheckResultProvider);
                             ASSERT_TRUE(answer.has_value());
                             // An answer of "no sync needed" is stored too; false must not be
                             // confused with a missing value.
                             EXPECT_EQ(answer->result.needToSync, false);
                         }},
               RouteCase{"mentionable_keywords_check",
                         u"client-mentionable-keywords-check"_s,
                         obj({{u"slug"_s, u"s"_s}, {u"latest_updated_at"_s, kLater}}),
                         {},
                         [](ProviderContainer &c) {
                             const auto answer =
                                 c.read(mentionableKeywordsSocketCheckResultProvider);
                             ASSERT_TRUE(answer.has_value());
                             // The time is kept as the text that was sent, not parsed and written
                             // again.
                             EXPECT_EQ(answer->result.latestUpdatedAtText, kLater);
                         }},
               RouteCase{"pinned_check_reads_wrong_types_as_none",
                         u"client-pinned-list-check"_s,
                         obj({{u"conversation_slug"_s, u"s"_s},
                              {u"need_to_sync"_s, u"yes"_s},
                              {u"reset"_s, true}}),
                         {},
                         [](ProviderContainer &c) {
                             const auto answer = c.read(pinnedMessagesSocketCheckResultProvider);
                             ASSERT_TRUE(answer.has_value());
                             // "yes" is a string where a boolean belongs, so it reads as absent
                             // while "reset" beside it is still used. The message check is
                             // stricter: there a wrong type fails the handler.
                             EXPECT_FALSE(answer->result.needToSync.has_value());
                             EXPECT_TRUE(answer->result.reset);
                         }},
               RouteCase{"pinned_check_needs_its_own_slug",
                         u"client-pinned-list-check"_s,
                         obj({{u"slug"_s, u"s"_s}, {u"need_to_sync"_s, true}}),
                         {},
                         [](ProviderContainer &c) {
                             // This check takes "conversation_slug" alone; "slug", which the
                             // message check accepts, does not count here.
                             EXPECT_FALSE(
                                 c.read(pinnedMessagesSocketCheckResultProvider).has_value());
                         }}),
    test::CaseName{});

// Covers the routers with one or two events each. A role event takes two steps, refetching the
// role and then applying it, so it records two calls. A new company is unwrapped from "data" and
// needs an id, while the profile and calendar events act on an empty payload, as the event itself
// is the message.
INSTANTIATE_TEST_SUITE_P(
    Features, RouterTable,
    ::testing::Values(
        RouteCase{"note_check",
                  u"client-note-check"_s,
                  obj({{u"need_to_sync"_s, true}}),
                  {},
                  [](ProviderContainer &c) {
                      EXPECT_EQ(c.read(noteSocketCheckResultProvider)->gen, 1u);
                  }},
        RouteCase{"core_memory_check",
                  u"client-core-company-memory-check"_s,
                  obj({{u"reset"_s, true}, {u"need_to_sync"_s, false}}),
                  {},
                  [](ProviderContainer &c) {
                      // "reset" is read by itself: it comes through as true although no sync is
                      // needed.
                      EXPECT_TRUE(c.read(coreMemorySocketCheckResultProvider)->result.reset);
                  }},
        RouteCase{"meeting_minute_check",
                  u"client-meeting-minute-check"_s,
                  obj({{u"latest_updated_at"_s, kLater}}),
                  {},
                  [](ProviderContainer &c) {
                      // A time alone, without "need_to_sync", is enough to count as an answer.
                      EXPECT_EQ(c.read(meetingMinuteSocketCheckResultProvider)->gen, 1u);
                  }},
        RouteCase{"new_company_memory", u"NewCompanyMemory"_s, QJsonObject(), {u"reloadForced"_s}},
        RouteCase{"active_now",
                  u"client-active-now-check"_s,
                  obj({{u"user_id"_s, 4},
                       {u"presence_status"_s, u"busy"_s},
                       {u"last_active_at"_s, kLater}}),
                  {},
                  [](ProviderContainer &c) {
                      const auto statuses = c.read(activeNowStatusProvider);
                      // Statuses are keyed by text, so the user id 4 sent as a number is found
                      // under "4". A status without a user id is not stored at all.
                      ASSERT_TRUE(statuses.contains(u"4"_s));
                      EXPECT_EQ(statuses.value(u"4"_s).presenceStatus, PresenceStatus::Busy);
                  }},
        RouteCase{
            "active_now_without_user",
            u"client-active-now-check"_s,
            obj({{u"presence_status"_s, u"away"_s}}),
            {},
            [](ProviderContainer &c) { EXPECT_TRUE(c.read(activeNowStatusProvider).isEmpty()); }},
        RouteCase{"new_company",
                  u"NewCompany"_s,
                  obj({{u"data"_s, obj({{u"id"_s, 5}, {u"name"_s, u"Acme"_s}})}}),
                  {u"newCompany(5)"_s}},
        RouteCase{"new_company_without_id", u"NewCompany"_s, obj({{u"name"_s, u"Acme"_s}}), {}},
        RouteCase{"profile", u"UserProfileUpdated"_s, QJsonObject(), {u"invalidateProfile"_s}},
        RouteCase{"google_calendar",
                  u"GoogleCalendarConnected"_s,
                  QJsonObject(),
                  {u"invalidateGoogleCalendar"_s}},
        RouteCase{"role",
                  u"RolePermissionUpdated"_s,
                  QJsonObject(),
                  {u"refetchRole"_s, u"updateRole(admin)"_s}}),
    test::CaseName{});

// Events about "k9" go further than the others because it is the open collection: a change also
// refreshes its detail, and a deletion clears the selection. Ids may come as "id" or
// "collection_id" and as numbers, so 3 becomes "removeLocal(3)". When a new or deleted collection
// has no id, the whole list is refreshed instead.
INSTANTIATE_TEST_SUITE_P(
    Collections, RouterTable,
    ::testing::Values(
        RouteCase{"new", u"NewCollection"_s, obj({{u"id"_s, u"k1"_s}}), {u"addCollection(k1)"_s}},
        RouteCase{
            "new_without_id", u"NewCollection"_s, obj({{u"title"_s, u"T"_s}}), {u"refreshList"_s}},
        RouteCase{"modified_open_one",
                  u"CollectionModified"_s,
                  obj({{u"id"_s, u"k9"_s}}),
                  {u"updateCollection(k9)"_s, u"refreshDetail(k9)"_s}},
        RouteCase{"deleted_open_one_by_id",
                  u"CollectionDeleted"_s,
                  obj({{u"id"_s, u"k9"_s}}),
                  {u"removeLocal(k9)"_s, u"clearSelected"_s}},
        RouteCase{"deleted_another",
                  u"CollectionDeleted"_s,
                  obj({{u"collection_id"_s, 3}}),
                  {u"removeLocal(3)"_s}},
        RouteCase{"deleted_without_id", u"CollectionDeleted"_s, QJsonObject(), {u"refreshList"_s}},
        RouteCase{"conversation_added",
                  u"CollectionConversationAdded"_s,
                  obj({{u"collection_id"_s, u"k2"_s}, {u"conversation_id"_s, 44}}),
                  {u"syncList"_s, u"mark(k2,c1,44)"_s, u"deleteCached(c1,44,chat)"_s,
                   u"deleteCached(,44,client)"_s, u"deleteCached(c1,44,report)"_s},
                  [](ProviderContainer &c) {
                      // The conversation leaves the flat lists, so its id, sent as the number 44,
                      // is announced as text together with a count that starts at 1.
                      EXPECT_EQ(c.read(conversationFlatListEvictionSignalProvider),
                                (FlatListEviction{u"44"_s, 1}));
                      // One reload for the whole event, although three cached copies were deleted.
                      EXPECT_EQ(silent(c), 1u);
                  }},
        RouteCase{
            "conversation_removed_from_open_one",
            u"CollectionConversationRemoved"_s,
            obj({{u"collection_id"_s, u"k9"_s}, {u"conversation_id"_s, u"44"_s}}),
            {u"syncList"_s, u"deleteCached(c1,44,collection:k9)"_s, u"removeFromDetail(k9,44)"_s},
            [](ProviderContainer &c) { EXPECT_EQ(silent(c), 1u); }},
        RouteCase{"conversation_removed_without_conversation",
                  u"CollectionConversationRemoved"_s,
                  obj({{u"collection_id"_s, u"k2"_s}}),
                  {u"syncList"_s},
                  [](ProviderContainer &c) { EXPECT_EQ(silent(c), 1u); }},
        RouteCase{"list_check",
                  u"client-collection-check"_s,
                  obj({{u"need_to_sync"_s, true}}),
                  {},
                  [](ProviderContainer &c) {
                      // The list answer and the answer about one collection's conversations go to
                      // separate providers.
                      EXPECT_EQ(c.read(collectionSocketCheckResultProvider)->gen, 1u);
                  }},
        RouteCase{"conversations_check",
                  u"client-collection-conversations-check"_s,
                  obj({{u"collection_id"_s, u"k2"_s}, {u"need_to_sync"_s, true}}),
                  {},
                  [](ProviderContainer &c) {
                      const auto answer = c.read(collectionConversationsSocketCheckResultProvider);
                      ASSERT_TRUE(answer.has_value());
                      // The collection id is stored with the answer, so a reader can tell whether
                      // it is about the collection it shows.
                      EXPECT_EQ(answer->collectionId, u"k2"_s);
                      EXPECT_EQ(answer->gen, 1u);
                  }},
        RouteCase{"conversations_check_without_collection",
                  u"client-collection-conversations-check"_s,
                  obj({{u"need_to_sync"_s, true}}),
                  {},
                  [](ProviderContainer &c) {
                      // Unlike the list check, this one is about a single collection; without its
                      // id the answer is dropped.
                      EXPECT_FALSE(
                          c.read(collectionConversationsSocketCheckResultProvider).has_value());
                  }}),
    test::CaseName{});

// Deleting the selected "s1" asks both providers to remove it, clears the selection and opens a
// new chat on "p2". The id 8 is not selected, so only the removals remain. An answer without a
// role is taken as "assistant". Content decides the path: with it the message is applied directly,
// without it by its ids. A payload that is an array is dropped.
INSTANTIATE_TEST_SUITE_P(
    AssistantChats, RouterTable,
    ::testing::Values(
        RouteCase{"new_session",
                  u"NewLLMChatSession"_s,
                  obj({{u"id"_s, u"s9"_s}, {u"provider"_s, u"claude"_s}}),
                  {u"addSession(claude,s9)"_s}},
        RouteCase{
            "new_session_without_provider", u"NewLLMChatSession"_s, obj({{u"id"_s, u"s9"_s}}), {}},
        RouteCase{"delete_selected_session",
                  u"DeleteLLMChatSession"_s,
                  obj({{u"id"_s, u"s1"_s}}),
                  {u"removeSession(chatgpt,s1)"_s, u"removeSession(claude,s1)"_s,
                   u"clearSelectedSession"_s, u"startNewChat(p2)"_s}},
        RouteCase{"delete_numeric_id",
                  u"DeleteLLMChatSession"_s,
                  obj({{u"id"_s, 8}}),
                  {u"removeSession(chatgpt,8)"_s, u"removeSession(claude,8)"_s}},
        RouteCase{
            "quota", u"GemProviderQuotaUpdated"_s, QJsonObject(), {u"invalidateBotBehavior"_s}},
        RouteCase{"answer_with_content",
                  u"NewLLMAskAnswer"_s,
                  obj({{u"id"_s, u"m1"_s}, {u"session_id"_s, u"s5"_s}, {u"content"_s, u"hi"_s}}),
                  {u"applyMessage(p2,m1,assistant,hi)"_s}},
        RouteCase{
            "question_without_content",
            u"NewLLMAskQuestion"_s,
            obj({{u"message_id"_s, u"m2"_s}, {u"session_id"_s, u"s5"_s}, {u"role"_s, u"user"_s}}),
            {u"applyById(p2,m2,user,s5)"_s}},
        RouteCase{"answer_for_a_session_nobody_shows",
                  u"NewLLMAskAnswer"_s,
                  obj({{u"message_id"_s, u"m3"_s}, {u"session_id"_s, u"zz"_s}}),
                  {}},
        RouteCase{"ask_not_a_map", u"NewLLMAskAnswer"_s, QJsonArray{1, 2}, {}},
        RouteCase{"history_check_is_ignored",
                  u"client-llm-chat-history-check"_s,
                  obj({{u"need_to_sync"_s, true}}),
                  {}}),
    test::CaseName{});

TEST_F(RouterFixture, EqualCheckAnswersAreDistinctGenerations)
{
    // The two payloads are identical, so only the generation, 1 and then 2, tells the second
    // answer from the first.
    const QJsonObject answer{{u"need_to_sync"_s, true}};
    push(u"client-collection-check"_s, answer);
    push(u"client-collection-check"_s, answer);
    EXPECT_EQ(m_container->read(collectionSocketCheckResultProvider)->gen, 2u);
}

TEST_F(RouterFixture, AConversationAnswerGoesToThePendingListAndClearsIt)
{
    const ConversationListKey chat{test::kSessionCompany, ConversationListType::Chat};
    // Set by hand in place of a coordinator's check, so the router's side can be tested alone.
    m_container->read(pendingConversationCheckKeyProvider.notifier()).setState(chat);
    push(u"client-conversation-check"_s, QJsonObject{{u"need_to_sync"_s, false}});
    // The answer names no list itself and takes the key of the one that was waiting.
    EXPECT_EQ(m_container->read(conversationSocketCheckResultProvider)->key, chat);
    // Cleared with the first answer; otherwise a later, unrelated one would be put down to the
    // chat list too.
    EXPECT_FALSE(m_container->read(pendingConversationCheckKeyProvider).has_value());

    // An answer without its own slug belongs to the pending message check.
    m_container->read(pendingMessageCheckSlugProvider.notifier()).setState(u"room"_s);
    push(u"client-message-check"_s, QJsonObject{{u"need_to_sync"_s, true}});
    EXPECT_EQ(m_container->read(messageSocketCheckResultProvider)->slug, u"room"_s);
    EXPECT_FALSE(m_container->read(pendingMessageCheckSlugProvider).has_value());
}

TEST_F(RouterFixture, AFailingHandlerDoesNotStopTheOthers)
{
    test::LogCapture logs;
    int alsoBound = 0;
    // Bound after the router, so it runs behind it for the same event. Its handler refers to a
    // local counter and has to be disposed of before the test returns.
    ReverbChannelSubscription extra = reverb().bindOnly(
        kRoutedUserChannel,
        {{u"client-message-check"_s, SocketHandler([&](const QJsonValue &) { ++alsoBound; })}});
    // A value of the wrong type fails the router's handler; the dispatcher
    // logs it and the handler bound after it still runs.
    push(u"client-message-check"_s,
         QJsonObject{{u"slug"_s, u"s"_s}, {u"need_to_sync"_s, u"soon"_s}});
    EXPECT_EQ(alsoBound, 1);
    // The handler failed before it stored anything, so no half-read answer is left behind.
    EXPECT_FALSE(m_container->read(messageSocketCheckResultProvider).has_value());
    // Bad payloads are dropped and the next event is handled as usual.
    push(u"NewConversation"_s, u"not json"_s);
    // An array where an object belongs. Neither this nor the text payload before it may add a
    // call.
    push(u"ConversationDeleted"_s, QJsonArray{1});
    push(u"ConversationDeleted"_s, QJsonObject{{u"slug"_s, u"s"_s}});
    // Exactly one set of removals: the well-formed event was handled and the bad ones left no
    // trace. It also shows that a deletion accepts "slug".
    EXPECT_EQ(m_targets->calls, kRemovedEverywhere);
    extra.dispose(false);
}

// The secret test of socket traffic: payloads and frames carry the users'
// records, and no log line may show an address or a phone from them.
TEST_F(RouterFixture, LogsNeverShowAnAddressOrAPhoneFromTheTraffic)
{
    const QString email = u"khin@example.test"_s;
    const QString phone = u"9987654321"_s;
    // Nested into the payloads below, so the values are also looked for when they sit deeper than
    // the top level.
    const QJsonObject member{
        {u"id"_s, 42}, {u"name"_s, u"Khin"_s}, {u"email"_s, email}, {u"phone"_s, phone}};
    // Has to exist before the first push, or the lines written for it would be missed.
    test::LogCapture logs;
    for (const QString &event :
         {u"ConversationDeleted"_s, u"ConversationArchived"_s, u"ConversationUnarchived"_s,
          u"ConversationMemberBanned"_s, u"ConversationMemberUnbanned"_s}) {
        push(event, obj({{u"id"_s, 3}, {u"slug"_s, u"s"_s}, {u"member"_s, member}}));
    }
    // The address stands in the name as well, a field that does not look sensitive by its key.
    push(u"NewCompany"_s, obj({{u"id"_s, u"c9"_s}, {u"name"_s, email}, {u"owner"_s, member}}));
    push(u"NewConversation"_s,
         obj({{u"data"_s,
               obj({{u"id"_s, 5}, {u"slug"_s, u"n"_s}, {u"members"_s, QJsonArray{member}}})}}));
    // Raw frames bypass the channel and are addressed to one connection, so they need its id.
    const QString socketId = reverb().socketId().value_or(QString());
    // Cut off in the middle of the string, so it cannot be parsed. The address sits in the broken
    // part, where an error line quoting the frame would show it.
    m_service.pusher().sendRaw(socketId, u"{\"event\": \"broken\", \"who\": \""_s + email);
    // A well-formed error frame with the phone in its message, for the path that reports errors
    // from the server.
    m_service.pusher().sendRaw(
        socketId, u"{\"event\":\"pusher:error\",\"data\":{\"code\":4009,\"message\":\""_s + phone +
                      u"\"}}"_s);
    // The raw frames have no marker of their own; this push returns after they have been handled,
    // so their log lines are in.
    push(u"Marker"_s, QJsonObject());
    // Guards the next check: with nothing captured, the search for the address and the phone would
    // pass without proving anything.
    ASSERT_TRUE(logs.contains(u"ConversationDeleted received"_s));
    // Compares the lines themselves instead of a count, so a failure prints the offending ones.
    EXPECT_EQ(logs.linesWithAny({email, phone}), QStringList());
}

TEST_F(RouterFixture, ADisposedRouterDeliversNothing)
{
    // Takes down the one router only; the connection, the channel and the marker stay as they are.
    m_container->invalidate(conversationListSocketProvider(test::kSessionUser));
    push(u"ConversationDeleted"_s, QJsonObject{{u"slug"_s, u"s"_s}});
    // Goes to a router that is still running, which shows that the silence after the deletion
    // comes from the disposal and not from a dead channel.
    push(u"UserProfileUpdated"_s, QJsonObject());
    EXPECT_EQ(m_targets->calls, QStringList{u"invalidateProfile"_s});
}

TEST_F(RouterFixture, ARoleRefreshEndingAfterTheContainerWentChangesNothing)
{
    // Closes the gate before the push, so the refetch begins but cannot end. The promise is
    // started before its future is used.
    m_targets->roleGate.emplace();
    m_targets->roleGate->start();
    push(u"RolePermissionUpdated"_s, QJsonObject());
    // The handler is now suspended in the refetch: the first call is recorded and the role update
    // is still to come.
    EXPECT_EQ(m_targets->calls, QStringList{u"refetchRole"_s});
    // The recorder is owned by the fixture as well, so the gate and the call list live on after
    // this.
    m_container->dispose();
    m_targets->roleGate->addResult(SocketRole{u"admin"_s, u"owner"_s, {}});
    m_targets->roleGate->finish();
    // The waiting coroutine resumes through the event loop. The second turn picks up what the
    // first one may have posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // No "updateRole(admin)" follows, although the role did arrive.
    EXPECT_EQ(m_targets->calls, QStringList{u"refetchRole"_s});
}

TEST_F(RouterFixture, NoteAndMinuteListsRecheckAfterAReconnection)
{
    m_service.pusher().dropAllConnections();
    // The client has to notice the loss before the clock moves, as the reconnect delay only starts
    // then.
    ASSERT_TRUE(waitUntil([&] { return !reverb().isConnected(); }));
    m_clock.advance(3s); // the first reconnect delay
    ASSERT_TRUE(waitUntil([&] { return reverb().isConnected(); }));
    // Looks for single calls and not for the whole list, because a reconnection may make other
    // routers call as well and their order is not the point.
    EXPECT_TRUE(m_targets->calls.contains(u"recheckNotes"_s));
    EXPECT_TRUE(m_targets->calls.contains(u"recheckMinutes"_s));
    // No screen shows the collection list: it is not reloaded (nor created).
    EXPECT_FALSE(m_targets->calls.contains(u"refreshList"_s));
}

// A plain function of two flags and two instants, so it needs neither a session nor a clock.
TEST(OpenChatRefresh, IsSpacedByTheRoomsState)
{
    // The date itself does not matter; only the distance from this instant is tested.
    const Instant start = Instant::fromMicros(1'700'000'000'000'000);
    EXPECT_TRUE(shouldBumpOpenChatRefresh(false, std::nullopt, false, start));
    // With both flags set, a refresh is refused even though none has happened before.
    EXPECT_FALSE(shouldBumpOpenChatRefresh(true, std::nullopt, true, start));
    // With the first flag false, two seconds after the last refresh is too soon and four is
    // enough, so the limit lies between them.
    EXPECT_FALSE(shouldBumpOpenChatRefresh(false, start, false, start + 2s));
    EXPECT_TRUE(shouldBumpOpenChatRefresh(false, start, false, start + 4s));
    // With the first flag true the spacing is much wider and the limit is included: 59 seconds is
    // too soon and exactly 60 is enough.
    EXPECT_FALSE(shouldBumpOpenChatRefresh(true, start, false, start + 59s));
    EXPECT_TRUE(shouldBumpOpenChatRefresh(true, start, false, start + 60s));
}

} // namespace
} // namespace tavrin
