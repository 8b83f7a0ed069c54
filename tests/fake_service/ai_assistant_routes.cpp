/*
 * Plays the assistant's HTTP service from memory for tests and development runs, covering both the
 * built-in assistant and the chats of outside providers. The routes share one store: they record
 * request bodies in it, take scripted answers from it first, and otherwise answer from its
 * messages and sessions. A question gets a scripted answer, a canned one chosen by keyword and
 * streamed in small pieces, or an open stream that the test writes itself. Canned exchanges are
 * stored before streaming starts, so later reads find them. The seeding functions fill the store
 * and turn canned answers on.
 */
#include "fake_service/ai_assistant_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

/// Writes an answer's bytes in pieces of 20 to 80 bytes every 20 to 60 ms,
/// as a provider streams; gone once the answer is out or the client left.
class PacedAnswer final : public QObject {
public:
    // The parent owns this object until it deletes itself. The generator is seeded by the caller,
    // so equal seeds give the same piece sizes and pauses with the same standard library.
    PacedAnswer(std::shared_ptr<FakeStream> stream, QByteArray bytes, unsigned seed,
                QObject *parent)
        : QObject(parent)
        , m_stream(std::move(stream))
        , m_bytes(std::move(bytes))
        , m_random(seed)
    {
        // Even the first piece waits for the timer, so nothing is written before the caller has
        // returned the response. Passing this as the context cancels the pending call if the
        // object is destroyed first.
        QTimer::singleShot(std::chrono::milliseconds(pause()), this, [this] { writeNext(); });
    }

private:
    int pause() { return std::uniform_int_distribution<int>(20, 60)(m_random); }

    void writeNext()
    {
        // Checked before each write, since the client may have left during the pause. Returning
        // without a new timer ends the chain.
        if (m_stream->peerClosed() || m_stream->isAborted()) {
            deleteLater();
            return;
        }
        // Pieces are cut by bytes, not by events or characters, so one can end in the middle of an
        // SSE line or of a UTF-8 sequence. A client has to join the bytes before it decodes them.
        const qsizetype piece = std::uniform_int_distribution<int>(20, 80)(m_random);
        m_stream->write(m_bytes.mid(m_at, piece));
        m_at += piece;
        // The position can run past the end, because mid() shortens the last piece but m_at grows
        // by the full size. With 100 bytes and pieces of 60 and 70, the second write holds 40
        // bytes and m_at becomes 130.
        if (m_at >= m_bytes.size()) {
            m_stream->finish();
            deleteLater();
            return;
        }
        QTimer::singleShot(std::chrono::milliseconds(pause()), this, [this] { writeNext(); });
    }

    std::shared_ptr<FakeStream> m_stream;
    QByteArray m_bytes;
    std::mt19937 m_random;
    qsizetype m_at = 0;
};

QString cannedNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

FakeAnswer pacedAnswer(FakeService &service, FakeAiAssistantStore &store,
                       QList<std::shared_ptr<FakeStream>> &streams, QByteArray events)
{
    auto stream = std::make_shared<FakeStream>();
    // The store keeps a reference too, so the stream outlives its writer and tests can still reach
    // it after the answer is out.
    streams.append(stream);
    // The writer is owned by the service and deletes itself when done. The seed is the answer
    // counter, which both callers have already raised, so successive answers are paced differently
    // but repeatably.
    new PacedAnswer(stream, std::move(events), unsigned(store.cannedCount), &service);
    return FakeResponse::sse(stream.get());
}

