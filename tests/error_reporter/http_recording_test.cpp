/*
 * Sends real HTTP calls from the shared API client to a fake service, then checks what the
 * reporter's call recorder leaves in a SQLite database and what goes out as events. SetUp puts the
 * interceptor into the client's environment, but nothing is recorded until a test calls
 * startReporter, so a test can choose which calls come before that start. Checks read the database
 * file through a separate SQLite tool, which sees only what has been written; sql() therefore
 * settles first, while sqlNow() does not. TearDown settles and then resets the reporter, because
 * its state is static and would otherwise carry over into the next test.
 */
#include "error_reporter/api/error_report.h"
#include "error_reporter/http/http_call.h"
#include "error_reporter/http/http_recorder.h"
#include "error_reporter/http/report_http_interceptor.h"
#include "error_reporter/options/error_report_options.h"

#include "base_repositories/api/base_api_repo.h"
#include "base_repositories/api/base_api_service.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "support/run_task.h"
#include "support/sqlite_tool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <future>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeRequest;
using test::FakeResponse;
using test::runTask;

// Serves as both the fake user's session token and the one the client sends; the planted secrets
// test later searches the file and the uploads for these exact bytes.
constexpr auto kRecordingToken = "tok-session-6e5d4c3b2a19";

// The shared client over the fake service with the reporter's call recorder
// in its chain, and the reporter running over a database in a temporary folder.
class HttpRecording : public ::testing::Test {
protected:
    // Leaves the reporter stopped. The endpoint has to be installed here because startReporter
    // reads its URL.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start. TearDown still runs, which is why settle() copes with a
        // reporter that was never started.
        ASSERT_TRUE(fake.start());
        fake.addUser(test::FakeUser{u"u1"_s, QString::fromLatin1(kRecordingToken), {}});
        endpoint = &fake.installErrorReportEndpoint();
        BaseApiEnvironment env;
        // The environment takes plain pointers to fixture members. They are declared before api
        // and repo, so they are destroyed after them.
        env.network = &network;
        env.clock = &clock;
        env.random = &random;
        env.apiKey = fake.options().apiKey;
        env.sessionToken = [] { return QString::fromLatin1(kRecordingToken); };
        env.deviceId = []() -> QCoro::Task<Result<QString>> { co_return Success{u"dev-1"_s}; };
        env.reachability = [] { return std::optional<bool>(true); };
        // The fixture keeps its own reference so that tests can ask for inFlight() once their
        // calls have ended.
        env.callRecorder = interceptor;
        api = std::make_unique<BaseAPIService>(fake.baseUrl().toString(), env);
        repo = std::make_unique<BaseAPIRepo>(*api);
    }

    // Settling comes first: after the reset there is no recorder or database left to wait for.
    void TearDown() override
    {
        settle();
        ErrorReport::resetForTesting();
    }

    // Runs init to its end over the database in the temporary folder. After resetForTesting it can
    // be called again and then opens the same file, which the test of the closing reporter relies
    // on. The callback runs after the defaults below, so it can override them.
    void startReporter(std::function<void(ErrorReportOptions &)> more = {})
    {
        ErrorReportEnvironment env;
        env.clock = &clock;
        env.random = &random;
        // Copied into the lambda, so the lambda depends on neither this stack frame nor the
        // fixture.
        const QString folder = dir.path();
        env.database = ReportDatabase::Options{[folder] { return folder; }, {}};
        // Start-up is handed an empty list, so there is no integration to register.
        env.integrations = std::vector<std::shared_ptr<ReportIntegration>>{};
        const QString url = endpoint->url().toString();
        runTask(ErrorReport::init(
            [url, more](ErrorReportOptions &o) {
                o.remoteServerUrl = url;
                o.remoteProjectKey = QString::fromLatin1(test::ErrorReportEndpoint::kProjectKey);
                // The default argument is an empty std::function, and calling one throws
                // std::bad_function_call.
                if (more)
                    more(o);
            },
            env));
    }

    // The worker runs statements in order: once this one ran, every write
    // issued before it has landed.
    void settle()
    {
        // Gives events already queued on this thread their turn before the recorder is asked to
        // flush.
        QCoreApplication::processEvents();
        // The flush has to come before the empty statement below, because it is what hands the
        // buffered calls to the worker; the other way round, the statement could finish ahead of
        // those writes. Without a running reporter there is no recorder and the step is skipped.
        if (const std::shared_ptr<HttpRecorder> recorder = ErrorReport::httpRecorder())
            runTask(recorder->flushed());
        if (ReportDatabase *db = ErrorReport::database())
            (void)runTask(db->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
    }

    // Flushes the recorder as a side effect, so a call still waiting for its batch window is
    // written by the mere act of looking. Use sqlNow() where that would spoil the check.
    QString sql(const QString &script)
    {
        settle();
        return sqlNow(script);
    }

    // What the file holds now, without waiting for the recorder.
    QString sqlNow(const QString &script)
    {
        const QString file =
            QDir(dir.path()).filePath(QString::fromLatin1(ReportDatabase::kFileName));
        // List mode prints one row per line, with columns joined by '|' and NULL shown as nothing.
        // An expected text such as "/api/slow|1|" therefore ends in a NULL status.
        return test::runSqliteToolIn(QStringLiteral(TAVRIN_SQLITE3_TOOL), dir.path(), file,
                                     u".mode list\n"_s + script)
            .output;
    }

    QString apiUrl(const QString &path) const { return fake.baseUrl().toString() + path; }

    // Returns the main file followed by its write-ahead log. Committed rows can stay in the log
    // until a checkpoint, so a search of the main file alone could miss them.
    QByteArray databaseBytes()
    {
        settle();
        QByteArray all;
        for (const QString &suffix : {QString(), u"-wal"_s}) {
            QFile file(QDir(dir.path()).filePath(QString::fromLatin1(ReportDatabase::kFileName)) +
                       suffix);
            // A file that does not open adds nothing, which covers a log that does not exist. The
            // caller has to check that the total is not empty.
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    // Order matters: members are destroyed from the last to the first, so the repo goes before the
    // service it refers to, and both go before the network manager, clock and fake server they
    // use.
    QTemporaryDir dir;
    test::FakeService fake;
    // Null until SetUp has installed the endpoint.
    test::ErrorReportEndpoint *endpoint = nullptr;
    FakeClock clock;
    FakeRandom random{{0.0, 0.0, 0.0, 0.0}};
    QNetworkAccessManager network;
    std::shared_ptr<ReportHttpInterceptor> interceptor = std::make_shared<ReportHttpInterceptor>();
    std::unique_ptr<BaseAPIService> api;
    std::unique_ptr<BaseAPIRepo> repo;
};

TEST_F(HttpRecording, GetIsStoredWithRedactedHeadersAndQuery)
{
    startReporter();
    fake.route("GET", u"/tasks"_s, [](const FakeRequest &) {
        FakeResponse r = FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{1, 2}}});
        // Two headers of the same name show that repeated values are kept as separate rows instead
        // of being merged or overwritten.
        r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "a=1; Path=/"));
        r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", "b=2; Path=/"));
        r.headers.append(QPair<QByteArray, QByteArray>("X-Trace", "t-1"));
        return r;
    });
    Result<HttpResponse> got = runTask(repo->get(u"/tasks"_s, {{u"q"_s, u"acme"_s}}));
    ASSERT_TRUE(got.isSuccess());

    // Only the presence of the port is compared, not its number. The path has the /api prefix of
    // the base URL, although the route is registered without it. The zeros stand for plain http, a
    // call that has ended and an empty request body; the last two ones mean no error and a receive
    // time not before the send time.
    EXPECT_EQ(
        sql(u"SELECT method, scheme, host, port IS NOT NULL, path, query, secure, status_code, "
            "loading, request_size, response_content_type, error_message IS NULL, "
            "received_at >= sent_at FROM http_calls;"_s),
        u"GET|http|127.0.0.1|1|/api/tasks|q=***REDACTED***|0|200|0|0|application/json|1|1"_s);
    // The token step's headers are seen (the step runs before this one), their values are not.
    EXPECT_EQ(sql(u"SELECT value FROM http_headers WHERE direction = 'request' AND "
                  "name IN ('Authorization', 'X-API-KEY') ORDER BY name;"_s),
              u"***REDACTED***\n***REDACTED***"_s);
    // One row per value, in the order received, seq running on without a gap.
    EXPECT_EQ(sql(u"SELECT name, value, seq - (SELECT MIN(seq) FROM http_headers WHERE "
                  "name = 'Set-Cookie') FROM http_headers WHERE direction = 'response' AND "
                  "name IN ('Set-Cookie', 'X-Trace') ORDER BY seq;"_s),
              u"Set-Cookie|***REDACTED***|0\nSet-Cookie|***REDACTED***|1\nX-Trace|t-1|2"_s);
    // Each direction numbers its headers from 0 on its own, so the two groups give two zeros.
    EXPECT_EQ(sql(u"SELECT MIN(seq) FROM http_headers GROUP BY direction;"_s), u"0\n0"_s);
    // One row is the whole table: a GET without a body leaves nothing for the request direction.
    EXPECT_EQ(
        sql(u"SELECT direction, encoding, truncated, CAST(bytes AS TEXT) FROM http_bodies;"_s),
        u"response|utf8|0|{\"data\":[1,2]}"_s);
}

