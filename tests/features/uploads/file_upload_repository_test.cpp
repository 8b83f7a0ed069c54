/*
 * Runs the real upload repository and client against an in-process service and checks what goes
 * over the wire, how failures are retried and named, and what reaches the log. An upload is two
 * requests: an init call to the web server opens a session, then the file is posted to the content
 * host with that session's token. Tests script the service's answers, start an upload and let
 * drive() run the loop, stepping a fake clock over back-off waits of up to 8 seconds. Longer
 * timers are time-outs, which drive() leaves alone; the stall tests advance the clock to them by
 * hand.
 */
#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "support/log_capture.h"
#include "upload_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeResponse;
using test::UploadFixture;

// The length 8 is given for the signature and 2000 filler bytes follow, so the file has 2008
// bytes, the file_size that the init body is checked against.
const QByteArray kUploadTestPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2000, 'p');

// Scripted answers of the upload host and what the caller ends with.
struct AnswerCase {
    const char *name;
    int status;
    QJsonObject body;
    // How many uploads in a row get this answer; after that the service answers normally.
    int times;
    int expectedAttempts;
    std::optional<QString> expectedFailure; ///< none: success
};

class UploadAnswers
    : public UploadFixture
    , public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(UploadAnswers, RetriesOnlyTransientFailuresAndNamesTheFailure)
{
    const AnswerCase &c = GetParam();
    // Scripted before the upload starts. With 503 four times, attempts 1 to 4 fail and the fifth
    // is stored; with five, the last attempt fails too and the caller gets
    // upload_connection_error.
    test::scriptUploadFailure(m_service, c.status, c.body, c.times);
    auto repository = makeRepository();
    const QString path = writeFile(u"logo.png"_s, kUploadTestPng);

    const Result<UploadedFile> result =
        drive(repository->uploadFile(u"logo.png"_s, path, {}, std::nullopt, std::nullopt));

    EXPECT_EQ(m_service.content().requests("POST", u"/upload"_s).size(), c.expectedAttempts);
    // Every attempt opens a session of its own.
    EXPECT_EQ(m_service.requests("POST", u"/uploads/init"_s).size(), c.expectedAttempts);
    if (c.expectedFailure) {
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.failure()->message, *c.expectedFailure);
    } else {
        ASSERT_TRUE(result.isSuccess()) << result.failure()->message.toStdString();
        // The id must come from the newest session, the fifth in the case of four failures, and
        // not from an attempt that was given up.
        EXPECT_EQ(result.data()->id, m_store->uploads.last().uploadId);
    }
}

// Of these answers only the 503 is tried again. The 502 wraps a refusal from further upstream
// (422), so it counts as final and its inner message is shown. A known reason such as mime_blocked
// becomes a fixed error key, and a message of blanks gives way to the error field.
INSTANTIATE_TEST_SUITE_P(
    UploadHost, UploadAnswers,
    ::testing::Values(
        AnswerCase{"unavailable_four_times_then_stored", 503,
                   QJsonObject{{u"message"_s, u"busy"_s}}, 4, 5, std::nullopt},
        AnswerCase{"unavailable_five_times", 503, QJsonObject{{u"message"_s, u"busy"_s}}, 5, 5,
                   u"upload_connection_error"_s},
        AnswerCase{"upstream_refused_the_file", 502,
                   QJsonObject{{u"upstream_status"_s, 422},
                               {u"upstream_body"_s,
                                QJsonObject{{u"message"_s, u"The picture is too small."_s}}}},
                   1, 1, u"The picture is too small."_s},
        AnswerCase{"type_blocked", 415, QJsonObject{{u"failed_reason"_s, u"mime_blocked"_s}}, 1, 1,
                   u"upload_file_type_blocked"_s},
        AnswerCase{"blank_message_falls_back_to_reason", 422,
                   QJsonObject{{u"message"_s, u"  "_s}, {u"error"_s, u"size_mismatch"_s}}, 1, 1,
                   u"size_mismatch"_s}),
    test::CaseName{});