/// The built-in assistant's canned answer: progress steps, the text, done.
FakeAnswer cannedAskAnswer(FakeService &service, FakeAiAssistantStore &store,
                           const QJsonObject &body)
{
    // Raised before use, so the first exchange has ids ending in q1 and a1. Provider answers use
    // the same counter, so numbers can skip within one conversation.
    const int n = ++store.cannedCount;
    const QString slug = body.value(u"slug"_s).toString();
    const QString question = body.value(u"message"_s).toString();
    const FakeCannedAnswer canned = cannedAnswerFor(question);
    QJsonObject asked =
        fakeAskMessage(u"dev-ask-q%1"_s.arg(n), slug, question, cannedNow(), u"1"_s);
    QJsonObject answer = fakeAskMessage(u"dev-ask-a%1"_s.arg(n), slug, canned.text, cannedNow());
    answer.insert(u"message_type"_s, canned.messageType);
    answer.insert(u"attachments"_s, canned.attachments);
    // The question goes in before the answer, which keeps the conversation oldest first. The loop
    // works through pointers because onAskMessage may return a message with another id, and the
    // events below must carry that one.
    for (QJsonObject *message : {&asked, &answer}) {
        if (store.onAskMessage) {
            // The other store numbers its messages.
            message->remove(u"id"_s);
            *message = store.onAskMessage(slug, *message);
        } else {
            store.messages[slug].append(*message);
        }
    }
    // Built after the loop, since only then is the question's final id known. Both messages are
    // stored by now, even if the client leaves during the stream.
    QByteArray events = fakeSseEvent(
        u"meta"_s, QJsonObject{{u"conversation_id"_s, slug},
                               {u"question_message_id"_s, asked.value(u"id"_s).toString()}});
    const QStringList steps{u"Reading your question"_s, u"Searching your areas"_s,
                            u"Writing the answer"_s};
    // Steps are counted from one, so the client sees 1 of 3, 2 of 3 and 3 of 3 before any text.
    for (qsizetype i = 0; i < steps.size(); ++i)
        events += fakeSseEvent(u"progress"_s, QJsonObject{{u"step"_s, qint64(i + 1)},
                                                          {u"total"_s, qint64(steps.size())},
                                                          {u"message"_s, steps[i]}});
    // Cuts the text every 24 UTF-16 units: 50 units give pieces of 24, 24 and 2. An empty text, as
    // in the voice answer, gives no delta at all, and the client learns of the attachment from the
    // done event.
    for (qsizetype at = 0; at < canned.text.size(); at += 24)
        events += fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, canned.text.mid(at, 24)}});
    events += fakeSseEvent(u"done"_s, QJsonObject{{u"message"_s, answer}});
    return pacedAnswer(service, store, store.askStreams, std::move(events));
}

/// A provider's canned answer: meta naming the session (a new one is
/// listed first), the text in pieces, done with the stored answer.
FakeAnswer cannedLlmAnswer(FakeService &service, FakeAiAssistantStore &store,
                           const QJsonObject &body)
{
    const int n = ++store.cannedCount;
    const QString prompt = body.value(u"prompt"_s).toString();
    const FakeCannedAnswer canned = cannedAnswerFor(prompt);
    QString sessionId = body.value(u"session_id"_s).toString();
    const QString title = prompt.left(40);
    // A missing or empty session id starts a new session. The provider isn't in the request; it's
    // looked up from the configuration id, so the store's map must know that id for the session to
    // be listed under its provider.
    if (sessionId.isEmpty()) {
        sessionId = u"dev-s-new-%1"_s.arg(n);
        const QString config = body.value(u"llm_config_id"_s).toString();
        const QString provider = store.llmProviderOfConfig.value(config);
        // The history route returns sessions in stored order without sorting, so the newest one
        // has to be put at the front.
        store.llmSessions[provider].prepend(
            fakeLlmSession(sessionId, provider, config, title, cannedNow()));
    }
    const QString questionId = u"dev-q-%1"_s.arg(n);
    QJsonObject answer =
        fakeLlmMessage(u"dev-a-%1"_s.arg(n), sessionId, u"assistant"_s, canned.text, cannedNow());
    answer.insert(u"attachments"_s, canned.attachments);
    // Messages are appended oldest first, question before answer, and the history route returns
    // them in that order.
    store.llmMessages[sessionId].append(
        fakeLlmMessage(questionId, sessionId, u"user"_s, prompt, cannedNow()));
    store.llmMessages[sessionId].append(answer);
    QByteArray events = fakeSseEvent(
        u"meta"_s,
        QJsonObject{{u"session"_s, QJsonObject{{u"id"_s, sessionId}, {u"title"_s, title}}},
                    {u"user_message"_s, QJsonObject{{u"id"_s, questionId}}}});
    for (qsizetype at = 0; at < canned.text.size(); at += 16)
        events += fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, canned.text.mid(at, 16)}});
    events += fakeSseEvent(u"done"_s, QJsonObject{{u"message"_s, answer}});
    return pacedAnswer(service, store, store.llmStreams, std::move(events));
}

// Takes scripted answers in the order they were queued. With none left, it opens a stream and
// leaves it unfinished, so the request stays open until the test writes to it and finishes it
// through lastAskStream() or lastLlmStream().
FakeAnswer askAnswerFor(std::deque<FakeAnswer> &scripted,
                        QList<std::shared_ptr<FakeStream>> &streams)
{
    if (!scripted.empty()) {
        FakeAnswer answer = std::move(scripted.front());
        scripted.pop_front();
        return answer;
    }
    auto stream = std::make_shared<FakeStream>();
    streams.append(stream);
    return FakeResponse::sse(stream.get());
}

// The key is the method and the route pattern with its placeholders, such as "GET /message/{id}",
// not the path of the actual request. Each answer is used once. An unknown key and an emptied
// queue both give nullopt, which tells the route to answer from the store.
std::optional<FakeAnswer> takeAskScripted(FakeAiAssistantStore &store, const QString &key)
{
    auto found = store.scripted.find(key);
    if (found == store.scripted.end() || found->empty())
        return std::nullopt;
    FakeAnswer answer = std::move(found->front());
    found->pop_front();
    return answer;
}

