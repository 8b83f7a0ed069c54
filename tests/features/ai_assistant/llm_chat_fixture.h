/*
 * Sets up the chat tests and gives them short ways to reach the repository, the notifier and its
 * state. SetUp opens a database in a temporary folder, and extraOverrides puts it and a repository
 * built on it into the provider container. The helpers then go through that container, so a test
 * and the notifier share one repository, one cache and one clock. Time moves when a test advances
 * m_clock, which is how the typewriter and the timeouts are driven.
 */
#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/socket/session_socket_fixture.h"
#include "fake_service/ai_assistant_routes.h"
#include "features/ai_assistant/data/ai_assistant_data_providers.h"
#include "features/ai_assistant/data/llm_message_mapper.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// The chats with outside providers over the fake service (REST and answer
/// streams over loopback) and a real SQLite file, on the fixture's clock.
class LlmChatFixture : public SessionSocketFixture {
protected:
    static inline const QString kConfig = QStringLiteral("cfg-7");
    static inline const QString kProvider = QStringLiteral("chatgpt");

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.path();
        // Has to exist before the base SetUp, because extraOverrides hands out m_db.get() for the
        // container.
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        SessionSocketFixture::SetUp();
        installAiAssistantRoutes(m_service, m_store);
    }

    void TearDown() override
    {
        // Cache writes started without waiting end before the database goes.
        (void)runTask(repository().getCachedMessages(u"-"_qs));
        SessionSocketFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        // The container gets a plain pointer to the database; m_db keeps the ownership and has to
        // outlive every use of it.
        return {appDatabaseProvider.overrideWithValue(m_db.get()),
                ai_assistant::aiChatUserIdProvider.overrideWithValue(
                    std::optional<QString>(kSessionUser)),
                ai_assistant::llmRepositoryProvider.overrideWith(
                    [this](Ref &ref) -> std::shared_ptr<ai_assistant::LlmRepository> {
                        return ai_assistant::makeLlmRepository(m_api, m_db->cachedLlmSessionsDao(),
                                                               m_db->cachedLlmMessagesDao(),
                                                               ref.clock());
                    })};
    }

    ai_assistant::LlmRepository &repository()
    {
        // The reference does not share ownership with the provider's shared_ptr, so use it at once
        // and do not store it.
        return *m_container->read(ai_assistant::llmRepositoryProvider);
    }
    ai_assistant::LlmMessageNotifier &chat()
    {
        return m_container->read(ai_assistant::llmMessageListProvider(kConfig).notifier());
    }
    const ai_assistant::LlmMessageState &chatState()
    {
        // Reads the container on each call, so a wait has to call it inside its lambda to see
        // later states.
        return m_container->read(ai_assistant::llmMessageListProvider(kConfig));
    }

    QStringList shownIds()
    {
        QStringList ids;
        for (const ai_assistant::ChatMessage &m : chatState().messages)
            ids.append(m.id);
        return ids;
    }

    /// The session's cached ids, newest first.
    QStringList cachedIds(const QString &sessionId)
    {
        QStringList ids;
        for (const ai_assistant::ChatMessage &m :
             runTask(repository().getCachedMessages(sessionId)))
            ids.append(m.id);
        return ids;
    }

    /// Message `n` of a session, n seconds after a fixed start; odd: the
    /// user's question, even: an answer.
    static QJsonObject serviceMessage(const QString &sessionId, int n)
    {
        // `n` is also the id: message 12 has id "12", the text "text 12" and the role assistant,
        // as 12 is even.
        return fakeLlmMessage(QString::number(n), sessionId, n % 2 ? u"user"_qs : u"assistant"_qs,
                              QStringLiteral("text %1").arg(n), instantText(n));
    }
    static QString instantText(int n) { return Instant::fromSecs(1'700'000'000 + n).toIsoString(); }

    static ai_assistant::ChatMessage messageOf(const QJsonObject &object)
    {
        // Kept in a local so that the tree outlives the mapper's work on its root. Neither the
        // tree nor the mapped result is checked, so the object must be a readable message.
        const std::optional<JsonTree> tree =
            JsonTree::parse(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return *ai_assistant::LlmMessageMapper::toChatMessage(tree->root(), std::nullopt,
                                                              Instant::fromSecs(0))
                    .data();
    }

    /// Writes the service's messages into the session's cache as a load would.
    void cacheMessages(const QString &sessionId, const QList<QJsonObject> &objects)
    {
        QList<ai_assistant::ChatMessage> messages;
        for (const QJsonObject &object : objects)
            messages.append(messageOf(object));
        // Waits for the write, so a read that follows finds the rows.
        runTask(repository().cacheMessages(messages, sessionId));
    }

    // Waits for exactly `count` streams since the test began, not for that many new ones. On a
    // timeout it records a failure and returns null, so check the pointer before writing to it.
    FakeStream *waitForLlmStream(qsizetype count)
    {
        EXPECT_TRUE(waitUntil([&] { return m_store->llmStreams.size() == count; }));
        return m_store->llmStreams.size() == count ? m_store->lastLlmStream() : nullptr;
    }

    /// Runs the typewriter's clock until the answer is complete (or ended).
    bool typeOut()
    {
        // Each poll moves the clock by 33 ms, one tick of the typewriter, before it looks at the
        // state.
        return waitUntil([&] {
            m_clock.advance(std::chrono::milliseconds(33));
            return !chatState().isSending;
        });
    }

    // Declared before m_db: members are destroyed in reverse order, so the database closes while
    // its folder still exists.
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    std::shared_ptr<FakeAiAssistantStore> m_store = std::make_shared<FakeAiAssistantStore>();
};

} // namespace tavrin::test
