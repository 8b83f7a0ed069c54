/*
 * Uploads a signed PDF to a conversation and then either sends it as a copy or swaps it for the
 * original attachment of a message. Both ways share uploadSignedPdf, which goes through a
 * temporary file because the upload request takes a path. The upload comes first, since the next
 * step needs the uploaded file, and its failure ends the call. Exceptions from the upload and from
 * the message edit are turned into failures, so the caller reads them from the Result.
 */
#include "features/document_viewer/domain/signed_attachment_copies.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/document_viewer/domain/logging.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/upload_providers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kSignedUploadLogName = u"SignedAttachmentUpload";
constexpr auto kSendSignedCopyLogName = u"SendSignedAttachmentCopy";
constexpr auto kReplaceAttachmentLogName = u"ReplaceMessageAttachment";

Failure signedCopyMissingConversation()
{
    return Failure{u"Missing conversation"_s};
}

} // namespace

QString signedPdfName(const std::optional<QString> &fileName)
{
    if (!fileName || fileName->isEmpty())
        return u"document-signed.pdf"_s;
    // A dot in first place does not start an extension. "contract.v2.docx" becomes
    // "contract.v2-signed.pdf", "scan" becomes "scan-signed.pdf" and ".pdf" becomes
    // ".pdf-signed.pdf".
    const qsizetype dot = fileName->lastIndexOf(u'.');
    const QString base = dot >= 1 ? fileName->left(dot) : *fileName;
    return base + u"-signed.pdf"_s;
}

// Replaces each character outside ASCII letters, digits, dot, underscore and hyphen, path
// separators included, so the result is a single path component: "a/b é.pdf" becomes "a_b__.pdf".
QString safeTemporaryFileName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        safe.append(plain ? c : u'_');
    }
    // "." and ".." name folders, not files. An empty name also leaves this true, so it too ends as
    // "_".
    bool dotsOnly = true;
    for (const QChar c : safe)
        dotsOnly = dotsOnly && c == u'.';
    if (dotsOnly)
        return u"_"_s;
    // The text is pure ASCII by now, so 200 characters are also 200 bytes. The cut can take the
    // extension, which matters little because the upload carries its own file name.
    return safe.left(200);
}

// The parameters are held by value because the coroutine outlasts the caller's expression while it
// waits. An empty conversation id is refused before anything is written to disk.
QCoro::Task<Result<UploadedFile>> uploadSignedPdf(Attachment attachment, QString conversationId,
                                                  QByteArray signedPdf,
                                                  std::shared_ptr<UploadFileUseCase> upload)
{
    if (conversationId.isEmpty()) {
        devWarn(lcDocumentViewer(), kSignedUploadLogName,
                u"refused: no conversation id for "_s + attachment.id);
        co_return signedCopyMissingConversation();
    }
    const QString name = signedPdfName(attachment.fileName);
    // A folder of its own: two uploads of one attachment never share a file,
    // and the service's id and name only ever name one file inside it.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(u"tavrin-signed-XXXXXX"_s));
    // A folder that could not be created leaves the path empty, which the next check turns into a
    // failure.
    const QString path =
        folder.isValid()
            ? QDir(folder.path()).filePath(safeTemporaryFileName(attachment.id + u'-' + name))
            : QString();
    // The file's parent must be the temporary folder itself, neither above nor below it. The empty
    // path is tested first, so the folder is not compared when there is none.
    if (path.isEmpty() ||
        QFileInfo(path).absoluteDir().absolutePath() != QDir(folder.path()).absolutePath()) {
        devWarn(lcDocumentViewer(), kSignedUploadLogName,
                u"signed upload failed for "_s + attachment.id + u": no temporary file"_s);
        co_return Failure{u"Could not prepare the signed file"_s};
    }
    {
        // The inner scope closes the file before the upload reads it. A short write, such as on a
        // full disk, is caught by comparing the byte count, and the flush brings out errors of
        // data still in the buffer.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(signedPdf) != signedPdf.size() ||
            !file.flush()) {
            devWarn(lcDocumentViewer(), kSignedUploadLogName,
                    u"signed upload failed for "_s + attachment.id);
            co_return Failure{u"Could not prepare the signed file"_s};
        }
    }
    UploadFileRequest request;
    request.filePath = path;
    // The service gets the readable name; the cleaned one with the attachment id serves the
    // temporary file alone.
    request.fileName = name;
    request.typeOverride = FileUploadType::conversation;
    request.payload = QJsonObject{{u"conversation_id"_s, conversationId}};
    // A Result has to hold something; this start value is replaced by the upload's answer or by
    // the catch block.
    Result<UploadedFile> uploaded = Failure{};
    try {
        // The temporary folder is a local of the coroutine, so the file stays on disk for the
        // whole wait.
        auto uploading = upload->call(std::move(request));
        uploaded = co_await std::move(uploading);
    } catch (const std::exception &) {
        devWarn(lcDocumentViewer(), kSignedUploadLogName,
                u"signed upload failed for "_s + attachment.id);
        uploaded = Failure{ExceptionHandler::handleException(Failure{})};
    }
    // The folder and the file go with `folder` on every path.
    if (const Failure *f = uploaded.failure()) {
        devWarn(lcDocumentViewer(), kSignedUploadLogName,
                u"signed upload failed: "_s + failureLogText(*f));
        co_return *f;
    }
    const UploadedFile &file = *uploaded.data();
    // The status is read for the log line and does not affect the result; without metadata it is
    // empty.
    const QString status =
        file.metadata ? file.metadata->value(u"status"_s).toVariant().toString() : QString();
    devLog(lcDocumentViewer(), kSignedUploadLogName,
           u"signed upload %1 status=%2"_s.arg(file.id, status));
    co_return uploaded;
}