// The request carries no slug, so the search goes through all conversations and relies on message
// ids being unique across them.
std::optional<QJsonObject> askMessageById(const FakeAiAssistantStore &store, const QString &id)
{
    for (const QList<QJsonObject> &conversation : store.messages) {
        for (const QJsonObject &message : conversation) {
            if (message.value(u"id"_s).toString() == id)
                return message;
        }
    }
    return std::nullopt;
}

// Wraps a value in the data envelope used by most of the answers here; routes that put meta beside
// data build their object themselves.
QJsonObject askDataOf(const QJsonValue &value)
{
    return QJsonObject{{u"data"_s, value}};
}

std::optional<QJsonObject> llmMessageById(const FakeAiAssistantStore &store, const QString &id)
{
    for (const QList<QJsonObject> &session : store.llmMessages) {
        for (const QJsonObject &message : session) {
            if (message.value(u"id"_s).toString() == id)
                return message;
        }
    }
    return std::nullopt;
}

void installLlmHistoryRoutes(FakeService &service,
                             const std::shared_ptr<FakeAiAssistantStore> &store)
{
    service.route(
        "GET", u"/llm/chat-histories"_s, [store](const FakeRequest &request) -> FakeAnswer {
            if (std::optional<FakeAnswer> answer =
                    takeAskScripted(*store, u"GET /llm/chat-histories"_s))
                return *answer;
            const QList<QJsonObject> all =
                store->llmSessions.value(request.query.queryItemValue(u"provider"_s));
            // A missing or unreadable number parses as 0 and is raised to 1, so a request without
            // per_page gets one row per page.
            const int page = qMax(1, request.query.queryItemValue(u"page"_s).toInt());
            const int perPage = qMax(1, request.query.queryItemValue(u"per_page"_s).toInt());
            QJsonArray rows;
            // Pages count from one. Page 2 with 20 per page starts at index 20 and ends at 39; a
            // page past the end gives no rows rather than an error.
            for (qsizetype i = qsizetype(page - 1) * perPage;
                 i < all.size() && rows.size() < perPage; ++i)
                rows.append(all[i]);
            // Rounds up: 45 sessions at 20 per page give (45 + 19) / 20 = 3. An empty list still
            // reports one page.
            const qsizetype lastPage = qMax<qsizetype>(1, (all.size() + perPage - 1) / perPage);
            return FakeResponse::json(
                QJsonObject{{u"data"_s, rows},
                            {u"meta"_s, QJsonObject{{u"current_page"_s, page},
                                                    {u"last_page"_s, qint64(lastPage)},
                                                    {u"per_page"_s, perPage},
                                                    {u"total"_s, qint64(all.size())}}}});
        });
    // The word "check" would also fit the {session} pattern of the next route, so this literal
    // path is registered ahead of it.
    service.route("GET", u"/llm/chat-histories/check"_s,
                  [store](const FakeRequest &) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"GET /llm/chat-histories/check"_s))
                          return *answer;
                      return FakeResponse::json(askDataOf(store->llmSessionsCheck));
                  });
    service.route("GET", u"/llm/chat-histories/{session}"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"GET /llm/chat-histories/{session}"_s))
                          return *answer;
                      const QString id = request.params.value(u"session"_s);
                      // Tests for the key rather than for messages, so a known session with an
                      // empty list answers normally and only an unknown or deleted one gives not
                      // found.
                      if (!store->llmMessages.contains(id))
                          return FakeResponse::notFound();
                      QJsonArray messages;
                      for (const QJsonObject &message : store->llmMessages.value(id))
                          messages.append(message);
                      return FakeResponse::json(
                          askDataOf(QJsonObject{{u"id"_s, id}, {u"messages"_s, messages}}));
                  });
    service.route("GET", u"/llm/chat-histories/{session}/check"_s,
                  [store](const FakeRequest &) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"GET /llm/chat-histories/{session}/check"_s))
                          return *answer;
                      return FakeResponse::json(askDataOf(store->llmMessagesCheck));
                  });
    service.route(
        "GET", u"/llm/chat-histories/{session}/sync"_s, [store](const FakeRequest &) -> FakeAnswer {
            if (std::optional<FakeAnswer> answer =
                    takeAskScripted(*store, u"GET /llm/chat-histories/{session}/sync"_s))
                return *answer;
            // Queued pages are handed out once each. After the last one, an empty page with
            // has_next set to false tells the client to stop asking.
            if (store->llmSyncPages.empty())
                return FakeResponse::json(
                    askDataOf(QJsonObject{{u"data"_s, QJsonArray{}}, {u"has_next"_s, false}}));
            QJsonObject page = store->llmSyncPages.front();
            store->llmSyncPages.pop_front();
            return FakeResponse::json(askDataOf(page));
        });
    service.route("GET", u"/llm/chat-messages/{message}"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"GET /llm/chat-messages/{message}"_s))
                          return *answer;
                      if (const std::optional<QJsonObject> message =
                              llmMessageById(*store, request.params.value(u"message"_s)))
                          return FakeResponse::json(askDataOf(*message));
                      return FakeResponse::notFound();
                  });
    service.route("DELETE", u"/llm/delete-session/{session}"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"DELETE /llm/delete-session/{session}"_s))
                          return *answer;
                      const QString id = request.params.value(u"session"_s);
                      // The request names only the session, so it's looked for under each
                      // provider. Deleting an unknown session changes nothing and still reports
                      // success.
                      for (QList<QJsonObject> &sessions : store->llmSessions)
                          sessions.removeIf([&](const QJsonObject &s) {
                              return s.value(u"id"_s).toString() == id;
                          });
                      store->llmMessages.remove(id);
                      return FakeResponse::json(QJsonObject{{u"success"_s, true}});
                  });
    service.route("DELETE", u"/llm/sessions/by-provider"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"DELETE /llm/sessions/by-provider"_s))
                          return *answer;
                      const QString provider = request.query.queryItemValue(u"provider"_s);
                      // take() removes the provider's list and returns it, so the ids are still at
                      // hand for removing the messages that belong to them. An unknown provider
                      // gives an empty list and the same success answer.
                      for (const QJsonObject &session : store->llmSessions.take(provider))
                          store->llmMessages.remove(session.value(u"id"_s).toString());
                      return FakeResponse::json(QJsonObject{{u"success"_s, true}});
                  });
}

