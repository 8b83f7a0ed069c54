#pragma once

#include "fake_service/chat_routes.h"
#include "fake_service/fake_answer.h"
#include "fake_service/fake_service.h"
#include "fake_service/fake_stream.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace tavrin::test {

/// The assistant's answer streams. Each question to "/message/ask" or
/// "/llm/ask" takes the next scripted answer of its road when there is one
/// (a raw body cut or stalled where a test wants), and otherwise opens a live
/// stream the test writes event by event.
class FakeAiAssistantStore final {
public:
    std::deque<FakeAnswer> scriptedAskAnswers;
    std::deque<FakeAnswer> scriptedLlmAnswers;

    /// The live streams opened so far, in order of the questions.
    QList<std::shared_ptr<FakeStream>> askStreams;
    QList<std::shared_ptr<FakeStream>> llmStreams;
    /// The bodies of the questions as they were posted.
    QList<QJsonObject> askBodies;
    QList<QJsonObject> llmBodies;

    /// The conversation's messages by slug, oldest first, as the list serves
    /// them (newest first, 30 a page unless "per_page" says otherwise).
    QHash<QString, QList<QJsonObject>> messages;
    /// Bodies of "/message/{id}/see-more" by id; absent: the message as listed.
    QHash<QString, QJsonObject> fullBodies;
    /// What "/message/check" answers (inside "data").
    QJsonObject checkAnswer{{QStringLiteral("reset"), false}};
    /// The sync pages, served in order; then an empty last page.
    std::deque<QJsonObject> syncPages;
    /// The personal conversation "/conversation/create/ask" answers (status 201).
    QJsonObject personalConversation{{QStringLiteral("id"), QStringLiteral("c-ask")},
                                     {QStringLiteral("name"), QStringLiteral("Personal Chat Room")},
                                     {QStringLiteral("slug"), QStringLiteral("ask-1")}};
    /// The bodies of the create requests.
    QList<QJsonObject> createBodies;
    /// The bodies of "/conversation/{slug}/messages/clear-by-time" and
    /// "/conversation/{slug}/retention", with the slug under "slug". A clear
    /// removes the conversation's messages created from "from" to "to"
    /// (a time without a zone is read as UTC, the service's zone).
    QList<QJsonObject> clearBodies;
    QList<QJsonObject> retentionBodies;
    /// The scan areas of "/message/ask-types", inside "data".
    QJsonArray askTypes;
    /// Answers that replace a route's next answer, by "METHOD /path pattern".
    QHash<QString, std::deque<FakeAnswer>> scripted;

    // Provider chats
    /// Each provider key's sessions in the order the list serves them.
    QHash<QString, QList<QJsonObject>> llmSessions;
    /// Each session's messages, oldest first: its detail's "messages".
    QHash<QString, QList<QJsonObject>> llmMessages;
    /// What "/llm/chat-histories/check" answers (inside "data").
    QJsonObject llmSessionsCheck{{QStringLiteral("need_to_sync"), false}};
    /// What "/llm/chat-histories/{session}/check" answers (inside "data").
    QJsonObject llmMessagesCheck{{QStringLiteral("need_to_sync"), false}};
    /// The message sync pages, served in order; then an empty last page.
    std::deque<QJsonObject> llmSyncPages;

    /// For a person clicking through (the dev service): a question without a
    /// scripted answer gets a canned Markdown answer, chosen by a word of the
    /// question (see cannedAnswerFor), typed in pieces of 20 to 80 bytes every
    /// 20 to 60 ms; the question and the answer join the conversation's or the
    /// session's messages, and a new provider chat becomes a listed session.
    bool cannedAnswers = false;
    /// The provider key of each configuration id, for new sessions' lists.
    QHash<QString, QString> llmProviderOfConfig;
    /// Numbers the canned answers' ids and varies their pacing.
    int cannedCount = 0;
    /// Where a canned answer's question and answer go when the conversation's
    /// reads are another store's (AskReads::Shared): it gives the message as
    /// stored, with its id. Unset: into `messages`.
    std::function<QJsonObject(const QString &slug, QJsonObject message)> onAskMessage;

