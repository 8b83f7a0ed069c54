#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_message.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace tavrin {

class MessageRepository;
class UploadFileUseCase;

/// "contract.v2.pdf" gives "contract.v2-signed.pdf"; a leading dot is kept
/// (".hidden-signed.pdf"); no name gives "document-signed.pdf".
[[nodiscard]] QString signedPdfName(const std::optional<QString> &fileName);

/// A file name that stays one segment in the temporary folder, whatever the
/// service sent: anything but letters, digits, ".", "_" and "-" becomes "_",
/// and a name of dots only becomes "_".
[[nodiscard]] QString safeTemporaryFileName(const QString &name);

/// Writes the signed PDF to a temporary file of its own, uploads it as a
/// conversation file and removes the file again, whatever happens.
[[nodiscard]] QCoro::Task<Result<UploadedFile>>
uploadSignedPdf(Attachment attachment, QString conversationId, QByteArray signedPdf,
                std::shared_ptr<UploadFileUseCase> upload);

/// Sends a message in the conversation `slug` carrying `file`, replying to
/// `replyTo`; true once the service has it. The composition binds it to the
/// open room, so the reply shows there as it is sent.
using SignedCopySend =
    std::function<QCoro::Task<bool>(QString slug, UploadedFile file, ChatMessage replyTo)>;
/// Hands an edited message to the open room of `slug`.
using SignedCopyRefresh = std::function<void(QString slug, ChatMessage message)>;

/// Sends the signed copy as a reply to the message it came from.
class SendSignedAttachmentCopy final {
public:
    SendSignedAttachmentCopy(std::shared_ptr<UploadFileUseCase> upload, SignedCopySend send);
    [[nodiscard]] QCoro::Task<Result<std::monostate>>
    call(ChatMessage message, Attachment attachment, QString conversationId,
         QString conversationSlug, QByteArray signedPdf) const;

private:
    std::shared_ptr<UploadFileUseCase> m_upload;
    SignedCopySend m_send;
};

/// Puts the signed copy in place of the attachment on the same message.
class ReplaceMessageAttachment final {
public:
    ReplaceMessageAttachment(std::shared_ptr<UploadFileUseCase> upload,
                             std::shared_ptr<MessageRepository> messages,
                             SignedCopyRefresh refresh);
    [[nodiscard]] QCoro::Task<Result<std::monostate>>
    call(ChatMessage message, Attachment attachment, QString conversationId,
         QString conversationSlug, QByteArray signedPdf) const;

private:
    std::shared_ptr<UploadFileUseCase> m_upload;
    std::shared_ptr<MessageRepository> m_messages;
    SignedCopyRefresh m_refresh;
};

/// The composition binds these to the open room's send and edited-message refresh.
inline const Provider<SignedCopySend> signedCopySendProvider{
    mustBeOverridden<SignedCopySend>("signedCopySendProvider")};
inline const Provider<SignedCopyRefresh> signedCopyRefreshProvider{
    mustBeOverridden<SignedCopyRefresh>("signedCopyRefreshProvider")};

extern const Provider<std::shared_ptr<SendSignedAttachmentCopy>> sendSignedAttachmentCopyProvider;
extern const Provider<std::shared_ptr<ReplaceMessageAttachment>> replaceMessageAttachmentProvider;

} // namespace tavrin