// JSON is stored as text with its secrets replaced, while a multipart body is stored as a summary
// of its fields and files.
TEST_F(HttpRecording, RequestBodiesByKind)
{
    startReporter();
    fake.route("POST", u"/notes"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    fake.route("POST", u"/uploads"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    // The key to be redacted sits two objects deep, so checking only the top level would miss it.
    // The title is given first but stored last because QJsonObject keeps its keys sorted.
    const QJsonObject note{
        {u"title"_s, u"Hi"_s},
        {u"meta"_s, QJsonObject{{u"deep"_s, QJsonObject{{u"api_key"_s, u"k-77"_s}}}}}};
    ASSERT_TRUE(runTask(repo->post(u"/notes"_s, note)).isSuccess());
    EXPECT_EQ(
        sql(u"SELECT request_content_type, CAST(bytes AS TEXT) FROM http_calls JOIN "
            "http_bodies USING (call_id) WHERE direction = 'request';"_s),
        u"application/json|{\"meta\":{\"deep\":{\"api_key\":\"***REDACTED***\"}},\"title\":\"Hi\"}"_s);

    QTemporaryDir files;
    QFile upload(files.filePath(u"photo.png"_s));
    ASSERT_TRUE(upload.open(QIODevice::WriteOnly));
    // One repeated letter makes a leak easy to spot: the last check looks for four of them in a
    // row in the stored summary.
    upload.write(QByteArray(3000, 'P'));
    // Closing flushes the buffer, so the file has its full 3000 bytes on disk before the client
    // opens it.
    upload.close();
    // No content type is spelled out here, yet the summary is expected to give image/png.
    MultipartField file{"file", {}, upload.fileName(), u"photo.png"_s, std::nullopt};
    const MultipartField caption = MultipartField::text("caption", "holiday");
    ASSERT_TRUE(runTask(repo->postMultipart(u"/uploads"_s, {file, caption})).isSuccess());
    const QString summary =
        sql(u"SELECT content_type || '|' || CAST(bytes AS TEXT) FROM http_bodies JOIN http_calls "
            "USING (call_id) WHERE path = '/api/uploads' AND direction = 'request';"_s);
    EXPECT_EQ(summary,
              u"application/x-form-data+meta|{\"fields\":[{\"name\":\"caption\",\"value\":"
              "\"holiday\"}],\"files\":[{\"content_type\":\"image/png\",\"filename\":\"photo.png\","
              "\"name\":\"file\",\"size\":3000}]}"_s);
    EXPECT_FALSE(summary.contains(u"PPPP"_s)); // never a file's content
}

TEST_F(HttpRecording, ByteAnswersKeepSizeTypeAndHashTextIsRedactedAndLargeBodiesAreCut)
{
    startReporter();
    // The start of a file that happens to hold a credential: none of it is kept.
    const QByteArray bytes = QByteArray("token=in-a-file ") + QByteArray(4984, '\xff');
    // The text prefix is 16 bytes long, so with 4984 bytes of 0xFF the blob has the 5000 bytes
    // expected as response_size below.
    fake.content().route("GET", u"/blob.bin"_s, [bytes](const FakeRequest &) {
        return FakeResponse::raw(200, bytes, "application/octet-stream");
    });
    // This answer is 37 bytes long. Its stored text is shorter once the token is replaced, but
    // response_size must still give the 37 bytes received.
    fake.content().route("GET", u"/notes.txt"_s, [](const FakeRequest &) {
        return FakeResponse::raw(200, "first line\naccess_token=read-as-bytes", "text/plain");
    });
    QJsonArray big;
    // As compact JSON the 9000 entries come to 97900 bytes, well over the 65536 bytes that are
    // kept of a body.
    for (int i = 0; i < 9000; ++i)
        big.append(u"row-%1"_s.arg(i));
    // The single byte 0xE9 is a letter in Latin-1 but is not valid UTF-8 when a space follows it.
    // The body is 12 bytes long.
    fake.route("GET", u"/latin1"_s, [](const FakeRequest &) {
        return FakeResponse::raw(500, "caf\xe9 au lait", "text/plain");
    });
    fake.route("GET", u"/big"_s, [big](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"data"_s, big}});
    });
    const QString blobUrl = fake.contentUrl().toString() + u"/blob.bin"_s;
    // The same blob is fetched twice, first into memory and then to a file. Only the first fetch
    // leaves a body row, holding the hash; the second keeps just size and type.
    ASSERT_TRUE(runTask(repo->downloadBytes(blobUrl)).isSuccess());
    QTemporaryDir target;
    ASSERT_TRUE(runTask(repo->downloadToFile(blobUrl, target.filePath(u"b"_s))).isSuccess());
    ASSERT_TRUE(runTask(repo->get(u"/big"_s)).isSuccess());
    (void)runTask(repo->get(u"/latin1"_s)); // text type, not valid UTF-8: its hash
    ASSERT_TRUE(
        runTask(repo->downloadBytes(fake.contentUrl().toString() + u"/notes.txt"_s)).isSuccess());

    // Lowercase hex, the form in which the digest of a body not kept as text is stored.
    const auto hash = [](const QByteArray &body) {
        return QString::fromLatin1(
            QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    };
    // The left join keeps the call that went straight to a file: it has no body row, so its last
    // three columns are empty. The status 500 answer appears once, so it was not tried again.
    EXPECT_EQ(sql(u"SELECT c.response_size, c.response_content_type, b.encoding, b.truncated, "
                  "CAST(b.bytes AS TEXT) FROM http_calls c LEFT JOIN http_bodies b ON b.call_id = "
                  "c.call_id AND b.direction = 'response' WHERE c.path NOT LIKE '%big' "
                  "ORDER BY c.id;"_s),
              u"5000|application/octet-stream|sha256|0|%1\n5000|application/octet-stream|||\n"
              "12|text/plain|sha256|0|%2\n"
              "37|text/plain|utf8|0|first line\naccess_token=[redacted]"_s.arg(
                  hash(bytes), hash("caf\xe9 au lait")));
    // The size is that of the whole answer, while the stored bytes stop at 65536 and the truncated
    // flag is set.
    EXPECT_EQ(
        sql(u"SELECT c.response_size, b.encoding, b.truncated, length(b.bytes) FROM "
            "http_calls c JOIN http_bodies b ON b.call_id = c.call_id AND b.direction = "
            "'response' WHERE c.path LIKE '%big';"_s),
        u"%1|utf8|1|65536"_s.arg(
            QJsonDocument(QJsonObject{{u"data"_s, big}}).toJson(QJsonDocument::Compact).size()));
    // Looks through the bodies of all calls at once: one marker must have gone into a hash and the
    // other must have been replaced in the text.
    EXPECT_TRUE(sql(u"SELECT call_id FROM http_bodies WHERE instr(bytes, 'in-a-file') > 0 OR "
                    "instr(bytes, 'read-as-bytes') > 0;"_s)
                    .isEmpty());
}