void installAskReads(FakeService &service, const std::shared_ptr<FakeAiAssistantStore> &store)
{
    service.route("GET", u"/message/list"_s, [store](const FakeRequest &request) -> FakeAnswer {
        if (std::optional<FakeAnswer> answer = takeAskScripted(*store, u"GET /message/list"_s))
            return *answer;
        const QList<QJsonObject> all =
            store->messages.value(request.query.queryItemValue(u"slug"_s));
        const int page = qMax(1, request.query.queryItemValue(u"page"_s).toInt());
        const int perPage = qMax(1, request.query.queryItemValue(u"per_page"_s).toInt());
        QJsonArray rows;
        // Messages are stored oldest first but listed newest first, so the index runs down from
        // the end. With 50 messages and 20 per page, page 2 starts at 49 - 20 = 29 and ends at 10.
        // A page past the oldest message starts below zero and stays empty.
        for (qsizetype i = all.size() - 1 - qsizetype(page - 1) * perPage;
             i >= 0 && rows.size() < perPage; --i)
            rows.append(all[i]);
        return FakeResponse::json(askDataOf(rows));
    });
    service.route("GET", u"/message/check"_s, [store](const FakeRequest &) -> FakeAnswer {
        if (std::optional<FakeAnswer> answer = takeAskScripted(*store, u"GET /message/check"_s))
            return *answer;
        return FakeResponse::json(askDataOf(store->checkAnswer));
    });
    service.route("GET", u"/message/sync"_s, [store](const FakeRequest &) -> FakeAnswer {
        if (std::optional<FakeAnswer> answer = takeAskScripted(*store, u"GET /message/sync"_s))
            return *answer;
        // Unlike the provider sync, a queued page is sent as it stands, so it must bring its own
        // data and meta. The fallback page ends the client's loop with has_more set to false.
        if (store->syncPages.empty())
            return FakeResponse::json(QJsonObject{
                {u"data"_s, QJsonArray{}}, {u"meta"_s, QJsonObject{{u"has_more"_s, false}}}});
        QJsonObject page = store->syncPages.front();
        store->syncPages.pop_front();
        return FakeResponse::json(page);
    });
    service.route("GET", u"/message/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
        if (std::optional<FakeAnswer> answer = takeAskScripted(*store, u"GET /message/{id}"_s))
            return *answer;
        if (const std::optional<QJsonObject> message =
                askMessageById(*store, request.params.value(u"id"_s)))
            return FakeResponse::json(askDataOf(*message));
        return FakeResponse::notFound();
    });
}

} // namespace

