// The framer against the reference parser of the npm package
// eventsource-parser (tests/node/sse_oracle.mjs): the same bytes, cut the same
// ways, must give the same events. The client reads two things its own way,
// and the reference's events are mapped to them before comparing: an event
// name is trimmed (an empty one is no name), and data lines before the first
// one with text add no newline, so blank data dispatches nothing. Its third
// rule, a last event without its empty line is still dispatched, is what the
// script reads at a clean end; the events before that end must match the
// standard's as they are. The response reader, over the fake service's
// responses, hands out the same events and fails where the bytes are malformed.

#include "base_repositories/api/base_api_repo.h"
#include "core/network/http_test_fixture.h"
#include "fake_service/ai_assistant_routes.h"
#include "features/ai_assistant/data/sse_response_reader.h"
#include "features/ai_assistant/sse_framing_cases.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#ifndef TAVRIN_SSE_ORACLE_SCRIPT
#error "TAVRIN_SSE_ORACLE_SCRIPT must name tests/node/sse_oracle.mjs"
#endif

using namespace Qt::StringLiterals;

namespace tavrin::test {

// Outside the anonymous namespace: coroutine frames may not hold its types.
namespace sse_oracle_test {

/// Every event the reader hands out, and the failure it ended with.
inline QCoro::Task<
    std::pair<std::vector<ai_assistant::SseEvent>, std::optional<ai_assistant::SseStreamFailure>>>
readAll(std::shared_ptr<ai_assistant::SseResponseReader> reader)
{
    std::vector<ai_assistant::SseEvent> events;
    while (true) {
        auto reading = reader->next();
        std::optional<ai_assistant::SseEvent> event = co_await std::move(reading);
        if (!event)
            break;
        events.push_back(std::move(*event));
    }
    co_return std::make_pair(std::move(events), reader->takeFailure());
}

} // namespace sse_oracle_test

namespace {

using ai_assistant::SseEvent;
using ai_assistant::SseFramer;
using ai_assistant::SseResponseReader;

constexpr int kSkipped = 77;

struct Stream {
    QByteArray name;
    QByteArray bytes;
};

struct Chunking {
    qsizetype stream = 0;
    std::vector<qsizetype> cuts;
};

// What the framer gives: the events before the end of the response, all of
// them after it, and whether the bytes were malformed.
struct Ours {
    std::vector<SseEvent> beforeEnd;
    std::vector<SseEvent> all;
    bool malformed = false;
};

Ours readOurs(const QByteArray &bytes, const std::vector<qsizetype> &cuts)
{
    SseFramer framer;
    Ours ours;
    qsizetype from = 0;
    bool ok = true;
    std::vector<qsizetype> ends = cuts;
    ends.push_back(bytes.size());
    for (qsizetype end : ends) {
        ok = ok && framer.feed(QByteArrayView(bytes).sliced(from, end - from), ours.all);
        from = end;
    }
    ours.beforeEnd = ours.all;
    ok = ok && framer.finish(ours.all);
    ours.malformed = !ok;
    return ours;
}

struct Theirs {
    std::vector<SseEvent> beforeEnd;
    std::vector<SseEvent> all;
    bool malformed = false;
};

// The reference's event as the client names and joins it.
std::optional<SseEvent> asClientReads(const QJsonObject &event)
{
    QString data = event.value("data"_L1).toString();
    qsizetype blank = 0;
    while (blank < data.size() && data[blank] == u'\n')
        ++blank;
    data.remove(0, blank);
    if (data.isEmpty())
        return std::nullopt;
    std::optional<QString> name;
    if (event.value("event"_L1).isString()) {
        const QString trimmed = event.value("event"_L1).toString().trimmed();
        if (!trimmed.isEmpty())
            name = trimmed;
    }
    return SseEvent{std::move(name), std::move(data)};
}

Theirs theirsFrom(const QJsonObject &answer)
{
    Theirs theirs;
    theirs.malformed = answer.value("malformed"_L1).toBool();
    const QJsonArray events = answer.value("events"_L1).toArray();
    const qsizetype standard = events.size() - answer.value("flushed"_L1).toInteger();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const std::optional<SseEvent> event = asClientReads(events[i].toObject());
        if (!event)
            continue;
        if (i < standard)
            theirs.beforeEnd.push_back(*event);
        theirs.all.push_back(*event);
    }
    return theirs;
}

// Streams the framer's own table does not hold: the line ends cut every way,
// fields the client ignores, byte-order marks, long lines, text in every UTF-8
// length and bytes a strict decoder refuses.
std::vector<Stream> edgeStreams()
{
    QByteArray longLine = "event: delta\ndata: {\"text\":\""_ba;
    for (int i = 0; i < 60; ++i)
        longLine += "\xE1\x80\x99\xE1\x80\xAD ab \xF0\x9F\x98\x80 "_ba;
    longLine += "\"}\r\n\r\n"_ba;
    return {
        {"cr_lf_pairs_cut", "data: a\r\n\r\ndata: b\r\r\ndata: c\n\r\ndata: d\r\r"_ba},
        {"blank_lines_after_cr", "data: a\r\n\r\n\r\n\r\rdata: b\n\n\n"_ba},
        {"retry_and_id",
         "retry: 3000\nid: 7\ndata: x\n\nretry: soon\nretry:\n: note\nid\ndata: y\r\n\r\n"_ba},
        {"fields_without_a_colon",
         "data\ndata: x\ndata\n\nevent\ndata: y\n\nevent: a\nevent\ndata: z\n\n"_ba},
        {"only_the_data_field_name", "data\n\ndata\ndata\n\nevent: e\ndata\n\n"_ba},
        {"field_names_are_exact",
         "Data: no\nDATA: no\ndata : no\ndatas: no\nevents: no\nevent : no\n data: no\ndata: yes\n\n"_ba},
        {"empty_event_names",
         "event:\ndata: a\n\nevent: \t\ndata: b\n\nevent: x\nevent:\ndata: c\n\n"_ba},
        {"blank_data", "data:\n\ndata: \n\ndata:  \n\ndata:\ndata:\n\n"_ba},
        {"tab_after_colon", "event:\tdelta\ndata:\tx\n\n"_ba},
        {"nul_in_data", QByteArray("data: a\0b\n\n", 11)},
        {"byte_order_mark_and_cr_lf", "\xEF\xBB\xBF"
                                      "data: a\r\n\r\n"_ba},
        {"second_byte_order_mark_is_text", "\xEF\xBB\xBF\xEF\xBB\xBF"
                                           "data: a\n\ndata: b\n\n"_ba},
        {"byte_order_mark_mid_stream", "data: a\n\n\xEF\xBB\xBF"
                                       "data: b\n\n"_ba},
        {"byte_order_mark_alone", "\xEF\xBB\xBF"_ba},
        {"byte_order_mark_before_a_comment", "\xEF\xBB\xBF: hi\ndata: a\n\n"_ba},
        {"burmese",
         "event: delta\ndata: {\"text\":\"\xE1\x80\x99\xE1\x80\x84\xE1\x80\xBA\xE1\x80\xB9"
         "\xE1\x80\x82\xE1\x80\x9C\xE1\x80\xAC\xE1\x80\x95\xE1\x80\xAB\"}\r\n\r\n"_ba},
        {"emoji_sequences", "data: \xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB "
                            "\xF0\x9F\x87\xB2\xF0\x9F\x87\xB2\ndata: \xC3\xB1\r\n\r\n"_ba},
        {"every_utf8_length_then_no_empty_line", "data: $\xC2\xA2\xE2\x82\xAC\xF0\x90\x8D\x88"_ba},
        {"noncharacters_are_text", "data: \xEF\xBF\xBF \xEF\xBF\xBE \xF4\x8F\xBF\xBF\n\n"_ba},
        {"long_line", longLine},
        {"empty_response", ""_ba},
        {"only_line_ends", "\n\r\n\r\r\n"_ba},
        {"only_a_comment", ": keep-alive"_ba},
        {"name_without_data_at_the_end", "data: a\n\nevent: done"_ba},
        {"last_line_ends_in_cr", "event: done\ndata: z\r"_ba},
        {"overlong_encoding", "data: a\n\ndata: \xC0\xAF\n\n"_ba},
        {"encoded_surrogate", "data: a\n\ndata: \xED\xA0\x80\n\n"_ba},
        {"beyond_unicode", "data: a\n\ndata: \xF4\x90\x80\x80\n\n"_ba},
        {"lone_continuation_after_cr", "data: a\r\rdata: \x80\n\n"_ba},
        {"truncated_then_ascii", "data: a\n\ndata: \xE1\x80x\n\n"_ba},
        {"malformed_inside_an_open_event", "data: a\ndata: b\xFF"_ba},
        {"ends_inside_an_emoji", "data: a\n\ndata: \xF0\x9F\x98"_ba},
    };
}

// Seeded streams of the lines and line ends that matter, mixed at random.
std::vector<Stream> randomStreams(std::mt19937 &random, int count)
{
    static const std::vector<QByteArray> lines{
        "data: x",
        "data:",
        "data",
        "data:  two",
        "event: delta",
        "event:",
        "event",
        ": comment",
        ":",
        "retry: 10",
        "id: 3",
        "",
        "",
        "",
        "data: {\"a\":1}",
        "event: done",
        "other: y",
        "data: \xE1\x80\x99\xE1\x80\xAD",
        "data: \xF0\x9F\x98\x80\xF0\x9F\x91\x8D",
    };
    static const std::vector<QByteArray> ends{"\n", "\r", "\r\n"};
    std::vector<Stream> streams;
    for (int n = 0; n < count; ++n) {
        QByteArray bytes;
        if (random() % 10 == 0)
            bytes += "\xEF\xBB\xBF";
        const int lineCount = 1 + int(random() % 12);
        for (int line = 0; line < lineCount; ++line) {
            bytes += lines[random() % lines.size()];
            if (line + 1 < lineCount || random() % 3 != 0)
                bytes += ends[random() % ends.size()];
        }
        if (random() % 20 == 0)
            bytes.insert(qsizetype(random() % (bytes.size() + 1)), '\xFF');
        streams.push_back({"random_" + QByteArray::number(n), bytes});
    }
    return streams;
}

QString nodeProgram()
{
    for (const QString &name : {u"node"_s, u"nodejs"_s}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

/// The reference parser's reading of each run, or why it could not run.
struct OracleAnswer {
    std::vector<Theirs> runs;
    /// Set when the check cannot run here: no node, or no node_modules.
    QString skipped;
    /// Set when the script failed.
    QString failure;
};

OracleAnswer askOracle(const std::vector<Stream> &streams, const std::vector<Chunking> &runs)
{
    OracleAnswer answer;
    const QString node = nodeProgram();
    if (node.isEmpty()) {
        answer.skipped = u"node is not installed (scripts/setup --test)"_s;
        return answer;
    }
    QByteArray input;
    for (const Chunking &run : runs) {
        QJsonArray cuts;
        for (qsizetype cut : run.cuts)
            cuts.append(qint64(cut));
        input +=
            QJsonDocument(
                QJsonObject{
                    {"bytes"_L1, QString::fromLatin1(streams[size_t(run.stream)].bytes.toBase64())},
                    {"cuts"_L1, cuts},
                })
                .toJson(QJsonDocument::Compact);
        input += '\n';
    }

    QProcess oracle;
    oracle.start(node, {QString::fromUtf8(TAVRIN_SSE_ORACLE_SCRIPT)});
    if (!oracle.waitForStarted()) {
        answer.failure = oracle.errorString();
        return answer;
    }
    oracle.write(input);
    oracle.closeWriteChannel();
    if (!oracle.waitForFinished(120000)) {
        answer.failure = u"the reference parser did not finish"_s;
        return answer;
    }
    const QByteArray output = oracle.readAllStandardOutput();
    if (oracle.exitStatus() == QProcess::NormalExit && oracle.exitCode() == kSkipped) {
        answer.skipped = QString::fromUtf8(output.trimmed());
        return answer;
    }
    if (oracle.exitStatus() != QProcess::NormalExit || oracle.exitCode() != 0) {
        answer.failure = QString::fromUtf8(oracle.readAllStandardError() + output.left(2000));
        return answer;
    }
    const QList<QByteArray> lines = output.trimmed().split('\n');
    if (qsizetype(lines.size()) != qsizetype(runs.size())) {
        answer.failure =
            u"the reference parser answered %1 of %2 runs"_s.arg(lines.size()).arg(runs.size());
        return answer;
    }
    for (const QByteArray &line : lines)
        answer.runs.push_back(theirsFrom(QJsonDocument::fromJson(line).object()));
    return answer;
}

// The framer's own table and the edge streams above.
std::vector<Stream> fixedStreams()
{
    std::vector<Stream> streams;
    for (const sse::FramingCase &c : sse::framingCases())
        streams.push_back({c.name, c.bytes});
    for (Stream &stream : edgeStreams())
        streams.push_back(std::move(stream));
    return streams;
}

TEST(SseOracleTest, TheFramerReadsEveryChunkingAsTheReferenceParserDoes)
{
    std::vector<Stream> streams = fixedStreams();
    std::mt19937 random(20261217);
    const qsizetype fixed = qsizetype(streams.size());
    for (Stream &stream : randomStreams(random, 400))
        streams.push_back(std::move(stream));

    std::vector<Chunking> runs;
    for (qsizetype s = 0; s < qsizetype(streams.size()); ++s) {
        const qsizetype size = streams[size_t(s)].bytes.size();
        const bool isFixed = s < fixed;
        for (std::vector<qsizetype> &cuts :
             sse::chunkingsOf(size, random, isFixed ? 50 : 8, isFixed ? 80 : 0))
            runs.push_back({s, std::move(cuts)});
    }

    const OracleAnswer oracle = askOracle(streams, runs);
    if (!oracle.skipped.isEmpty())
        GTEST_SKIP() << oracle.skipped.toStdString();
    ASSERT_TRUE(oracle.failure.isEmpty()) << oracle.failure.toStdString();

    int differences = 0;
    for (size_t i = 0; i < runs.size() && differences < 5; ++i) {
        const Stream &stream = streams[size_t(runs[i].stream)];
        const Ours ours = readOurs(stream.bytes, runs[i].cuts);
        const Theirs &theirs = oracle.runs[i];
        if (ours.beforeEnd == theirs.beforeEnd && ours.all == theirs.all &&
            ours.malformed == theirs.malformed)
            continue;
        ++differences;
        ADD_FAILURE() << stream.name.toStdString() << " cut at "
                      << ::testing::PrintToString(runs[i].cuts)
                      << "\n  bytes: " << stream.bytes.toPercentEncoding().toStdString()
                      << "\n  ours before the end:   " << ::testing::PrintToString(ours.beforeEnd)
                      << "\n  theirs before the end: " << ::testing::PrintToString(theirs.beforeEnd)
                      << "\n  ours:   " << ::testing::PrintToString(ours.all) << " malformed "
                      << ours.malformed << "\n  theirs: " << ::testing::PrintToString(theirs.all)
                      << " malformed " << theirs.malformed;
    }
}

class SseOracleOverLoopbackTest : public HttpFixture {
protected:
    void SetUp() override
    {
        HttpFixture::SetUp();
        installAiAssistantRoutes(service, store);
        repo = std::make_shared<BaseAPIRepo>(*api);
    }

    std::shared_ptr<FakeAiAssistantStore> store = std::make_shared<FakeAiAssistantStore>();
    std::shared_ptr<BaseAPIRepo> repo;
};

// The whole reader over a real response: what it hands out, and whether it
// ended with a failure, for each stream served by the fake service.
TEST_F(SseOracleOverLoopbackTest, TheResponseReaderGivesTheReferenceParsersEvents)
{
    const std::vector<Stream> streams = fixedStreams();
    std::vector<Chunking> runs;
    for (qsizetype s = 0; s < qsizetype(streams.size()); ++s)
        runs.push_back({s, {}});
    const OracleAnswer oracle = askOracle(streams, runs);
    if (!oracle.skipped.isEmpty())
        GTEST_SKIP() << oracle.skipped.toStdString();
    ASSERT_TRUE(oracle.failure.isEmpty()) << oracle.failure.toStdString();

    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(streams[i].name.toStdString());
        store->scriptedAskAnswers.push_back(FakeAnswer(fakeEventStreamBody(streams[i].bytes)));
        auto reader = std::make_shared<SseResponseReader>([this](CancelToken cancel) {
            return repo->postStream(u"/message/ask"_s, std::move(cancel),
                                    QJsonObject{{u"slug"_s, u"s"_s}});
        });
        const auto read = runTask(sse_oracle_test::readAll(reader));
        const Theirs &theirs = oracle.runs[i];
        EXPECT_EQ(read.first, theirs.malformed ? theirs.beforeEnd : theirs.all);
        EXPECT_EQ(read.second.has_value(), theirs.malformed);
        if (read.second) {
            EXPECT_EQ(read.second->message, u"Something went wrong. Please try again."_s);
        }
    }
}

} // namespace

} // namespace tavrin::test