TEST_F(UploadFixture, TheTwoRequestsCarryTheirOwnCredentialsAndTheFileByItsName)
{
    auto repository = makeRepository();
    const QString path = writeFile(u"Team Photo.PNG"_s, kUploadTestPng);

    const Result<UploadedFile> result = drive(repository->uploadFile(
        uploadFileNameOf(path), path, {}, QJsonObject{{u"target_user_id"_s, u"9"_s}},
        FileUploadType::memberProfile));
    ASSERT_TRUE(result.isSuccess()) << result.failure()->message.toStdString();

    const test::FakeRequest init = *m_service.lastRequest("POST", u"/uploads/init"_s);
    // The init call carries the user's token, the API key and the device id.
    EXPECT_EQ(init.header("Authorization"), "Bearer " + test::kUploadUserToken.toUtf8());
    EXPECT_EQ(init.header("X-API-KEY"), m_service.options().apiKey.toUtf8());
    EXPECT_EQ(init.header("X-DEVICE-ID"), test::kUploadDeviceId.toUtf8());
    // Compared byte for byte, so the order of the keys matters as well as their values.
    EXPECT_EQ(init.body, QByteArray(R"({"name":"Team Photo.PNG","type":"member_profile",)"
                                    R"("file_size":2008,"payload":{"target_user_id":"9"}})"));

    const test::FakeRequest upload = *m_service.content().lastRequest("POST", u"/upload"_s);
    // The upload is authorised by the token of its session, not by the user's. The API key and the
    // device id must stay away from the upload host.
    EXPECT_EQ(upload.header("Authorization"), "Bearer " + m_store->uploads.last().jwt.toUtf8());
    EXPECT_FALSE(upload.hasHeader("X-API-KEY"));
    EXPECT_FALSE(upload.hasHeader("X-DEVICE-ID"));
    const test::FakeUpload &stored = m_store->uploads.last();
    EXPECT_EQ(stored.partFileName, u"Team Photo.PNG"_s); // never the folders before it
    EXPECT_EQ(stored.contentType, "image/png");
    EXPECT_EQ(stored.content, kUploadTestPng);

    const UploadedFile &file = *result.data();
    EXPECT_EQ(file.fileType, FileType::Image);
    EXPECT_EQ(file.uploadStatus, UploadStatus::Completed);
    // The result leaves the size empty, although 2008 bytes were announced and stored.
    EXPECT_EQ(file.fileSize, std::nullopt);
    EXPECT_EQ(file.uploadUrl, m_service.contentUrl().toString() + u"/files/up-1/stored"_s);
    EXPECT_TRUE(file.signedUrl->contains(u"X-Signature"_s));
    EXPECT_EQ(file.metadata,
              (QJsonObject{{u"disk"_s, u"fake-disk"_s}, {u"status"_s, u"completed"_s}}));
}

TEST_F(UploadFixture, NoServiceAtAllIsAConnectionFailureAfterFiveAttempts)
{
    // Closing the API side is enough: without an init answer there is no session, so the content
    // host must see no upload at all.
    m_service.api().close();
    auto repository = makeRepository();
    const QString path = writeFile(u"a.pdf"_s, "%PDF-1.4");
    const Result<UploadedFile> result =
        drive(repository->uploadFile(u"a.pdf"_s, path, {}, std::nullopt, std::nullopt));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure()->message, u"upload_connection_error"_s);
    const QxUploaderException *error = result.failure()->as<QxUploaderException>();
    ASSERT_NE(error, nullptr);
    // Status 0 stands for no HTTP answer at all, and with no body to read a reason from, the
    // reason stays unknown.
    EXPECT_EQ(error->statusCode, 0);
    EXPECT_EQ(error->reason, UploadFailedReason::unknown);
    EXPECT_TRUE(m_service.content().requests("POST", u"/upload"_s).isEmpty());
}