TEST_F(HttpRecording, FaultsKeepTheAnswerAndTheReason)
{
    startReporter();
    fake.script(
        "GET", u"/missing"_s,
        FakeAnswer{FakeResponse::json(
            QJsonObject{{u"message"_s, u"nope"_s}, {u"token"_s, u"leaked-404-token"_s}}, 404)});
    // The connection is reset on every attempt, so the client's retries cannot end in a success.
    fake.script("GET", u"/reset"_s, FakeAnswer::reset(), test::FakeHttpServer::kAlways);
    EXPECT_TRUE(runTask(repo->get(u"/missing"_s)).isFailure());
    EXPECT_TRUE(runTask(repo->get(u"/reset"_s)).isFailure());

    // Retries of the reset can add more rows, hence the limit of two. A reset brings no status, so
    // that column is empty, but the call still counts as ended and has an error message.
    EXPECT_EQ(sql(u"SELECT path, status_code, loading, error_message IS NOT NULL FROM http_calls "
                  "ORDER BY id LIMIT 2;"_s),
              u"/api/missing|404|0|1\n/api/reset||0|1"_s);
    // Only the 404 came with a body, and it is redacted just like the body of a successful answer.
    EXPECT_EQ(sql(u"SELECT CAST(bytes AS TEXT) FROM http_bodies WHERE direction = 'response';"_s),
              u"{\"message\":\"nope\",\"token\":\"***REDACTED***\"}"_s);
    // Both failures become events, the 404 one warning and the reset (each
    // of its attempts) errors, written in whichever order their writes finish.
    ASSERT_TRUE(test::waitUntil([&] { return endpoint->eventIds().size() >= 2; }));
    // The 404 is exactly one warning. The number of errors depends on how often the reset call was
    // tried, so that count is only compared with zero.
    EXPECT_EQ(sql(u"SELECT count(*) FROM report_events WHERE level = 'warning';"_s), u"1"_s);
    EXPECT_NE(sql(u"SELECT count(*) FROM report_events WHERE level = 'error';"_s), u"0"_s);
}