// Picks an answer by looking for keywords anywhere in the question, ignoring case. The first match
// wins, so the order of the tests matters: a question about an "HTML page" gets the html answer
// because that test comes before the one for page. Answers that give only a text and an empty list
// leave the message type at its default.
FakeCannedAnswer cannedAnswerFor(const QString &question)
{
    const QString words = question.toLower();
    const auto asks = [&](const char16_t *word) { return words.contains(QStringView(word)); };
    if (asks(u"task"))
        return {u"Here is the checklist for Friday's launch:\n\n"
                u"- [x] Book the meeting room\n- [x] Send the agenda\n"
                u"- [ ] Share the slides with the team\n- [ ] Confirm the catering\n\n"
                u"Two of four are done."_s,
                {}};
    if (asks(u"html"))
        return {u"A small page you can preview:\n\n```html\n<!doctype html>\n<html>\n"
                u"  <head><title>Launch</title></head>\n  <body>\n"
                u"    <h1>Launch day</h1>\n    <p>Doors open at <b>09:00</b>.</p>\n"
                u"  </body>\n</html>\n```\n"_s,
                {}};
    // This markup stands bare in the text, while the html answer above wraps its markup in a
    // fenced code block, so the two exercise different display paths.
    if (asks(u"page"))
        return {u"<div class=\"report\"><h2>Weekly report</h2><p>Sales rose by <b>12%</b>."
                u"</p><ul><li>North: 40</li><li>South: 35</li></ul></div>"_s,
                {}};
    if (asks(u"image") || asks(u"picture"))
        return {u"Here is the chart you asked for."_s,
                QJsonArray{QJsonObject{{u"id"_s, u"dev-chart"_s},
                                       {u"data_type"_s, u"image"_s},
                                       {u"file_url"_s, u"assets/images/tavrin_logo_v2.svg"_s},
                                       {u"file_name"_s, u"chart.svg"_s},
                                       {u"size"_s, 2048}}},
                u"image"_s};
    // The text is empty on purpose of the case it covers: the answer consists of its attachment
    // alone, so a client can't rely on having received text.
    if (asks(u"voice") || asks(u"audio"))
        return {QString(),
                QJsonArray{QJsonObject{{u"id"_s, u"dev-voice"_s},
                                       {u"data_type"_s, u"audio"_s},
                                       {u"file_url"_s, u"dev-files/voice-answer.m4a"_s},
                                       {u"file_name"_s, u"voice-answer.m4a"_s},
                                       {u"size"_s, 48000}}},
                u"audio"_s};
    if (asks(u"table"))
        return {u"| Region | Q1 | Q2 | Change |\n|:---|---:|---:|:---:|\n"
                u"| North | 120 | 134 | +12% |\n| South | 98 | 91 | -7% |\n"
                u"| East | 143 | 150 | +5% |\n"_s,
                {}};
    if (asks(u"code"))
        return {u"In three languages:\n\n```python\nfor day in [\"Mon\", \"Tue\"]:\n"
                u"    print(f\"{day}: ready\")\n```\n\n```javascript\n"
                u"const days = ['Mon', 'Tue'];\ndays.forEach(d => console.log(`${d}: ready`));\n"
                u"```\n\n```sql\nSELECT day, focus FROM plan WHERE done = 0;\n```\n"_s,
                {}};
    // The fallback mixes a heading, inline styles, a table, three code blocks and Burmese text.
    // The Burmese characters take three bytes each in UTF-8, so the paced writer can cut through
    // one of them.
    return {u"## A plan for the week\n\n"
            u"Here is a plan you can adjust: **bold**, *italic* and `inline code` all show.\n\n"
            u"| Day | Focus | Time |\n|---|---|---|\n| Monday | Gym | 07:00 |\n"
            u"| Tuesday | Reading | 20:00 |\n| Wednesday | Rest | — |\n\n"
            u"```python\ndef schedule(days):\n    for day in days:\n"
            u"        print(f\"{day}: ready\")\n```\n\n"
            u"```cpp\n#include <iostream>\n\nint main()\n{\n"
            u"    std::cout << \"ready\\n\";\n}\n```\n\n"
            u"```bash\ncurl -s https://example.test/plan | jq '.days'\n```\n\n"
            u"မင်္ဂလာပါ။ ဒီအပတ်အတွက် အစီအစဉ်ကို ပြင်ဆင်ပြီးပါပြီ။ "
            u"မေးစရာရှိရင် ထပ်မေးနိုင်ပါတယ်။\n"_s,
            {}};
}

namespace {

// Keeps the time zone of the given time. Callers pass larger numbers for older entries.
QString devTime(const QDateTime &now, qint64 minutesAgo)
{
    return now.addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs);
}

} // namespace

