/*
 * Checks how a signed copy of a PDF attachment is named, uploaded and sent on. Two tables of names
 * go straight through the naming functions. The upload tests then run SendSignedAttachmentCopy
 * with the upload fixture's store behind it and a recording function in place of the chat send, so
 * they can look at both ends: what was uploaded and which file was passed on. The refusal table
 * varies the conversation id, the slug and the send's answer, and checks how far the copy got.
 */
#include "features/document_viewer/domain/signed_attachment_copies.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/upload_fixture.h"
#include "support/case_name.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The function takes an optional, so an absent name and an empty one are separate rows; both fall
// back to "document". `name` only labels the row.
struct NameCase {
    const char *name;
    std::optional<QString> fileName;
    QString expected;
};

class SignedPdfNaming : public ::testing::TestWithParam<NameCase> {};

// Only what follows the last dot is cut: "contract.v2.pdf" keeps "contract.v2" and becomes
// "contract.v2-signed.pdf". A dot in first place does not start an extension, so ".hidden" stays
// whole.
TEST_P(SignedPdfNaming, CutsBeforeTheLastDot)
{
    EXPECT_EQ(signedPdfName(GetParam().fileName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SignedPdfNaming,
    ::testing::Values(NameCase{"two_dots", QStringLiteral("contract.v2.pdf"),
                               QStringLiteral("contract.v2-signed.pdf")},
                      NameCase{"leading_dot_kept", QStringLiteral(".hidden"),
                               QStringLiteral(".hidden-signed.pdf")},
                      NameCase{"no_dot", QStringLiteral("scan"), QStringLiteral("scan-signed.pdf")},
                      NameCase{"empty", QString(), QStringLiteral("document-signed.pdf")},
                      NameCase{"absent", std::nullopt, QStringLiteral("document-signed.pdf")}),
    test::CaseName{});

struct SafeNameCase {
    const char *name;
    QString input;
    QString expected;
};

class TemporaryNaming : public ::testing::TestWithParam<SafeNameCase> {};

// The service's id and name never leave the temporary folder nor name a folder.
TEST_P(TemporaryNaming, StaysOneSegment)
{
    const QString safe = safeTemporaryFileName(GetParam().input);
    EXPECT_EQ(safe, GetParam().expected);
    // Joining the name to a folder and dropping the last segment must give the folder back. With
    // its slashes left in, "../../etc/passwd" would give "/tmp/x/../../etc" here.
    EXPECT_EQ(QDir(QStringLiteral("/tmp/x")).filePath(safe).section(u'/', 0, -2),
              QStringLiteral("/tmp/x"));
}

// One underscore replaces each character taken out, so the two Burmese characters give "__". Dots
// survive inside a longer name, but ".." alone would mean the parent folder and becomes "_".
INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryNaming,
    ::testing::Values(SafeNameCase{"plain", QStringLiteral("a1-minutes-signed.pdf"),
                                   QStringLiteral("a1-minutes-signed.pdf")},
                      SafeNameCase{"parent_folders", QStringLiteral("../../etc/passwd"),
                                   QStringLiteral(".._.._etc_passwd")},
                      SafeNameCase{"backslashes_and_spaces", QStringLiteral("a\\b c.pdf"),
                                   QStringLiteral("a_b_c.pdf")},
                      SafeNameCase{"dots_only", QStringLiteral(".."), QStringLiteral("_")},
                      SafeNameCase{"burmese_letters", QStringLiteral("စာ.pdf"),
                                   QStringLiteral("__.pdf")}),
    test::CaseName{});

class SignedCopyUpload : public test::UploadFixture {
protected:
    std::shared_ptr<UploadFileUseCase> useCase()
    {
        return std::make_shared<UploadFileUseCase>(
            std::shared_ptr<FileUploadRepository>(makeRepository()));
    }

    static Attachment pdfAttachment(QString id, QString name)
    {
        Attachment a;
        a.id = std::move(id);
        a.fileName = std::move(name);
        a.fileUrl = QStringLiteral("https://files.example/x.pdf");
        return a;
    }

    // Counts by prefix in the system's temporary folder, which other runs share. The test
    // therefore compares the count before and after instead of expecting zero.
    static int leftoverSignedFolders()
    {
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("tavrin-signed-*")}, QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    }
};

