#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/expiring_message.h"
#include "features/uploads/domain/input_attachment_policy.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// What the composer hands its host when the user sends.
struct ComposerOutgoingMessage {
    /// The message body: compact text with mention tokens, the expanded
    /// editor's delta JSON, or its plain text when the host asked for that.
    QString body;
    MessageType type = MessageType::Text;
    /// Completed attachments in list order, then the voice clip's id.
    QStringList uploadIds;
    QStringList spotlightUploadIds;
    /// The completed attachments, for the optimistic bubble.
    QList<UploadedFile> attachmentPreviews;
    /// The auto-delete window chosen in the image preview; only with an image.
    std::optional<MessageExpiry> expiry;
    /// Set when this is the save of an edit: the message being edited.
    std::optional<QString> editedMessageId;

    bool operator==(const ComposerOutgoingMessage &) const = default;
};

/// The composer's configuration, given by its host; a new slug is a
/// conversation switch (the old draft is saved, the new one restored).
struct MessageInputConfig {
    QString slug;
    /// Uploads carry {"conversation_id": id} when it is not empty.
    QString conversationId;
    /// "chat_input" for the desktop composer, "chat_input_mobile" for the mobile one.
    QString scope = QStringLiteral("chat_input");
    InputAttachmentPolicy attachmentPolicy = InputAttachmentPolicy::everything();
    FileUploadType uploadType = FileUploadType::conversation;
    /// None gives the catalogue's "Say something...".
    std::optional<QString> hintText;
    bool showEmojiStickers = true;
    bool showVoiceRecorder = true;
    bool sendTypingNotices = true;
    bool enableMemberMentions = true;
    bool enableKeywordMentions = true;
    /// The expanded editor's content goes out as plain text, not delta JSON.
    bool plainTextOutput = false;
    /// The host is producing an answer: a stop button takes the compact send
    /// button's place (the expanded editor keeps its send icon).
    bool isGenerating = false;
    /// Height the host can give the composer; none when unbounded.
    std::optional<int> maxHeight;

    bool operator==(const MessageInputConfig &) const = default;
};

/// The side of a page that hosts a `MessageInputWidget`. The host owns the
/// reply and edit targets (its message actions set them) and does the
/// sending; the composer never calls the service. UI thread.
class MessageInputHost {
public:
    virtual ~MessageInputHost() = default;

    [[nodiscard]] virtual MessageInputConfig composerConfig() const = 0;
    /// The message the next send answers, if any (shown above the composer).
    [[nodiscard]] virtual std::optional<ChatMessage> replyTarget() const = 0;
    /// The message being edited, if any.
    [[nodiscard]] virtual std::optional<ChatMessage> editTarget() const = 0;
    /// Takes a finished message. Answers true once the host accepted it (a
    /// new message queued, an edit saved); the composer clears itself only
    /// then and keeps its content, and an edit open, on false. The composer
    /// may be gone when the answer comes: the host must not rely on it.
    [[nodiscard]] virtual QCoro::Task<bool> submitMessage(ComposerOutgoingMessage message) = 0;
    /// The user ended the edit from the composer (cancel, Escape, or a
    /// confirmed discard): the host clears its edit target.
    virtual void editEnded() = 0;
    /// The stop button was tapped while the host produces an answer.
    virtual void stopGenerating() {}
};

} // namespace tavrin