TEST_F(UploadFixture, ARepositoryGoneDuringTheBackOffEndsTheUpload)
{
    test::scriptUploadFailure(m_service, 503, QJsonObject{{u"message"_s, u"busy"_s}}, 5);
    auto repository = makeRepository();
    const QString path = writeFile(u"a.pdf"_s, "%PDF-1.4");
    // Started without drive(), which would step the clock over the very back-off this test needs
    // to stop in.
    QCoro::Task<Result<UploadedFile>> uploading =
        repository->uploadFile(u"a.pdf"_s, path, {}, std::nullopt, std::nullopt);
    // The first answer arrives; the repository then waits out its back-off.
    ASSERT_TRUE(test::waitUntil([&] {
        // The count of pending timers is needed because an empty optional compares as less than
        // any duration. The bound of one second then tells the first back-off from the time-outs
        // of 10 s and more.
        return m_clock.pendingTimers() > 0 && m_clock.nextDueIn() <= std::chrono::seconds(1);
    }));
    repository.reset();
    // The clock stands still here, so it is the destruction of the repository that has to end the
    // wait, and it ends as cancelled.
    const Result<UploadedFile> result = test::runTask(std::move(uploading));
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.failure()->isCancelled());
    // Ten seconds is more than the longest back-off of 8, so a retry still scheduled would show up
    // as a second upload.
    m_clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(m_service.content().requests("POST", u"/upload"_s).size(), 1);
}

// A stalled answer ends at its deadline on the test clock, not before: 10 s
// for the init call, 300 s of silence for the upload.
struct StallCase {
    const char *name;
    bool stallUpload; ///< else the init call stalls
    std::chrono::seconds deadline;
};

class UploadStalls
    : public UploadFixture
    , public ::testing::WithParamInterface<StallCase> {};

TEST_P(UploadStalls, EndAtTheirDeadline)
{
    const StallCase &c = GetParam();
    test::FakeGate gate;
    test::FakeAnswer stalled(FakeResponse::json(QJsonObject{}));
    // Holds the answer back before its headers until the gate is released, so the client gets no
    // sign of life from the server.
    stalled.headersGate = &gate;
    // Only the first request stalls; the retry gets a normal answer, which is why the upload
    // succeeds in the end.
    if (c.stallUpload)
        m_service.content().script("POST", u"/upload"_s, stalled, 1);
    else
        m_service.script("POST", u"/uploads/init"_s, stalled, 1);
    auto repository = makeRepository();
    const QString path = writeFile(u"a.pdf"_s, "%PDF-1.4");
    // The time-out counts the silence since the client's last send event; one
    // delivered after the clock has moved would start the count again.
    const auto fileSent = std::make_shared<bool>(!c.stallUpload);
    QCoro::Task<Result<UploadedFile>> uploading = repository->uploadFile(
        u"a.pdf"_s, path,
        [fileSent](double fraction) {
            if (fraction >= 1.0)
                *fileSent = true;
        },
        std::nullopt, std::nullopt);
    // Held, and the client has seen its request go out (the connect deadline is over).
    ASSERT_TRUE(test::waitUntil([&] {
        const auto due = m_clock.nextDueIn();
        return gate.heldCount() == 1 && *fileSent && due && *due >= c.deadline;
    }));
    // Delivers events that are already queued before the clock moves, for the reason given above.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const auto inits = [&] { return m_service.requests("POST", u"/uploads/init"_s).size(); };

    // One millisecond short of the deadline, 9.999 s or 299.999 s: a time-out that came early
    // would already show as a second init call.
    m_clock.advance(c.deadline - std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(inits(), 1) << "still waiting";
    m_clock.advance(std::chrono::milliseconds(1));
    // A send event that the network thread delivers only now (under load)
    // starts the silence again, so its end may still be ahead: the clock
    // moves on to it until the attempt gives up and waits out its back-off.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto due = m_clock.nextDueIn();
        // A timer of more than 8 seconds can only be a time-out, so the clock jumps to it and the
        // check runs again. A shorter one is the back-off, which means the attempt has been given
        // up.
        if (due && *due > test::kLongestBackOff) {
            m_clock.advance(*due);
            return false;
        }
        return due.has_value();
    }));
    // The time-out is transient: after the back-off a new session is opened.
    const Result<UploadedFile> result = drive(std::move(uploading));
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(inits(), 2);
    // Lets the held request go while the gate still exists.
    gate.release();
}

