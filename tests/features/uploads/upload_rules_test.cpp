/*
 * Checks the rules around an upload: how a failure body becomes a reason, which failures are worth
 * retrying, how paths and sizes are read or shown, and how the init answer is validated. Two
 * parameterized suites each take one row of a table, pass its inputs to a single function and
 * compare the result with the value stored in the row. The two plain tests at the end call several
 * independent helpers directly with literal inputs.
 */
#include "features/uploads/data/file_upload_repository_impl.h"
#include "features/uploads/data/qx_uploader.h"

#include <QJsonObject>

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// An empty body means there was no JSON object at all, which is a different input from an object
// that lacks the expected keys.
struct ReasonCase {
    const char *name;
    std::optional<QJsonObject> body;
    UploadFailedReason expected;
};

class FailedReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(FailedReason, ReadsTheBodyExactly)
{
    EXPECT_EQ(parseFailedReason(GetParam().body), GetParam().expected);
}

// The middle rows fix the limits of the fallback. A JSON null under failed_reason counts as
// absent, so error is read and gives tokenExpired. The number 42 counts as present but unusable,
// so the same error value is ignored and the result is unknown. Matching is case-sensitive, hence
// Size_Mismatch is unknown too.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FailedReason,
    ::testing::Values(
        ReasonCase{"no_body", std::nullopt, UploadFailedReason::unknown},
        ReasonCase{"failed_reason", QJsonObject{{u"failed_reason"_s, u"jti_consumed"_s}},
                   UploadFailedReason::jtiConsumed},
        ReasonCase{
            "null_reason_reads_error",
            QJsonObject{{u"failed_reason"_s, QJsonValue::Null}, {u"error"_s, u"token_expired"_s}},
            UploadFailedReason::tokenExpired},
        ReasonCase{"number_reason_ignores_error",
                   QJsonObject{{u"failed_reason"_s, 42}, {u"error"_s, u"token_expired"_s}},
                   UploadFailedReason::unknown},
        ReasonCase{"letter_case_differs", QJsonObject{{u"failed_reason"_s, u"Size_Mismatch"_s}},
                   UploadFailedReason::unknown}),
    test::CaseName{});

struct TransientCase {
    const char *name;
    UploadFailedReason reason;
    int status;
    std::optional<QJsonObject> body;
    bool transient;
};

class TransientUpload : public ::testing::TestWithParam<TransientCase> {};

TEST_P(TransientUpload, OnlyLostConnectionsAndServerFaultsAreRetried)
{
    const TransientCase &c = GetParam();
    EXPECT_EQ(isTransientUploadFailure(QxUploaderException(c.reason, c.status, u"m"_s, c.body)),
              c.transient);
}

// Status 0 does not decide by itself: it is transient with the reason unknown, but not with
// malformedResponse or fileUnreadable. A 502 depends on the upstream_status in its body, so 500 is
// transient and 422 is not, although the outer status is the same.
INSTANTIATE_TEST_SUITE_P(
    Failures, TransientUpload,
    ::testing::Values(
        TransientCase{"no_answer", UploadFailedReason::unknown, 0, std::nullopt, true},
        TransientCase{"no_answer_unusable", UploadFailedReason::malformedResponse, 0, std::nullopt,
                      false},
        TransientCase{"file_unreadable", UploadFailedReason::fileUnreadable, 0, std::nullopt,
                      false},
        TransientCase{"server_fault", UploadFailedReason::unknown, 503, std::nullopt, true},
        TransientCase{"server_fault_with_upstream_4xx", UploadFailedReason::unknown, 502,
                      QJsonObject{{u"upstream_status"_s, 422}}, false},
        TransientCase{"server_fault_with_upstream_5xx", UploadFailedReason::unknown, 502,
                      QJsonObject{{u"upstream_status"_s, 500}}, true},
        TransientCase{"client_error", UploadFailedReason::unknown, 404, std::nullopt, false}),
    test::CaseName{});

TEST(UploadRules, ExtensionsKindsAndSizes)
{
    // The extension is what follows the last dot of the last path component, in lower case, so
    // c.tar.GZ gives gz. A leading dot, as in .profile, starts no extension, and a dot in a folder
    // name is not considered.
    EXPECT_EQ(uploadExtensionOf(u"/a.b/c.tar.GZ"_s), u"gz"_s);
    EXPECT_EQ(uploadExtensionOf(u"/home/u/.profile"_s), QString());
    EXPECT_EQ(uploadExtensionOf(u"/home/u.dir/README"_s), QString());
    // The exact count is pinned, so adding or removing an extension means changing this number as
    // well.
    EXPECT_EQ(allowedUploadExtensions().size(), 75);
    EXPECT_FALSE(allowedUploadExtensions().contains(u"aac"_s));
    // The MIME type and the file kind are separate answers: m4a gets the generic MIME type and is
    // still Audio, so the kind cannot be worked out from the MIME type.
    EXPECT_EQ(UploadedFile::getMimeTypeFromExtension(u"m4a"_s), u"application/octet-stream"_s);
    EXPECT_EQ(UploadedFile::getFileTypeFromExtension(u"M4A"_s), FileType::Audio);
    EXPECT_EQ(guessUploadMime(u"/x/Scan.PDF"_s), QByteArray("application/pdf"));
    // No guess is reported as nullopt, not as a generic type, so a caller has to handle the empty
    // case.
    EXPECT_EQ(guessUploadMime(u"/x/notes.txt"_s), std::nullopt);
    // Units step at 1024: 1023 stays in bytes, and 1536 / 1024 is shown as 1.5KB with one decimal.
    EXPECT_EQ(formatUploadSize(1023), u"1023B"_s);
    EXPECT_EQ(formatUploadSize(1536), u"1.5KB"_s);
    EXPECT_EQ(formatUploadSize(kMaxUploadBytes), u"200.0MB"_s);
    EXPECT_EQ(qxWebServerUrlOf(u"http://127.0.0.1:8080/api/v1"_s), u"http://127.0.0.1:8080"_s);
}

TEST(UploadRules, InitAnswerIsCheckedInOrder)
{
    // Both jti and jwt are absent here, yet the message must name jti, so reordering the field
    // checks can change which one is reported.
    const Result<UploadSession> missing =
        UploadSession::fromJson(QJsonObject{{u"upload_id"_s, u"u"_s}, {u"disk"_s, u"d"_s}});
    ASSERT_TRUE(missing.isFailure());
    EXPECT_TRUE(missing.failure()->message.endsWith(u"init response missing or invalid \"jti\""_s));
    // The expiry is the text "3600", not a number. It is neither converted nor a reason to fail:
    // the session is still built and the field stays empty.
    const Result<UploadSession> loose =
        UploadSession::fromJson(QJsonObject{{u"upload_id"_s, u"u"_s},
                                            {u"jti"_s, u"j"_s},
                                            {u"jwt"_s, u"t"_s},
                                            {u"disk"_s, u"d"_s},
                                            {u"signed_url_expires_in"_s, u"3600"_s}});
    ASSERT_TRUE(loose.isSuccess());
    EXPECT_EQ(loose.data()->signedUrlExpiresIn, std::nullopt);
}

} // namespace
} // namespace tavrin
