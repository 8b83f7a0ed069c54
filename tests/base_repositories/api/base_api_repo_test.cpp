/*
 * Drives a BaseAPIRepo over HTTP against a scripted service and checks both ends of the exchange:
 * the Result handed back and the request the service recorded. A test sets up an answer with
 * route() or script(), runs the repo's task to its end with runTask(), then compares. API calls go
 * to `service`, while downloads go to `service.content()` through full URLs built by contentUrl().
 * The resumable tests also keep a part file in a temporary directory; its length and the validator
 * passed in decide where the next request starts.
 */
#include "base_repositories/api/base_api_repo.h"

#include "core/constants/api_constants.h"
#include "core/network/http_byte_stream.h"
#include "core/network/http_fault.h"
#include "core/network/http_test_fixture.h"
#include "fake_service/fake_stream.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

namespace {

// A file that cannot be opened reads as empty, so an absent file and an empty one compare alike;
// FailedFileDownloadLeavesNoFile therefore asks QFile::exists() instead.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. The assertion needs a void function and leaves just this
// helper: a failed open marks the test as failed, but the caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class BaseApiRepoTest : public HttpFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the repo below is built from its `api`. A fatal
        // failure here makes GoogleTest skip the test body, so `repo` is not used while null.
        HttpFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        repo = std::make_unique<BaseAPIRepo>(*api);
    }

    QString contentUrl(const QString &path) const { return service.contentUrl().toString() + path; }

    // Removes the directory and its contents when the fixture is destroyed, so each test starts
    // with an empty one.
    QTemporaryDir dir;
    std::unique_ptr<BaseAPIRepo> repo;
};

TEST_F(BaseApiRepoTest, GetSendsEncodedQueryAndListsAndCompletesOnAnyTwoHundred)
{
    service.route("GET", u"/tasks"_s, [](const FakeRequest &) {
        return FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{1}}}, 201);
    });
    // The value holds characters with a meaning of their own in a query: a bare "&" would end it,
    // and "+" can be read as a space. The list goes out as one "ids[]" pair per item.
    Result<HttpResponse> result = runTask(repo->get(
        ApiConstants::kTasks, {{u"q"_s, u"a&b=c +d"_s}, {u"ids"_s, QStringList{u"1"_s, u"2"_s}}},
        GetOptions{std::nullopt, true}));
    ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
    EXPECT_EQ(result.data()->statusCode, 201); // the data source decides about 201
    EXPECT_EQ(result.data()->data.toObject().value(u"data"_s).toArray(), QJsonArray{1});
    const auto sent = service.lastRequest("GET", u"/tasks"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->query.queryItemValue(u"q"_s, QUrl::FullyDecoded), u"a&b=c +d"_s);
    // Comparing the tail of the query checks the order too: "1" before "2", and both after "q".
    EXPECT_TRUE(sent->query.toString(QUrl::FullyDecoded).endsWith(u"&ids[]=1&ids[]=2"_s))
        << sent->query.toString(QUrl::FullyDecoded).toStdString();
}

TEST_F(BaseApiRepoTest, PostSendsJsonAndDeleteSendsNoBody)
{
    service.route("POST", u"/notes"_s,
                  [](const FakeRequest &request) { return FakeResponse::json(request.json()); });
    // The handler reports the size of the body it received, so the test can read from the reply
    // whether the DELETE carried one.
    service.route("DELETE", u"/notes/{id}"_s, [](const FakeRequest &request) {
        return FakeResponse::json(QJsonObject{{u"id"_s, request.params.value(u"id"_s)},
                                              {u"size"_s, request.body.size()}});
    });
    Result<HttpResponse> posted =
        runTask(repo->post(ApiConstants::kNotes, QJsonObject{{u"title"_s, u"Hi"_s}}));
    ASSERT_TRUE(posted.isSuccess());
    EXPECT_EQ(posted.data()->data.toObject().value(u"title"_s).toString(), u"Hi"_s);
    EXPECT_EQ(service.lastRequest("POST", u"/notes"_s)->header("Content-Type"),
              QByteArray("application/json"));
    Result<HttpResponse> deleted = runTask(repo->deleteResource(ApiConstants::updateNote(u"n1")));
    ASSERT_TRUE(deleted.isSuccess());
    EXPECT_EQ(deleted.data()->data.toObject().value(u"id"_s).toString(), u"n1"_s);
    // toInt() also gives 0 when "size" is absent; the id check above shows that the reply did come
    // from this handler.
    EXPECT_EQ(deleted.data()->data.toObject().value(u"size"_s).toInt(), 0);
}