INSTANTIATE_TEST_SUITE_P(Deadlines, UploadStalls,
                         ::testing::Values(StallCase{"init", false, std::chrono::seconds(10)},
                                           StallCase{"upload", true, std::chrono::seconds(300)}),
                         test::CaseName{});

TEST_F(UploadFixture, SignedOutInitGoesWithoutAuthorizationButWithKeyAndDevice)
{
    // The fixture's session callback reads m_token at the time of the call, so the client now sees
    // an empty token. That must drop the Authorization header, not send one with an empty value.
    m_token.clear();
    auto repository = makeRepository();
    const QString path = writeFile(u"a.pdf"_s, "%PDF-1.4");
    (void)drive(repository->uploadFile(u"a.pdf"_s, path, {}, std::nullopt, std::nullopt));
    const test::FakeRequest init = *m_service.lastRequest("POST", u"/uploads/init"_s);
    EXPECT_FALSE(init.hasHeader("Authorization"));
    EXPECT_TRUE(init.hasHeader("X-API-KEY"));
    EXPECT_EQ(init.header("X-DEVICE-ID"), test::kUploadDeviceId.toUtf8());
}

TEST_F(UploadFixture, TheLogHoldsNoSignedQueryNoBodyAndNoPayload)
{
    // Created before the repository, so it captures the log of both uploads, the accepted one and
    // the refused one.
    test::LogCapture log;
    auto repository = makeRepository();
    const QString path = writeFile(u"secret-plans.pdf"_s, "%PDF-1.4 body");
    const Result<UploadedFile> ok = drive(repository->uploadFile(
        u"secret-plans.pdf"_s, path, {}, QJsonObject{{u"conversation_id"_s, u"conv-secret"_s}},
        FileUploadType::conversation));
    ASSERT_TRUE(ok.isSuccess());
    // The refusal carries its own markers in the body. Its message becomes the failure text for
    // the caller, yet must not appear in the log.
    test::scriptUploadFailure(
        m_service, 422,
        QJsonObject{{u"message"_s, u"body-secret-text"_s},
                    {u"signed_url"_s, u"https://x.test/a?X-Signature=body-signature"_s}});
    const Result<UploadedFile> refused = drive(repository->uploadFile(
        u"secret-plans.pdf"_s, path, {}, QJsonObject{{u"conversation_id"_s, u"conv-secret"_s}},
        FileUploadType::conversation));
    ASSERT_TRUE(refused.isFailure());

    // Both outcomes must have been logged, otherwise the empty list below would prove nothing.
    EXPECT_TRUE(log.contains(u"qx_uploader.upload ok"_s));
    EXPECT_TRUE(log.contains(u"qx_uploader.upload failed"_s));
    EXPECT_EQ(log.linesWithAny({u"X-Signature"_s, u"signed-secret"_s, u"body-secret-text"_s,
                                u"body-signature"_s, u"conv-secret"_s, u"secret-plans"_s,
                                m_store->uploads.last().jwt, test::kUploadUserToken}),
              QStringList());
}

// Refused before anything is sent, with the text the user reads.
struct RefusalCase {
    const char *name;
    QString fileName;
    qint64 size; ///< -1: no file at all
    QString expectedStart;
};

