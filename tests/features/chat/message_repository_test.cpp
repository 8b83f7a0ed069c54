#include "base_repositories/local_persistence/database_test_support.h"
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "fake_service/chat_routes.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/json_tree.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

/// The message repository over the fake service on loopback and a real
/// database file, without a socket.
class MessageRepositoryLayer : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        installChatRoutes(service, model);
        model->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, u"room-1"_s}},
                               {u"u1"_s});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        local = std::make_shared<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, clock);
        members = std::make_shared<MentionableUsersLocalDataSource>(
            m_db.db().cachedMentionableUsersDao(), *m_prefs);
        repository = std::make_unique<MessageRepositoryImpl>(
            std::make_shared<MessageRemoteDataSource>(*api, clock, random), local, members, nullptr,
            clock);
    }

    ChatMessage send(const QString &text, const QString &clientId)
    {
        MessageRepository::SendRequest request;
        request.slug = u"room-1"_s;
        request.message = text;
        request.clientId = clientId;
        const auto sent = runTask(repository->sendMessage(request));
        EXPECT_TRUE(sent.isSuccess()) << sent.error().value_or(QString()).toStdString();
        return sent.data() ? *sent.data() : ChatMessage{};
    }

    QStringList cachedIds()
    {
        QStringList ids;
        for (const ChatMessage &message :
             runTask(repository->getCachedMessages(u"room-1"_s, 50, u"u1"_s, std::nullopt)))
            ids.append(message.id);
        return ids;
    }

    std::shared_ptr<FakeChatModel> model = std::make_shared<FakeChatModel>();
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageLocalDataSource> local;
    std::shared_ptr<MentionableUsersLocalDataSource> members;
    std::unique_ptr<MessageRepositoryImpl> repository;
};

struct WriteThroughCase {
    const char *name;
    MessageRepository::HistoryQuery query;
    bool cached;
};

class MessagePageWriteThrough
    : public MessageRepositoryLayer
    , public ::testing::WithParamInterface<WriteThroughCase> {};

// The cache holds the conversation's newest messages; a jump, a search or an
// older page written there would read later as the newest history.
TEST_P(MessagePageWriteThrough, CachesOnlyThePlainNewestPage)
{
    const ChatMessage sent = send(u"hello"_s, u"temp_1"_s);
    const auto page = runTask(repository->getMessageList(GetParam().query));
    ASSERT_TRUE(page.isSuccess()) << page.error().value_or(QString()).toStdString();
    EXPECT_EQ(cachedIds(), GetParam().cached ? QStringList{sent.id} : QStringList{});
}

MessageRepository::HistoryQuery roomHistory()
{
    MessageRepository::HistoryQuery query;
    query.slug = u"room-1"_s;
    return query;
}

MessageRepository::HistoryQuery withChange(void (*change)(MessageRepository::HistoryQuery &))
{
    MessageRepository::HistoryQuery query = roomHistory();
    change(query);
    return query;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MessagePageWriteThrough,
    ::testing::Values(
        WriteThroughCase{"newest_page", roomHistory(), true},
        WriteThroughCase{"first_page_named", withChange([](auto &q) { q.page = 1; }), true},
        WriteThroughCase{"older_page", withChange([](auto &q) { q.page = 2; }), false},
        WriteThroughCase{"jump_to_a_message", withChange([](auto &q) { q.around = u"1"_s; }),
                         false},
        WriteThroughCase{"media_filter", withChange([](auto &q) { q.type = {u"image"_s}; }),
                         false}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MessageRepositoryLayer, ResendWithTheSameClientIdMakesOneMessageHydratedFromTheDirectory)
{
    const std::optional<JsonTree> tree =
        JsonTree::parse(R"([{"id":"u1","name":"Aye Aye","profile":"https://p/u1.png"}])");
    QList<MentionableUserModel> directory;
    for (const JsonNode &node : tree->root().children())
        directory.append(*MentionableUserModel::fromJson(node).data());
    ASSERT_TRUE(
        runTask(members->replaceAllForSlug(clock.now(), std::nullopt, u"room-1"_s, directory)));

    const ChatMessage first = send(u"hello"_s, u"temp_7"_s);
    const ChatMessage again = send(u"hello"_s, u"temp_7"_s);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(model->messages(u"room-1"_s).size(), 1);
    // The service's name stays; the picture it left out comes from the directory.
    EXPECT_EQ(first.senderName, model->messages(u"room-1"_s).first().value(u"sender"_s).toString());
    EXPECT_EQ(first.senderAvatar, std::optional<QString>(u"https://p/u1.png"_s));
    EXPECT_EQ(runTask(repository->resolveMember(u"room-1"_s, u"u1"_s))->name, u"Aye Aye"_s);
    EXPECT_FALSE(runTask(repository->resolveMember(u"room-1"_s, u"u9"_s)).has_value());
}

TEST_F(MessageRepositoryLayer, WithoutASocketTheWhispersFailAndTheSeenReceiptTakesHttp)
{
    for (const auto &whisper :
         {runTask(repository->sendMessageCheck(u"2026-12-01T00:00:00Z"_s, u"room-1"_s, u"u1"_s)),
          runTask(repository->sendPinnedListCheck(u"room-1"_s, std::nullopt, u"u1"_s)),
          runTask(repository->sendMentionableUsersCheck(u"room-1"_s, std::nullopt, u"u1"_s)),
          runTask(repository->sendMessageCheck(std::nullopt, u"room-1"_s, QString()))})
        EXPECT_TRUE(whisper.isFailure());

    const ChatMessage sent = send(u"hello"_s, u"temp_2"_s);
    const auto seen =
        runTask(repository->seenMessage(sent.id, u"u1"_s, sent.createdAt, u"room-1"_s));
    ASSERT_TRUE(seen.isSuccess()) << seen.error().value_or(QString()).toStdString();
    EXPECT_TRUE(service.lastRequest("POST", u"/message/seen/"_s + sent.id).has_value());
    EXPECT_EQ(repository->pendingSeenAcks(), 0);

    // A receipt the service refuses is a failure, never a silent success.
    const auto unknown =
        runTask(repository->seenMessage(u"999999"_s, u"u1"_s, sent.createdAt, u"room-1"_s));
    EXPECT_TRUE(unknown.isFailure());
}

TEST_F(MessageRepositoryLayer, RequestsNotMadeYetFailInsteadOfAnsweringEmpty)
{
    EXPECT_TRUE(runTask(repository->getPinnedMessages(1, u"room-1"_s)).isFailure());
    EXPECT_TRUE(runTask(repository->getComments(u"1"_s)).isFailure());
    EXPECT_TRUE(runTask(repository->getMentionableUsers(u"room-1"_s)).isFailure());
}

} // namespace
} // namespace tavrin::test