// A free coroutine keeps its by-value parameters in its own frame, where a coroutine lambda would
// read `log` from a closure that may be gone. The list behind `log` must outlive the task.
QCoro::Task<bool> signedCopyRecordSend(QList<std::pair<QString, UploadedFile>> *log, QString slug,
                                       UploadedFile file, ChatMessage, bool answer)
{
    log->append({slug, file});
    co_return answer;
}

TEST_F(SignedCopyUpload, SendsTheSignedBytesAsAReplyAndRemovesTheTemporaryFile)
{
    const int before = leftoverSignedFolders();
    QList<std::pair<QString, UploadedFile>> sent;
    auto log = &sent;
    SendSignedAttachmentCopy send(useCase(), [log](QString slug, UploadedFile file, ChatMessage m) {
        return signedCopyRecordSend(log, slug, file, m, true);
    });
    ChatMessage message;
    message.id = QStringLiteral("m-9");
    const QByteArray pdf("%PDF-1.7 signed bytes");
    // The id contains a slash, yet the upload name asserted below is made from the file name
    // alone.
    const Result<std::monostate> result = drive(send.call(
        message, pdfAttachment(QStringLiteral("../a7"), QStringLiteral("Minutes.final.pdf")),
        QStringLiteral("c-1"), QStringLiteral("general"), pdf));
    ASSERT_TRUE(result.isSuccess()) << result.error()->toStdString();
    ASSERT_EQ(m_store->uploads.size(), 1);
    EXPECT_EQ(m_store->uploads.front().name, QStringLiteral("Minutes.final-signed.pdf"));
    EXPECT_EQ(m_store->uploads.front().content, pdf);
    EXPECT_EQ(m_store->uploads.front().payload->value(QStringLiteral("conversation_id")).toString(),
              QStringLiteral("c-1"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().first, QStringLiteral("general"));
    // Ties the two ends together: the file passed to the send is the one the store took in.
    EXPECT_EQ(sent.front().second.id, m_store->uploads.front().uploadId);
    EXPECT_EQ(leftoverSignedFolders(), before);
}

// `uploads` tells on which side of the upload the refusal came: 0 before it, 1 after it.
struct RefusalCase {
    const char *name;
    QString conversationId;
    QString slug;
    bool sendAnswers;
    QString error;
    int uploads;
};

class SignedCopyRefusal
    : public SignedCopyUpload
    , public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SignedCopyRefusal, AnswersTheFailureText)
{
    const RefusalCase &row = GetParam();
    QList<std::pair<QString, UploadedFile>> sent;
    auto log = &sent;
    const bool answer = row.sendAnswers;
    SendSignedAttachmentCopy send(useCase(),
                                  [log, answer](QString slug, UploadedFile file, ChatMessage m) {
                                      return signedCopyRecordSend(log, slug, file, m, answer);
                                  });
    const Result<std::monostate> result =
        drive(send.call(ChatMessage{}, pdfAttachment(QStringLiteral("a1"), QStringLiteral("x.pdf")),
                        row.conversationId, row.slug, QByteArray("%PDF")));
    EXPECT_EQ(result.error(), row.error);
    EXPECT_EQ(m_store->uploads.size(), row.uploads);
}

// A missing slug or conversation id stops the copy before the upload. When the send answers false
// the upload has already happened, so the store keeps one file and the error is a different one.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SignedCopyRefusal,
    ::testing::Values(RefusalCase{"empty_slug_uploads_nothing", QStringLiteral("c-1"), QString(),
                                  true, QStringLiteral("Missing conversation"), 0},
                      RefusalCase{"empty_conversation_id", QString(), QStringLiteral("general"),
                                  true, QStringLiteral("Missing conversation"), 0},
                      RefusalCase{"uploaded_but_not_sent", QStringLiteral("c-1"),
                                  QStringLiteral("general"), false,
                                  QStringLiteral("could_not_send_signed_copy"), 1}),
    test::CaseName{});

} // namespace
} // namespace tavrin