SendSignedAttachmentCopy::SendSignedAttachmentCopy(std::shared_ptr<UploadFileUseCase> upload,
                                                   SignedCopySend send)
    : m_upload(std::move(upload))
    , m_send(std::move(send))
{
}

// Uploads the file and posts it as a new message through the send function, leaving the original
// attachment as it is.
QCoro::Task<Result<std::monostate>>
SendSignedAttachmentCopy::call(ChatMessage message, Attachment attachment, QString conversationId,
                               QString conversationSlug, QByteArray signedPdf) const
{
    // Checked before the upload, so that no file is uploaded which could not be sent.
    // ReplaceMessageAttachment accepts an empty slug and merely skips its refresh.
    if (conversationSlug.isEmpty()) {
        devWarn(lcDocumentViewer(), kSendSignedCopyLogName,
                u"refused: no slug for "_s + attachment.id);
        co_return signedCopyMissingConversation();
    }
    // Copies: the use case may be released while this call runs.
    const SignedCopySend send = m_send;
    // The upload use case is copied into the task's parameter here, before the first wait; after
    // that no member is used.
    auto uploading =
        uploadSignedPdf(attachment, std::move(conversationId), std::move(signedPdf), m_upload);
    Result<UploadedFile> uploaded = co_await std::move(uploading);
    if (const Failure *f = uploaded.failure())
        co_return *f;
    const UploadedFile file = *uploaded.data();
    auto sending = send(conversationSlug, file, std::move(message));
    const bool sent = co_await std::move(sending);
    // The send function answers just yes or no, so the failure gets a fixed key. The log keeps the
    // id of the file that was uploaded.
    if (!sent) {
        devWarn(lcDocumentViewer(), kSendSignedCopyLogName,
                u"signed copy %1 uploaded but not sent"_s.arg(file.id));
        co_return Failure{u"could_not_send_signed_copy"_s};
    }
    devLog(lcDocumentViewer(), kSendSignedCopyLogName,
           u"sent signed copy %1 of %2 to %3"_s.arg(file.id, attachment.id, conversationSlug));
    co_return Result<std::monostate>::success();
}

ReplaceMessageAttachment::ReplaceMessageAttachment(std::shared_ptr<UploadFileUseCase> upload,
                                                   std::shared_ptr<MessageRepository> messages,
                                                   SignedCopyRefresh refresh)
    : m_upload(std::move(upload))
    , m_messages(std::move(messages))
    , m_refresh(std::move(refresh))
{
}

// Uploads the signed file and then edits the message so that it takes the place of the old
// attachment. If the upload fails, the message is not touched.
QCoro::Task<Result<std::monostate>>
ReplaceMessageAttachment::call(ChatMessage message, Attachment attachment, QString conversationId,
                               QString conversationSlug, QByteArray signedPdf) const
{
    const std::shared_ptr<MessageRepository> messages = m_messages;
    const SignedCopyRefresh refresh = m_refresh;
    auto uploading =
        uploadSignedPdf(attachment, std::move(conversationId), std::move(signedPdf), m_upload);
    Result<UploadedFile> uploaded = co_await std::move(uploading);
    if (const Failure *f = uploaded.failure())
        co_return *f;
    const QString uploadId = uploaded.data()->id;
    // One edit removes the old upload and adds the new one, so the message does not pass through a
    // state without either. Its text is sent along unchanged.
    MessageRepository::EditRequest edit;
    edit.messageId = message.id;
    edit.message = message.message;
    edit.slug = conversationSlug;
    edit.removeUploadIds = {attachment.id};
    edit.uploadIds = {uploadId};
    try {
        auto editing = messages->editMessage(std::move(edit));
        Result<ChatMessage> edited = co_await std::move(editing);
        if (const Failure *f = edited.failure()) {
            devWarn(lcDocumentViewer(), kReplaceAttachmentLogName,
                    u"attachment swap failed: "_s + failureLogText(*f));
            co_return *f;
        }
        // The swap has already succeeded at this point. A missing slug or refresh function leaves
        // the chat view without an update, but the call still reports success.
        if (conversationSlug.isEmpty())
            devWarn(lcDocumentViewer(), kReplaceAttachmentLogName,
                    u"no slug — chat not refreshed for "_s + message.id);
        else if (refresh)
            refresh(conversationSlug, *edited.data());
    } catch (const std::exception &) {
        devWarn(lcDocumentViewer(), kReplaceAttachmentLogName,
                u"replace failed for "_s + attachment.id);
        co_return Failure{ExceptionHandler::handleException(Failure{})};
    }
    devLog(lcDocumentViewer(), kReplaceAttachmentLogName,
           u"replaced %1 with %2 on message %3"_s.arg(attachment.id, uploadId, message.id));
    co_return Result<std::monostate>::success();
}

// A call is const and works on its own copies, so one shared instance can serve overlapping calls.
const Provider<std::shared_ptr<SendSignedAttachmentCopy>> sendSignedAttachmentCopyProvider{
    [](Ref &ref) {
        return std::make_shared<SendSignedAttachmentCopy>(ref.watch(uploadFileUseCaseProvider),
                                                          ref.watch(signedCopySendProvider));
    }};

const Provider<std::shared_ptr<ReplaceMessageAttachment>> replaceMessageAttachmentProvider{
    [](Ref &ref) {
        return std::make_shared<ReplaceMessageAttachment>(ref.watch(uploadFileUseCaseProvider),
                                                          ref.watch(messageRepositoryProvider),
                                                          ref.watch(signedCopyRefreshProvider));
    }};

} // namespace tavrin