// An identifier with "/", "?" or ".." stays inside its segment on the wire.
TEST_F(BaseApiRepoTest, IdentifiersCannotRedirectACredentialedRequest)
{
    service.route("POST", u"/message/{id}/edit"_s, [](const FakeRequest &request) {
        return FakeResponse::json(QJsonObject{{u"id"_s, request.params.value(u"id"_s)}});
    });
    // This route gives a request that escaped its path segment somewhere to land, which makes the
    // empty request list below meaningful.
    service.route("POST", u"/logout"_s,
                  [](const FakeRequest &) { return FakeResponse::json(QJsonObject()); });
    Result<HttpResponse> result =
        runTask(repo->post(ApiConstants::messageEdit(u"../../logout?x=1")));
    // Must be fatal: first() on an empty list is undefined. It also shows that the call led to
    // exactly one request.
    ASSERT_TRUE(recorder->urls.size() == 1);
    // The encoded form is compared because a fully decoded path would show "%2F" as a plain slash.
    // Each "/" became "%2F", "?" became "%3F" and "=" became "%3D", while the dots stay as they
    // are, harmless without a slash beside them.
    EXPECT_EQ(recorder->urls.first().path(QUrl::FullyEncoded),
              u"/api/message/..%2F..%2Flogout%3Fx%3D1/edit"_s);
    EXPECT_FALSE(recorder->urls.first().hasQuery());
    EXPECT_TRUE(service.requests("POST", u"/logout"_s).isEmpty());
    // The test judges where the request went, not whether the call succeeded.
    Q_UNUSED(result);
}

TEST_F(BaseApiRepoTest, PostStreamReadsServerSentEventsAndCancels)
{
    // The response holds a pointer to this object, so it has to live until the test is done with
    // the connection.
    FakeStream stream;
    service.route("POST", u"/message/ask"_s,
                  [&](const FakeRequest &) { return FakeResponse::sse(&stream); });
    CancelSource cancel;
    Result<HttpResponse> result = runTask(repo->postStream(
        ApiConstants::kMessageAsk, cancel.token(), QJsonObject{{u"q"_s, u"hi"_s}}));
    ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
    EXPECT_EQ(service.lastRequest("POST", u"/message/ask"_s)->header("Accept"),
              QByteArray("text/event-stream"));
    std::shared_ptr<HttpByteStream> body = result.data()->stream;
    ASSERT_TRUE(body);
    stream.writeEvent(u"one"_s);
    std::optional<QByteArray> chunk = runTask(body->next());
    ASSERT_TRUE(chunk);
    // The stream hands over raw bytes with the event framing still on them: "one" arrives as
    // "data: one" and a blank line. Splitting into events is left to the reader.
    EXPECT_EQ(*chunk, QByteArray("data: one\n\n"));
    cancel.cancel();
    // After the cancel, next() ends with no chunk, and fault() tells why it ended.
    EXPECT_FALSE(runTask(body->next()));
    ASSERT_TRUE(body->fault());
    EXPECT_EQ(body->fault()->kind, HttpFaultKind::Cancelled);
    // The cancel reaches the connection: the service sees the client go.
    EXPECT_TRUE(waitUntil([&] { return stream.peerClosed(); }));
}

