#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "core/socket/session_socket_fixture.h"
#include "fake_service/ai_assistant_routes.h"
#include "features/ai_assistant/data/ai_assistant_data_providers.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// The built-in assistant's conversation "ask-1" over the fake service (REST,
/// answer streams and the presence channel) and a real SQLite file, on the
/// fixture's clock.
class AskConversationFixture : public SessionSocketFixture {
protected:
    static inline const QString kSlug = QStringLiteral("ask-1");

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.path();
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        SessionSocketFixture::SetUp();
        installAiAssistantRoutes(m_service, m_store);
    }

    void TearDown() override
    {
        // A read queued behind the cache writes started without waiting ends after them.
        (void)cachedIds();
        SessionSocketFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        return {appDatabaseProvider.overrideWithValue(m_db.get()),
                ai_assistant::aiChatUserIdProvider.overrideWithValue(
                    std::optional<QString>(kSessionUser)),
                ai_assistant::askMessageRepositoryProvider.overrideWith(
                    [this](Ref &ref) -> std::shared_ptr<ai_assistant::AskMessageRepository> {
                        return ai_assistant::makeAskMessageRepository(
                            m_api, m_db->cachedMessagesDao(), ref.clock());
                    })};
    }

    ai_assistant::MessageNotifier &notifier()
    {
        return m_container->read(ai_assistant::messageListProvider(kSlug).notifier());
    }
    const ai_assistant::MessageState &state()
    {
        return m_container->read(ai_assistant::messageListProvider(kSlug));
    }
    ai_assistant::AskMessageRepository &repository()
    {
        return *m_container->read(ai_assistant::askMessageRepositoryProvider);
    }

    /// Until the first load has settled.
    void waitLoaded()
    {
        ASSERT_TRUE(waitUntil([&] { return state().hasLoadedOnce && !state().isLoading; }));
    }

    QStringList shownIds()
    {
        QStringList ids;
        for (const ai_assistant::ChatMessage &m : state().messages)
            ids.append(m.id);
        return ids;
    }

    /// The ids in the device's window, newest first.
    QStringList cachedIds()
    {
        QStringList ids;
        for (const ai_assistant::ChatMessage &m : runTask(repository().getCachedMessages(kSlug)))
            ids.append(m.id);
        return ids;
    }

    /// The assistant's message `n` of the service, n seconds after a fixed start.
    static QJsonObject serviceMessage(int n, const QString &text = {})
    {
        const QString at = Instant::fromSecs(1'700'000'000 + n).toIsoString();
        return fakeAskMessage(QString::number(n), kSlug,
                              text.isEmpty() ? QStringLiteral("answer %1").arg(n) : text, at);
    }

    /// Writes service messages into the device's window as a page would.
    void cache(const QList<QJsonObject> &objects)
    {
        QList<ai_assistant::ChatMessage> messages;
        for (const QJsonObject &object : objects)
            messages.append(*ai_assistant::ChatMessage::fromJson(
                                 QJsonDocument(object).toJson(QJsonDocument::Compact))
                                 .data());
        runTask(repository().cacheMessages(messages, kSlug));
    }

    FakeStream *waitForAnswerStream(int count)
    {
        EXPECT_TRUE(waitUntil([&] { return m_store->askStreams.size() == count; }));
        return m_store->askStreams.size() == count ? m_store->lastAskStream() : nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    std::shared_ptr<FakeAiAssistantStore> m_store = std::make_shared<FakeAiAssistantStore>();
};

} // namespace tavrin::test