TEST_F(HttpRecording, EachRetryAttemptIsItsOwnCall)
{
    startReporter();
    // The scripted answer is used up by the first attempt, and the route then answers the second.
    fake.script("GET", u"/flaky"_s, FakeAnswer{FakeResponse::message(503, u"busy"_s)});
    fake.route("GET", u"/flaky"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    ASSERT_TRUE(runTask(repo->get(u"/flaky"_s)).isSuccess());
    // The caller sees a single success, yet the failed attempt keeps its own row with its status
    // and error.
    EXPECT_EQ(
        sql(u"SELECT status_code, loading, error_message IS NOT NULL FROM http_calls ORDER BY id;"_s),
        u"503|0|1\n200|0|0"_s);
    // A count above zero would mean that an attempt was begun and never marked as ended.
    EXPECT_EQ(interceptor->inFlight(), 0);
}

TEST_F(HttpRecording, CallStartedBeforeTheReporterIsNotRecorded)
{
    // Holds back the answer after the server has received the request, so the reporter can start
    // while the call is under way.
    test::FakeGate gate;
    fake.script("GET", u"/early"_s,
                FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::message(500, u"late"_s)));
    // A QCoro task starts running as soon as it is created, so the request goes out here and is
    // only awaited further down.
    QCoro::Task<Result<HttpResponse>> early = repo->get(u"/early"_s);
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() == 1; }));
    startReporter();
    gate.release();
    EXPECT_TRUE(runTask(std::move(early)).isFailure());
    // The recorder was not there for the start of this call, so the end must not create a row of
    // its own.
    EXPECT_EQ(sql(u"SELECT COUNT(*) FROM http_calls;"_s), u"0"_s);
    EXPECT_EQ(interceptor->inFlight(), 0);
}