TEST_F(BaseApiRepoTest, StreamGoesSilentForTheReceiveTimeout)
{
    FakeStream stream;
    service.route("POST", u"/llm/ask"_s,
                  [&](const FakeRequest &) { return FakeResponse::sse(&stream); });
    Result<HttpResponse> result =
        runTask(repo->postStream(ApiConstants::kLlmAsk, {}, QJsonObject()));
    ASSERT_TRUE(result.isSuccess());
    // The read is requested before the clock moves and awaited afterwards, so the 30 seconds pass
    // with no event written. Advancing the fixture's clock spares the test a real wait.
    auto next = result.data()->stream->next();
    clock.advance(30s);
    EXPECT_FALSE(runTask(std::move(next)));
    ASSERT_TRUE(result.data()->stream->fault());
    EXPECT_EQ(result.data()->stream->fault()->kind, HttpFaultKind::ReceiveTimeout);
}

TEST_F(BaseApiRepoTest, DownloadsBytesAndFilesWithoutCredentials)
{
    service.content().route("GET", u"/a.bin"_s, [](const FakeRequest &) {
        return FakeResponse::raw(200, "0123456789", "application/octet-stream");
    });
    Result<HttpResponse> bytes = runTask(repo->downloadBytes(contentUrl(u"/a.bin"_s)));
    ASSERT_TRUE(bytes.isSuccess());
    EXPECT_EQ(bytes.data()->rawBody, QByteArray("0123456789"));
    const QString target = dir.filePath(u"a.bin"_s);
    ASSERT_TRUE(runTask(repo->downloadToFile(contentUrl(u"/a.bin"_s), target)).isSuccess());
    EXPECT_EQ(readFile(target), QByteArray("0123456789"));
    // lastRequest() returns the later of the two downloads, the one made by downloadToFile().
    EXPECT_FALSE(service.content().lastRequest("GET", u"/a.bin"_s)->hasHeader("X-API-KEY"));
}

TEST_F(BaseApiRepoTest, FailedFileDownloadLeavesNoFile)
{
    service.content().script("GET", u"/gone.bin"_s, FakeResponse::notFound());
    const QString target = dir.filePath(u"gone.bin"_s);
    Result<HttpResponse> result = runTask(repo->downloadToFile(contentUrl(u"/gone.bin"_s), target));
    ASSERT_TRUE(result.isFailure());
    // The status survives inside the failure, so a caller can tell a 404 from other faults.
    EXPECT_EQ(result.failure()->as<HttpFault>()->statusCode(), 404);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(BaseApiRepoTest, UploadSendsOnlyTheFileNameAndTheFields)
{
    QByteArray seen;
    service.route("POST", u"/call-sounds"_s, [&](const FakeRequest &request) {
        seen = request.body;
        return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
    });
    const QString real = dir.filePath(u"ring.mp3"_s);
    writeFile(real, "ID3-sound");
    // A Windows-style path: only its last segment names the part.
    const QString windowsPath = u"C:\\Users\\me\\ring.mp3"_s;
    // Where a backslash is an ordinary file name character, this makes one file whose name is the
    // whole Windows path. The upload must still cut that name at the last backslash.
    ASSERT_TRUE(QFile::copy(real, dir.filePath(windowsPath)));
    Result<HttpResponse> result =
        runTask(repo->uploadFile(dir.filePath(windowsPath), {{u"name"_s, u"Ring"_s}}));
    ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
    EXPECT_TRUE(seen.contains("filename=\"ring.mp3\""));
    EXPECT_FALSE(seen.contains("Users"));
    EXPECT_TRUE(seen.contains("ID3-sound"));
    // In a multipart body a blank line separates a part's headers from its value, hence the
    // doubled CRLF before "Ring".
    EXPECT_TRUE(seen.contains("name=\"name\"\r\n\r\nRing"));
    EXPECT_TRUE(service.lastRequest("POST", u"/call-sounds"_s)
                    ->header("Content-Type")
                    ->startsWith("multipart/form-data"));
}

TEST_F(BaseApiRepoTest, DownloadStreamCompletesOn416AndFailsOn404)
{
    service.content().route("GET", u"/f.bin"_s, [](const FakeRequest &) {
        return FakeResponse::download(
            FakeFile{"abc", "application/octet-stream", std::nullopt, std::nullopt});
    });
    // The file has 3 bytes, so a range from offset 10 starts past its end and the service answers
    // 416. That counts as success with the status kept, leaving the caller to interpret it.
    Result<HttpResponse> past =
        runTask(repo->downloadStream(contentUrl(u"/f.bin"_s), {}, {{"Range", "bytes=10-"}}));
    ASSERT_TRUE(past.isSuccess());
    EXPECT_EQ(past.data()->statusCode, 416);
    // A scripted answer takes precedence over the route already registered for the same path.
    service.content().script("GET", u"/f.bin"_s, FakeResponse::notFound());
    Result<HttpResponse> missing = runTask(repo->downloadStream(contentUrl(u"/f.bin"_s), {}));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.failure()->as<HttpFault>()->kind, HttpFaultKind::BadResponse);
}