// Adds to what the store already holds, and sets cannedAnswers so that new questions are answered
// without a script. All times are derived from the given now, so the same input gives the same
// history.
void seedDevProviderChats(FakeAiAssistantStore &store,
                          const QHash<QString, QString> &providerOfConfig, const QDateTime &now)
{
    store.cannedAnswers = true;
    store.llmProviderOfConfig = providerOfConfig;
    const QStringList titles{
        u"Trip to Bagan"_s,       u"Quarterly numbers"_s,  u"Launch checklist"_s,
        u"Python help"_s,         u"Email to suppliers"_s, u"Team offsite"_s,
        u"Burmese translation"_s, u"SQL for the report"_s, u"Interview questions"_s};
    QList<QPair<QString, QString>> providers; // (key, configuration id), by key
    for (auto it = providerOfConfig.cbegin(); it != providerOfConfig.cend(); ++it)
        providers.append({it.value(), it.key()});
    // A QHash has no dependable order. Sorting by provider key fixes which provider comes first
    // and so gets the long list below.
    std::sort(providers.begin(), providers.end());
    for (qsizetype p = 0; p < providers.size(); ++p) {
        const auto &[provider, config] = providers[p];
        // The first provider gets 45 sessions so that its history runs over several pages at usual
        // page sizes; the others get a short list.
        const int count = p == 0 ? 45 : 6;
        for (int i = 0; i < count; ++i) {
            // The id is made of the provider and a number from one, so ids are unique as long as
            // no two configurations share a provider.
            const QString id = u"dev-%1-s%2"_s.arg(provider).arg(i + 1);
            // The nine titles repeat after the first round with a number added: index 9 becomes
            // "Trip to Bagan (10)".
            const QString title =
                titles[i % titles.size()] + (i < titles.size() ? QString() : u" (%1)"_s.arg(i + 1));
            // Sessions lie three hours apart, starting 30 minutes ago: 30, 210, 390 minutes and so
            // on. Appending them therefore keeps the list newest first, as the history route
            // expects.
            const qint64 minutes = qint64(i) * 180 + 30;
            store.llmSessions[provider].append(
                fakeLlmSession(id, provider, config, title, devTime(now, minutes)));
            // The third session of the first provider gets 300 messages to give one very long
            // chat. The others cycle through 2, 4, 6 and 8. The count is even in each case, so a
            // chat ends with an answer.
            const int messages = p == 0 && i == 2 ? 300 : 2 + (i % 4) * 2;
            for (int m = 0; m < messages; ++m) {
                const bool asked = m % 2 == 0;
                // Two messages make one exchange, so indexes 0 and 2 become questions 1 and 2.
                // None of the titles contains a keyword of cannedAnswerFor(), so the seeded
                // answers are all its fallback text.
                const QString text = asked ? u"Question %1 about %2"_s.arg(m / 2 + 1).arg(title)
                                           : cannedAnswerFor(titles[(i + m) % titles.size()]).text;
                // Messages are one minute apart and run up to the session's time. In the first
                // session, with 2 messages and 30 minutes, they are 32 and 31 minutes old.
                store.llmMessages[id].append(fakeLlmMessage(
                    u"%1-m%2"_s.arg(id).arg(m + 1), id, asked ? u"user"_s : u"assistant"_s, text,
                    devTime(now, minutes + messages - m)));
            }
        }
    }
}

void seedDevAskConversation(FakeAiAssistantStore &store, std::shared_ptr<FakeChatModel> chat,
                            const QString &userId, const QString &companyId, const QDateTime &now)
{
    store.cannedAnswers = true;
    // The conversation's id, slug and name are read from personalConversation, so that has to be
    // filled in before this is called.
    const QString slug = store.personalConversation.value(u"slug"_s).toString();
    // An "ask" conversation: served by the chat routes, listed by none of them.
    chat->putConversation(QJsonObject{{u"id"_s, store.personalConversation.value(u"id"_s)},
                                      {u"slug"_s, slug},
                                      {u"name"_s, store.personalConversation.value(u"name"_s)},
                                      {u"type"_s, u"private"_s},
                                      {u"company_id"_s, companyId},
                                      {u"ai_action"_s, u"ask"_s},
                                      {u"is_external_enabled"_s, false}},
                          {userId});
    // From here on, canned questions and answers are stored in the chat model instead of this
    // store's own messages. The lambda holds a shared pointer, which keeps the chat model alive as
    // long as the store can call it.
    store.onAskMessage = [chat](const QString &conversation, QJsonObject message) {
        return chat->putMessage(conversation, std::move(message));
    };
    const QStringList questions{u"What is on my plate today?"_s, u"Show me a table of sales"_s,
                                u"Write the code for the report"_s};
    for (qsizetype i = 0; i < questions.size(); ++i) {
        // The three questions are 600, 540 and 480 minutes old, and each answer follows its
        // question by one minute, so messages are added in order of time.
        const qint64 minutes = 600 - i * 60;
        // The loop takes each message by value, because elements of an initializer list are const
        // and the id has to be removed. Without an id, the chat model gives the message its own.
        for (QJsonObject message :
             {fakeAskMessage({}, slug, questions[i], devTime(now, minutes), userId),
              fakeAskMessage({}, slug, cannedAnswerFor(questions[i]).text,
                             devTime(now, minutes - 1))}) {
            message.remove(u"id"_s);
            chat->putMessage(slug, std::move(message));
        }
    }
}