    /// The newest live stream of a road, or null.
    [[nodiscard]] FakeStream *lastAskStream() const;
    [[nodiscard]] FakeStream *lastLlmStream() const;
};

/// An event-stream body served whole with its length, for answers cut or
/// stalled at a byte offset.
[[nodiscard]] FakeResponse fakeEventStreamBody(QByteArray bytes, int status = 200);

/// One server-sent event as the service frames it: "event:", one "data:" line
/// per line of data, an empty line.
[[nodiscard]] QByteArray fakeSseEvent(const QString &event, const QJsonObject &data);

/// A service message object of the assistant's conversation.
[[nodiscard]] QJsonObject fakeAskMessage(const QString &id, const QString &slug,
                                         const QString &text, const QString &createdAt,
                                         const QString &userSender = {});

/// A provider chat session as the service lists it.
[[nodiscard]] QJsonObject fakeLlmSession(const QString &id, const QString &provider,
                                         const QString &configId, const QString &title,
                                         const QString &updatedAt);

/// A provider chat message; `role` "user" or "assistant".
[[nodiscard]] QJsonObject fakeLlmMessage(const QString &id, const QString &sessionId,
                                         const QString &role, const QString &content,
                                         const QString &createdAt);

/// The events of one provider answer: meta (naming the session and the
/// question's id), `text` as deltas of `pieceBytes` (cut at byte offsets, so
/// a piece may end inside a UTF-8 sequence), then done with the stored answer.
[[nodiscard]] QByteArray fakeLlmAnswerEvents(const QString &sessionId, const QString &title,
                                             const QString &questionId, const QString &answerId,
                                             const QString &text, const QString &createdAt);

/// A canned answer: its Markdown text and the files it carries (JSON
/// attachment objects); `messageType` "text", "image" or "audio".
struct FakeCannedAnswer {
    QString text;
    QJsonArray attachments;
    QString messageType = QStringLiteral("text");
};

/// The answer the dev service gives to `question`, by its first word that
/// names one: "tasks", "html", "page" (an answer that looks like HTML),
/// "image", "voice", "table", "code"; anything else gets the showcase (code
/// blocks in several languages, a table and Burmese text).
[[nodiscard]] FakeCannedAnswer cannedAnswerFor(const QString &question);

/// The dev service's provider chats: canned answers and session histories
/// for each provider of `providerOfConfig` (configuration id → key), in key
/// order: the first has 45 sessions (two pages), one of them 300 messages
/// long; the others a handful.
void seedDevProviderChats(FakeAiAssistantStore &store,
                          const QHash<QString, QString> &providerOfConfig, const QDateTime &now);
/// The dev service's built-in assistant: canned answers, and the personal
/// conversation with a few exchanges kept in the chat's model (which serves
/// its reads, see AskReads::Shared), out of every conversation list.
void seedDevAskConversation(FakeAiAssistantStore &store, std::shared_ptr<FakeChatModel> chat,
                            const QString &userId, const QString &companyId, const QDateTime &now);

/// Whether the built-in assistant's reads ("/message/list", "/check", "/sync"
/// and "/message/{id}") are this store's, or the chat routes' (the dev
/// service, whose chat routes serve those paths for every conversation).
enum class AskReads : quint8 { Own, Shared };

/// The built-in assistant's routes: POST "/message/ask", the reads (see
/// AskReads), GET "/message/{id}/see-more", POST "/conversation/create/ask",
/// GET "/message/ask-types" and the two cleanups.
void installAskRoutes(FakeService &service, std::shared_ptr<FakeAiAssistantStore> store,
                      AskReads reads = AskReads::Own);
/// The provider chats' routes: POST "/llm/ask", GET "/llm/chat-histories"
/// (with "/check"), "/llm/chat-histories/{session}" (with "/check" and
/// "/sync"), "/llm/chat-messages/{message}", DELETE
/// "/llm/delete-session/{session}" and "/llm/sessions/by-provider".
void installLlmRoutes(FakeService &service, std::shared_ptr<FakeAiAssistantStore> store);

/// Both: installAskRoutes with its own reads, and installLlmRoutes.
void installAiAssistantRoutes(FakeService &service, std::shared_ptr<FakeAiAssistantStore> store);

} // namespace tavrin::test