// --- resumable downloads ---------------------------------------------------

class ResumableDownloadTest : public BaseApiRepoTest {
protected:
    void SetUp() override
    {
        BaseApiRepoTest::SetUp();
        // The handler reads `file` when a request arrives, so a test can change its content or
        // etag after SetUp() and the next download sees the change.
        service.content().route("GET", u"/doc.pdf"_s, [this](const FakeRequest &) {
            return FakeResponse::download(file);
        });
        part = dir.filePath(u"doc.pdf.part"_s);
    }

    // `validator` is the ETag that belongs to the bytes already in `part`; nullopt stands for a
    // download with nothing to resume.
    Result<ResumableDownload> download(std::optional<QByteArray> validator)
    {
        return runTask(
            repo->downloadResumable(contentUrl(u"/doc.pdf"_s), part, std::move(validator)));
    }

    // Twenty bytes, so offsets are easy to check. The quotes are part of the ETag, as HTTP writes
    // it.
    FakeFile file{QByteArray("0123456789ABCDEFGHIJ"), "application/pdf", QByteArray("\"v1\""),
                  std::nullopt};
    QString part;
};

TEST_F(ResumableDownloadTest, ResumesWithRangeAndIfRange)
{
    writeFile(part, "0123456789");
    // With 10 bytes on disk the request asks for "bytes=10-", and the 10 bytes that come back are
    // appended to make 20.
    Result<ResumableDownload> result = download(QByteArray("\"v1\""));
    ASSERT_TRUE(result.isSuccess()) << result.error().value_or(QString()).toStdString();
    EXPECT_TRUE(result.data()->resumed);
    EXPECT_EQ(readFile(part), file.content);
    EXPECT_EQ(result.data()->validator, QByteArray("\"v1\""));
    const auto sent = service.content().lastRequest("GET", u"/doc.pdf"_s);
    EXPECT_EQ(sent->header("Range"), QByteArray("bytes=10-"));
    EXPECT_EQ(sent->header("If-Range"), QByteArray("\"v1\""));
    // Offsets count bytes of the plain file; a compressed reply would not line up with the part on
    // disk.
    EXPECT_EQ(sent->header("Accept-Encoding"), QByteArray("identity"));
}

TEST_F(ResumableDownloadTest, ChangedFileStartsAgainFromTheBeginning)
{
    writeFile(part, "old-bytes!");
    file.etag = QByteArray("\"v2\"");
    // If-Range carries "v1" but the file is now "v2", so the whole file comes back instead of a
    // range. The part must be overwritten: appending the tail would give "old-bytes!ABCDEFGHIJ".
    Result<ResumableDownload> result = download(QByteArray("\"v1\""));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_FALSE(result.data()->resumed);
    EXPECT_EQ(readFile(part), file.content);
    EXPECT_EQ(result.data()->validator, QByteArray("\"v2\""));
}