// An empty userSender marks the message as the assistant's; any other value makes it the user's
// and sets sender, name and direction together. The conversation_id field carries the slug, which
// is also the key of the store's message lists.
QJsonObject fakeAskMessage(const QString &id, const QString &slug, const QString &text,
                           const QString &createdAt, const QString &userSender)
{
    const bool fromUser = !userSender.isEmpty();
    return QJsonObject{{u"id"_s, id},
                       {u"conversation_id"_s, slug},
                       {u"sender"_s, fromUser ? userSender : u"assistant"_s},
                       {u"sender_name"_s, fromUser ? u"Me"_s : u"Assistant"_s},
                       {u"message"_s, text},
                       {u"message_type"_s, u"text"_s},
                       {u"type"_s, fromUser ? u"send"_s : u"receive"_s},
                       {u"created_at"_s, createdAt},
                       {u"updated_at"_s, createdAt},
                       {u"seen"_s, QJsonArray{}}};
}

// The one time serves as both creation and update time, so a new session looks untouched since it
// was made.
QJsonObject fakeLlmSession(const QString &id, const QString &provider, const QString &configId,
                           const QString &title, const QString &updatedAt)
{
    return QJsonObject{
        {u"id"_s, id},       {u"llm_config_id"_s, configId}, {u"provider"_s, provider},
        {u"title"_s, title}, {u"created_at"_s, updatedAt},   {u"updated_at"_s, updatedAt}};
}

QJsonObject fakeLlmMessage(const QString &id, const QString &sessionId, const QString &role,
                           const QString &content, const QString &createdAt)
{
    return QJsonObject{
        {u"id"_s, id},           {u"session_id"_s, sessionId}, {u"role"_s, role},
        {u"content"_s, content}, {u"created_at"_s, createdAt}, {u"attachments"_s, QJsonArray{}}};
}

// Builds the same meta, delta and done sequence as the canned provider answer, but from given ids
// and time and without touching the store. A test that also reads the history has to add the
// messages itself.
QByteArray fakeLlmAnswerEvents(const QString &sessionId, const QString &title,
                               const QString &questionId, const QString &answerId,
                               const QString &text, const QString &createdAt)
{
    QByteArray events = fakeSseEvent(
        u"meta"_s,
        QJsonObject{{u"session"_s, QJsonObject{{u"id"_s, sessionId}, {u"title"_s, title}}},
                    {u"user_message"_s, QJsonObject{{u"id"_s, questionId}}}});
    // Pieces of a few words, as a provider sends them.
    const QStringList words = text.split(u' ');
    for (qsizetype i = 0; i < words.size(); i += 3) {
        QString piece = words.mid(i, 3).join(u' ');
        // Splitting dropped the spaces, so each piece but the last gets one back and the joined
        // deltas equal the text. Seven words give pieces of 3, 3 and 1. An empty text still splits
        // into one empty word and so gives one empty delta.
        if (i + 3 < words.size())
            piece += u' ';
        events += fakeSseEvent(u"delta"_s, QJsonObject{{u"text"_s, piece}});
    }
    events += fakeSseEvent(
        u"done"_s, QJsonObject{{u"message"_s, fakeLlmMessage(answerId, sessionId, u"assistant"_s,
                                                             text, createdAt)}});
    return events;
}

// Gives a borrowed pointer to the stream opened last, or null before any was opened. The list
// keeps ownership, and canned answers add their streams to it as well.
FakeStream *FakeAiAssistantStore::lastAskStream() const
{
    return askStreams.isEmpty() ? nullptr : askStreams.last().get();
}

FakeStream *FakeAiAssistantStore::lastLlmStream() const
{
    return llmStreams.isEmpty() ? nullptr : llmStreams.last().get();
}

// Delivers all events in one finished body instead of a live stream, and allows a status of the
// test's choice.
FakeResponse fakeEventStreamBody(QByteArray bytes, int status)
{
    return FakeResponse::raw(status, std::move(bytes), "text/event-stream");
}

// Compact JSON stays on a single line, with line breaks in strings escaped, so one data field is
// enough. Indented output would break the event, as its further lines would lack the field name.
// The blank line at the end completes the event.
QByteArray fakeSseEvent(const QString &event, const QJsonObject &data)
{
    return "event: " + event.toUtf8() +
           "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
}

void installAiAssistantRoutes(FakeService &service, std::shared_ptr<FakeAiAssistantStore> store)
{
    // The first call copies the shared pointer and the second may move it; the other way round,
    // the ask routes would be given an empty one. Both sets of routes work on the same store and
    // its one counter.
    installAskRoutes(service, store);
    installLlmRoutes(service, std::move(store));
}

void installLlmRoutes(FakeService &service, std::shared_ptr<FakeAiAssistantStore> store)
{
    service.route("POST", u"/llm/ask"_s, [store, &service](const FakeRequest &request) {
        // Recorded before an answer is chosen, so tests can examine the request whichever way it
        // is answered.
        store->llmBodies.append(request.json());
        // A scripted answer takes precedence even when canned answers are on. With neither, the
        // request is left on an open stream.
        if (store->cannedAnswers && store->scriptedLlmAnswers.empty())
            return cannedLlmAnswer(service, *store, request.json());
        return askAnswerFor(store->scriptedLlmAnswers, store->llmStreams);
    });
    installLlmHistoryRoutes(service, store);
}