class UploadRefusals
    : public UploadFixture
    , public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UploadRefusals, NothingIsSent)
{
    const RefusalCase &c = GetParam();
    // With size -1 only a path is built, and no file is created behind it.
    const QString path = c.size < 0 ? m_dir.filePath(c.fileName) : sparseFile(c.fileName, c.size);
    auto repository = std::shared_ptr<FileUploadRepository>(makeRepository());
    // Goes through the use case, not straight to the repository, because the checks that refuse a
    // file come before the upload.
    const UploadFileUseCase useCase(repository);

    const Result<UploadedFile> result =
        drive(useCase.call(UploadFileRequest{path, c.fileName, {}, std::nullopt, std::nullopt}));

    ASSERT_TRUE(result.isFailure());
    // Only the start is compared, since the rest holds a temporary path or the full list of
    // allowed types.
    EXPECT_TRUE(result.failure()->message.startsWith(c.expectedStart))
        << result.failure()->message.toStdString();
    EXPECT_TRUE(m_service.requests("POST", u"/uploads/init"_s).isEmpty());
    EXPECT_TRUE(m_service.content().requests("POST", u"/upload"_s).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Validation, UploadRefusals,
    ::testing::Values(
        RefusalCase{"missing_file", u"gone.pdf"_s, -1, u"File does not exist: "_s},
        RefusalCase{"blocked_type", u"tool.exe"_s, 10,
                    u"File type not allowed. Allowed types: pdf, xls, xlsx, "_s},
        RefusalCase{"no_extension", u"README"_s, 10, u"File type not allowed. Allowed types: "_s},
        RefusalCase{"one_byte_over_the_limit", u"big.mp4"_s, kMaxUploadBytes + 1,
                    u"File size (200.0 MB) exceeds maximum allowed size (200.0 MB)"_s}),
    test::CaseName{});

TEST_F(UploadFixture, AFileOfExactlyTheLimitPassesTheChecks)
{
    auto repository = makeRepository();
    // The limit itself is allowed. The file is a hole, and only the check runs, so no data is
    // sent.
    const QString path = sparseFile(u"exact.mp4"_s, kMaxUploadBytes);
    const Result<bool> valid = drive(repository->validateFile(path));
    EXPECT_TRUE(valid.isSuccess());
}

// Streamed, not held: bytes written at the end of the file once the upload is
// under way still reach the host, which a body read whole before sending would
// miss. (bench/upload_stream gives the resident memory a 200 MiB upload takes.)
TEST_F(UploadFixture, A200MiBUploadIsReadFromTheFileAsItIsSent)
{
    test::DiscardingUploadHost sink;
    ASSERT_TRUE(sink.listen());
    // Only the upload goes to the sink; the init call still goes to the fixture's service.
    auto repository = std::shared_ptr<FileUploadRepository>(makeRepository(sink.origin()));
    const UploadFileUseCase useCase(repository);
    const QString path = sparseFile(u"large.mp4"_s, kMaxUploadBytes);
    const QByteArray lateTail = QByteArrayLiteral("written-after-the-upload-began");

    std::optional<double> markedAt;
    double lastFraction = 0;
    UploadFileRequest request{path, u"large.mp4"_s, {}, std::nullopt, std::nullopt};
    request.onProgress = [&](double fraction) {
        lastFraction = fraction;
        // Acts once, on the first progress above zero, when sending has begun but most of the file
        // is still unread.
        if (markedAt || fraction <= 0)
            return;
        markedAt = fraction;
        QFile file(path);
        // ReadWrite keeps the content; WriteOnly alone would cut the file to nothing.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The 30 bytes replace the end of the file, so its length stays as announced. The write is
        // flushed when the QFile goes out of scope.
        ASSERT_TRUE(file.seek(kMaxUploadBytes - lateTail.size()));
        ASSERT_EQ(file.write(lateTail), lateTail.size());
    };
    const Result<UploadedFile> result = drive(useCase.call(std::move(request)));

    ASSERT_TRUE(result.isSuccess()) << result.failure()->message.toStdString();
    ASSERT_EQ(sink.bodySizes().size(), 1);
    // Larger than the file itself, because the form data around it is counted as well.
    EXPECT_GT(sink.bodySizes().first(), kMaxUploadBytes);
    EXPECT_DOUBLE_EQ(lastFraction, 1.0);
    ASSERT_TRUE(markedAt);
    EXPECT_LT(*markedAt, 0.5) << "the tail was written when most of the file was still to go";
    ASSERT_EQ(sink.bodyTails().size(), 1);
    // The marker is searched for within the tail, since the closing part of the form follows the
    // file's last byte.
    EXPECT_TRUE(sink.bodyTails().first().contains(lateTail))
        << "the body was read before the file's tail changed";
}

} // namespace
} // namespace tavrin