TEST_F(ResumableDownloadTest, RangePastTheEndIsCompleteOnlyWhenTheTotalsMatch)
{
    writeFile(part, file.content);
    // All 20 bytes are local, so "bytes=20-" lies past the end. The server's total is 20 as well,
    // which proves the part complete without a second request.
    Result<ResumableDownload> complete = download(QByteArray("\"v1\""));
    ASSERT_TRUE(complete.isSuccess());
    EXPECT_EQ(complete.data()->size, file.content.size());
    EXPECT_EQ(service.content().requests("GET", u"/doc.pdf"_s).size(), 1);

    // More local bytes than the server holds: the local file is not that file.
    writeFile(part, file.content + "-stale-tail-bytes");
    // Now 37 local bytes face a total of 20. The mismatch discards the part and leads to another
    // request, this time for the whole file and so without Range.
    Result<ResumableDownload> restarted = download(QByteArray("\"v1\""));
    ASSERT_TRUE(restarted.isSuccess());
    EXPECT_FALSE(restarted.data()->resumed);
    EXPECT_EQ(readFile(part), file.content);
    const auto last = service.content().lastRequest("GET", u"/doc.pdf"_s);
    EXPECT_FALSE(last->hasHeader("Range"));
}

TEST_F(ResumableDownloadTest, BrokenDownloadKeepsItsBytesForTheNextTry)
{
    service.content().script("GET", u"/doc.pdf"_s,
                             FakeAnswer::resetMidBody(FakeResponse::download(file), 8));
    Result<ResumableDownload> broken = download(std::nullopt);
    EXPECT_TRUE(broken.isFailure());
    // The server sent eight bytes before the reset; those stay for the next try.
    EXPECT_EQ(readFile(part), QByteArray("01234567"));
    // The scripted reset served one request; this one reaches the route. Eight bytes are on disk,
    // so it asks for the other twelve, with the validator supplied by the test because the failed
    // try returned none.
    Result<ResumableDownload> resumed = download(QByteArray("\"v1\""));
    ASSERT_TRUE(resumed.isSuccess());
    EXPECT_TRUE(resumed.data()->resumed);
    EXPECT_EQ(service.content().lastRequest("GET", u"/doc.pdf"_s)->header("Range"),
              QByteArray("bytes=8-"));
    EXPECT_EQ(readFile(part), file.content);
}

TEST_F(ResumableDownloadTest, CutDownloadIsNeverCompleteAndResumesFromItsPart)
{
    // The transport takes the cut for the end of the body: only its length tells.
    transport = &lenient;
    rebuild();
    // The repo was built from the earlier `api`, so it is made again once rebuild() has applied
    // the other transport.
    repo = std::make_unique<BaseAPIRepo>(*api);
    service.content().script("GET", u"/doc.pdf"_s,
                             FakeAnswer::resetMidBody(FakeResponse::download(file), 8));
    Result<ResumableDownload> cut = download(std::nullopt);
    ASSERT_TRUE(cut.isFailure()) << "8 of 20 bytes passed as complete";
    // A body shorter than announced is reported as a connection fault, and the part keeps its 8
    // bytes so that the next call can resume.
    EXPECT_EQ(cut.failure()->as<HttpFault>()->kind, HttpFaultKind::ConnectionError);
    EXPECT_EQ(readFile(part), file.content.left(8));

    Result<ResumableDownload> resumed = download(QByteArray("\"v1\""));
    ASSERT_TRUE(resumed.isSuccess()) << resumed.error().value_or(QString()).toStdString();
    EXPECT_TRUE(resumed.data()->resumed);
    EXPECT_EQ(readFile(part), file.content);
    EXPECT_EQ(service.content().lastRequest("GET", u"/doc.pdf"_s)->header("Range"),
              QByteArray("bytes=8-"));
}

} // namespace

} // namespace tavrin::test