void installAskRoutes(FakeService &service, std::shared_ptr<FakeAiAssistantStore> store,
                      AskReads reads)
{
    service.route("POST", u"/message/ask"_s, [store, &service](const FakeRequest &request) {
        store->askBodies.append(request.json());
        if (store->cannedAnswers && store->scriptedAskAnswers.empty())
            return cannedAskAnswer(service, *store, request.json());
        return askAnswerFor(store->scriptedAskAnswers, store->askStreams);
    });
    // The list, check, sync and single-message routes are left out unless the caller wants this
    // store to serve them, so that another set of routes, such as the chat ones, can answer those
    // paths.
    if (reads == AskReads::Own)
        installAskReads(service, store);
    service.route("GET", u"/message/{id}/see-more"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"GET /message/{id}/see-more"_s))
                          return *answer;
                      const QString id = request.params.value(u"id"_s);
                      // A full body set by the test comes first; otherwise the stored message is
                      // returned as it is, which suits messages that were not shortened.
                      if (store->fullBodies.contains(id))
                          return FakeResponse::json(askDataOf(store->fullBodies.value(id)));
                      if (const std::optional<QJsonObject> message = askMessageById(*store, id))
                          return FakeResponse::json(askDataOf(*message));
                      return FakeResponse::notFound();
                  });
    service.route("POST", u"/conversation/create/ask"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      store->createBodies.append(request.json());
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"POST /conversation/create/ask"_s))
                          return *answer;
                      // Repeated calls return the same prepared conversation with 201; no new one
                      // is made.
                      return FakeResponse::json(askDataOf(store->personalConversation), 201);
                  });
    service.route("POST", u"/conversation/{slug}/messages/clear-by-time"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      QJsonObject body = request.json();
                      const QString slug = request.params.value(u"slug"_s);
                      // The slug comes from the path and is added to the recorded body, so a test
                      // can check both in one object.
                      body.insert(u"slug"_s, slug);
                      store->clearBodies.append(body);
                      if (std::optional<FakeAnswer> answer = takeAskScripted(
                              *store, u"POST /conversation/{slug}/messages/clear-by-time"_s))
                          return *answer;
                      const auto read = [](const QString &text) {
                          QDateTime at = QDateTime::fromString(text, Qt::ISODate);
                          if (!at.isValid())
                              at = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
                          // A time without a zone is parsed as local time. Setting the zone keeps
                          // the clock reading and takes it as UTC, so "2024-05-01 10:00:00" means
                          // 10:00 UTC on a machine in any zone. Texts with a Z or a plus offset
                          // are left as parsed.
                          if (at.isValid() && at.timeSpec() == Qt::LocalTime &&
                              !text.endsWith(u'Z') && !text.contains(u'+'))
                              at.setTimeZone(QTimeZone::utc());
                          return at;
                      };
                      const QDateTime from = read(body.value(u"from"_s).toString());
                      const QDateTime to = read(body.value(u"to"_s).toString());
                      // An unreadable bound is refused before the store is touched, so no message
                      // is removed on a malformed range.
                      if (!from.isValid() || !to.isValid())
                          return FakeResponse::message(422, u"Invalid range"_s);
                      QList<QJsonObject> &messages = store->messages[slug];
                      // Both ends belong to the range, so a message created exactly at from or to
                      // is removed. If from is later than to, nothing matches and the answer is
                      // still success.
                      messages.removeIf([&](const QJsonObject &m) {
                          const QDateTime at = QDateTime::fromString(
                              m.value(u"created_at"_s).toString(), Qt::ISODateWithMs);
                          return at >= from && at <= to;
                      });
                      return FakeResponse::json(QJsonObject{{u"success"_s, true}});
                  });
    service.route("POST", u"/conversation/{slug}/retention"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      QJsonObject body = request.json();
                      body.insert(u"slug"_s, request.params.value(u"slug"_s));
                      // The setting is only recorded for the test to examine; stored messages
                      // aren't trimmed by it.
                      store->retentionBodies.append(body);
                      if (std::optional<FakeAnswer> answer =
                              takeAskScripted(*store, u"POST /conversation/{slug}/retention"_s))
                          return *answer;
                      return FakeResponse::json(QJsonObject{{u"success"_s, true}});
                  });
    service.route("GET", u"/message/ask-types"_s, [store](const FakeRequest &) -> FakeAnswer {
        if (std::optional<FakeAnswer> answer = takeAskScripted(*store, u"GET /message/ask-types"_s))
            return *answer;
        return FakeResponse::json(askDataOf(store->askTypes));
    });
}

} // namespace tavrin::test