TEST_F(HttpRecording, IgnoredHostIsNotStoredButItsFailureIsAnEvent)
{
    startReporter([](ErrorReportOptions &o) {
        // This is the host the fake service is reached at, so the pattern covers the call below.
        o.ignoredHttpHosts.push_back(ReportPattern::literal(u"127.0.0.1"_s));
    });
    fake.script("GET", u"/down"_s, FakeAnswer{FakeResponse::message(500, u"down"_s)});
    EXPECT_TRUE(runTask(repo->get(u"/down"_s)).isFailure());
    EXPECT_EQ(sql(u"SELECT COUNT(*) FROM http_calls;"_s), u"0"_s);
    // The event is uploaded in the background after the call has returned, so the test has to wait
    // for it.
    ASSERT_TRUE(test::waitUntil([&] { return endpoint->eventIds().size() == 1; }));
    const QByteArray event = endpoint->events().value(endpoint->eventIds().first());
    EXPECT_TRUE(event.contains("HttpClientError")) << event.constData();
}

TEST_F(HttpRecording, HeldDatabaseNeverDelaysACall)
{
    startReporter();
    fake.route("GET", u"/quick"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    // Lets the start-up's statements finish, so the blocking statement below is not queued behind
    // them.
    settle();
    // If an assertion ends the test early, destroying the promise makes the future ready as well.
    // The worker is then released before TearDown waits for it.
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    // The worker runs its statements in order, so this one keeps back each write the recorder
    // issues until the promise is set.
    QCoro::Task<Result<int>> held = ErrorReport::database()->run<int>([opened](SqlConnection &) {
        opened.wait();
        return Result<int>(Success{0});
    });
    // Each call gets two seconds. If a call waited for its row to be written, it would run into
    // that limit, since nothing can be written yet.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(runTask(repo->get(u"/quick"_s), std::chrono::seconds(2)).isSuccess());
    // Has to come before held is awaited and before sql() settles, because both wait for the
    // worker that is blocked here.
    open.set_value();
    (void)runTask(std::move(held));
    // A sum of 0 over the loading flags means that the ends of all five calls were recorded, not
    // just their starts.
    EXPECT_EQ(sql(u"SELECT COUNT(*), SUM(loading) FROM http_calls;"_s), u"5|0"_s);
}

// Known secrets go through real calls; none of them may reach the database
// file or any event the endpoint received.
TEST_F(HttpRecording, PlantedSecretsReachNeitherTheFileNorTheUploads)
{
    // Every event goes out, repeats of one kind included.
    startReporter([](ErrorReportOptions &o) { o.suppressRepeatUploads = false; });
    const QByteArray cookie = "sid=cookie-secret-1f2e";
    const QByteArray setCookieA = "srv=setcookie-secret-a9";
    const QByteArray setCookieB = "srv2=setcookie-secret-b8";
    const QString querySecret = u"query-secret-77aa"_s;
    const QString nestedSecret = u"nested-secret-5c5c"_s;
    const QString password = u"signin-password-3d3d"_s;
    const QString answerToken = u"answer-session-token-4e4e"_s;
    const QString pbxPassword = u"pbx-admin-password-6f6f"_s;
    const QString otp = u"otp-918273"_s;

    // This call fails on purpose: besides the row in the database it also becomes an event, so its
    // secrets have two ways to get out.
    fake.route("GET", u"/search"_s, [&](const FakeRequest &) {
        FakeResponse r = FakeResponse::message(500, u"search failed"_s);
        r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", setCookieA));
        r.headers.append(QPair<QByteArray, QByteArray>("Set-Cookie", setCookieB));
        return r;
    });
    // Covers nested secrets in both directions: one value is sent under an array and comes back
    // several objects deep in the answer.
    fake.route("POST", u"/profile"_s, [&](const FakeRequest &) {
        return FakeResponse::json(
            QJsonObject{{u"data"_s, QJsonObject{{u"user"_s, QJsonObject{{u"refresh_token"_s,
                                                                         nestedSecret}}}}}},
            422);
    });
    // A successful sign-in produces no event, so its password, code and session token are at risk
    // only in the recorded bodies.
    fake.route(
        "POST", u"/login"_s,
        [&](const FakeRequest &) {
            return FakeResponse::json(
                QJsonObject{{u"data"_s, QJsonObject{{u"session"_s, answerToken}}}});
        },
        test::FakeAuth::None);
    fake.route("POST", u"/pbx/setup"_s, [](const FakeRequest &) {
        return FakeResponse::message(500, u"pbx unreachable"_s);
    });

    auto search = std::make_shared<HttpRequest>();
    // The query is written straight into the path instead of being passed as parameters, so it
    // reaches redaction as part of a URL.
    search->path = u"/search?email="_s + querySecret;
    search->setHeader("Cookie", cookie);
    EXPECT_TRUE(runTask(api->client().send(search)).isFailure());
    EXPECT_TRUE(runTask(repo->post(u"/profile"_s,
                                   QJsonObject{{u"items"_s, QJsonArray{QJsonObject{
                                                                {u"password"_s, nestedSecret}}}}}))
                    .isFailure());
    EXPECT_TRUE(runTask(repo->post(u"/login"_s, QJsonObject{{u"email"_s, u"a@example.test"_s},
                                                            {u"password"_s, password},
                                                            {u"code"_s, otp}}))
                    .isSuccess());
    // Built by hand because the carriesCredentials flag is set on the request itself.
    auto pbx = std::make_shared<HttpRequest>();
    pbx->method = "POST";
    pbx->path = u"/pbx/setup"_s;
    pbx->bodyKind = RequestBodyKind::Json;
    pbx->body = QJsonDocument(QJsonObject{{u"host"_s, u"pbx.example.test"_s},
                                          {u"admin"_s, QJsonObject{{u"pass"_s, pbxPassword}}}})
                    .toJson(QJsonDocument::Compact);
    pbx->carriesCredentials = true;
    EXPECT_TRUE(runTask(api->client().send(pbx)).isFailure());

    // Three of the four calls fail; the sign-in succeeds and sends no event.
    ASSERT_TRUE(test::waitUntil([&] { return endpoint->eventIds().size() == 3; }));
    // One row for each call, so none of the failures was tried again.
    EXPECT_EQ(sql(u"SELECT COUNT(*) FROM http_calls;"_s), u"4"_s);
    const QList<QByteArray> planted{QByteArray(kRecordingToken),
                                    fake.options().apiKey.toUtf8(),
                                    cookie,
                                    setCookieA,
                                    setCookieB,
                                    querySecret.toUtf8(),
                                    nestedSecret.toUtf8(),
                                    password.toUtf8(),
                                    answerToken.toUtf8(),
                                    pbxPassword.toUtf8(),
                                    otp.toUtf8()};
    // Searches the raw bytes instead of querying tables, so a secret would also be found in an
    // index or in a page that has been freed but not overwritten.
    const QByteArray file = databaseBytes();
    // With nothing read, the searches below would all pass without having proved anything.
    ASSERT_FALSE(file.isEmpty());
    const auto events = endpoint->events();
    for (const QByteArray &secret : planted) {
        EXPECT_FALSE(file.contains(secret)) << "database file holds " << secret.constData();
        for (const QByteArray &event : events)
            EXPECT_FALSE(event.contains(secret)) << "an upload holds " << secret.constData();
    }
    // What is kept stays useful: the path and the query's name.
    EXPECT_TRUE(file.contains("email=***REDACTED***"));
}

// A call that ends within the batch window is one row, inserted whole: no
// update follows its insert. One still running when the window closes is
// stored as loading, and its end updates that row once.
TEST_F(HttpRecording, ACallEndedWithinTheWindowIsWrittenOnceALongerOneTwice)
{
    startReporter();
    fake.route("GET", u"/quick"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    test::FakeGate gate;
    fake.script("GET", u"/slow"_s,
                FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::json(QJsonObject())));
    (void)sql(u"CREATE TABLE updates (n INTEGER); INSERT INTO updates VALUES (0); "
              "CREATE TRIGGER count_updates AFTER UPDATE ON http_calls "
              "BEGIN UPDATE updates SET n = n + 1; END;"_s);

    // The trigger belongs to the database's schema, so it also fires for the reporter's own
    // connection. From here on the counter grows by one for each updated row of http_calls.
    ASSERT_TRUE(runTask(repo->get(u"/quick"_s)).isSuccess());
    QCoro::Task<Result<HttpResponse>> slow = repo->get(u"/slow"_s);
    ASSERT_TRUE(test::waitUntil([&] { return gate.heldCount() == 1; }));
    // Nothing is written before the window closes.
    QCoreApplication::processEvents();
    (void)runTask(
        ErrorReport::database()->run<int>([](SqlConnection &) { return Result<int>(Success{0}); }));
    // Uses sqlNow() because sql() would flush the recorder and so write the very rows that must
    // not be there yet.
    EXPECT_EQ(sqlNow(u"SELECT COUNT(*) FROM http_calls;"_s), u"0"_s);

    // The window is measured on the fake clock, which the test moves by hand, so it closes exactly
    // here.
    clock.advance(StoreHttpRecorder::kBatchWindow);
    EXPECT_EQ(sql(u"SELECT path, loading, status_code FROM http_calls ORDER BY id;"_s),
              u"/api/quick|0|200\n/api/slow|1|"_s);
    // The quick call had ended before the window closed and was inserted complete; the slow one
    // was inserted as loading. Neither needed an update so far.
    EXPECT_EQ(sql(u"SELECT n FROM updates;"_s), u"0"_s);
    EXPECT_GT(sql(u"SELECT COUNT(*) FROM http_headers h JOIN http_calls c USING (call_id) "
                  "WHERE c.path = '/api/quick' AND h.direction = 'response';"_s)
                  .toInt(),
              0);

    gate.release();
    ASSERT_TRUE(runTask(std::move(slow)).isSuccess());
    EXPECT_EQ(sql(u"SELECT path, loading, status_code FROM http_calls ORDER BY id;"_s),
              u"/api/quick|0|200\n/api/slow|0|200"_s);
    // The one update belongs to the slow call's end. Its id and place in the order stay the same.
    EXPECT_EQ(sql(u"SELECT n FROM updates;"_s), u"1"_s);
}

// Calls still waiting for their window are written when the reporter goes.
TEST_F(HttpRecording, CallsInAnOpenWindowAreWrittenWhenTheReporterCloses)
{
    startReporter();
    fake.route("GET", u"/last"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    ASSERT_TRUE(runTask(repo->get(u"/last"_s)).isSuccess());
    // There is no settling before this, and the fake clock has not moved, so the call is still
    // waiting in its open window.
    ErrorReport::resetForTesting();
    // The write runs on the closing reporter's worker; a new reporter over the
    // same file reads what it left.
    startReporter();
    // Asks the new reporter's own database. A failed read counts as no rows, so waitUntil simply
    // tries again until the old worker's write shows up.
    const auto stored = [] {
        auto reading = ErrorReport::database()->run<std::vector<QString>>([](SqlConnection &db) {
            return db.select<QString>(u"SELECT path || '|' || loading FROM http_calls;"_s, {},
                                      [](const SqlRow &row) { return row.text(0); });
        });
        const Result<std::vector<QString>> rows = runTask(std::move(reading));
        return rows.isSuccess() ? *rows.data() : std::vector<QString>();
    };
    EXPECT_TRUE(
        test::waitUntil([&] { return stored() == std::vector<QString>{u"/api/last|0"_s}; }));
}

TEST_F(HttpRecording, PruneKeepsTheNewestFiveHundredOfTheLastWeek)
{
    startReporter();
    fake.route("GET", u"/p"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    ASSERT_TRUE(runTask(repo->get(u"/p"_s)).isSuccess());
    // Eight days put the first call outside the last week, while the second one below stays inside
    // it.
    clock.advance(std::chrono::hours(24 * 8));
    ASSERT_TRUE(runTask(repo->get(u"/p"_s)).isSuccess());
    // Reading the id also settles, so the second call is stored before the padding goes in.
    const QString id = sql(u"SELECT call_id FROM http_calls ORDER BY id DESC LIMIT 1;"_s);
    // Padding rows straight into the table: 600 newer calls than the two above.
    (void)sql(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
              "INSERT INTO http_calls (call_id, client, method, scheme, host, path, secure, "
              "sent_at, created_at) SELECT 'pad-' || i, 'x', 'GET', 'http', 'h', '/', 0, "
              "%1 + i, 0 FROM n;"_s.arg(clock.now().millis()));
    // There are 602 rows at this point. The first call is too old, and the second is older than
    // all 600 padding rows, whose sent_at runs from now + 1 to now + 600. Keeping the newest 500
    // therefore leaves only padding.
    runTask(ErrorReport::runRetentionPrune());
    // MIN over the comparison is 1 only if each remaining row is padding.
    EXPECT_EQ(sql(u"SELECT COUNT(*), MIN(call_id LIKE 'pad-%') FROM http_calls;"_s), u"500|1"_s);
    // The second call had headers of its own, and they must go together with its row.
    EXPECT_EQ(sql(u"SELECT COUNT(*) FROM http_headers WHERE call_id = '%1';"_s.arg(id)), u"0"_s);
}

} // namespace
} // namespace tavrin
