// The composer's send path, drafts and edit mode.

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/compose_link_preview_card.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_logging.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<QJsonObject> MessageInputWidget::Impl::uploadPayload() const
{
    if (config.conversationId.isEmpty())
        return std::nullopt;
    return QJsonObject{{u"conversation_id"_s, config.conversationId}};
}

bool MessageInputWidget::Impl::isBusy() const
{
    // Failed attachments do not make the composer busy: sending then says why.
    const AudioRecorderState voice = recorderState();
    return !attachmentState().pendingFiles().isEmpty() ||
           voice.upload == ClipUploadStatus::Uploading ||
           voice.upload == ClipUploadStatus::Failed || voice.phase == RecorderPhase::Recording;
}

bool MessageInputWidget::Impl::editAllowsSubmit() const
{
    if (!edit)
        return true;
    return hasText && (edit->dirty || !attachmentState().files.isEmpty());
}

bool MessageInputWidget::Impl::canSend() const
{
    const bool something = hasText || !attachmentState().files.isEmpty() ||
                           recorderState().phase == RecorderPhase::Recorded;
    return something && !isBusy() && !sending && editAllowsSubmit();
}

void MessageInputWidget::Impl::requestSend()
{
    startDetached(sendMessage(), q, [] {});
}

QCoro::Task<> MessageInputWidget::Impl::sendMessage()
{
    const QPointer<MessageInputWidget> composerAlive = alive;
    if (sending)
        co_return;
    const AudioRecorderState voice = recorderState();
    if (voice.phase == RecorderPhase::Recording)
        co_return;
    const bool hasClip = voice.phase == RecorderPhase::Recorded;
    const QString body = extractBody();
    const AttachmentUploadState state = attachmentState();
    if (body.isEmpty() && state.files.isEmpty() && !hasClip)
        co_return;
    if (edit) {
        const QString trimmed = body.trimmed();
        if (trimmed.isEmpty())
            co_return;
        if ((!edit->baseline || trimmed == *edit->baseline) && state.files.isEmpty())
            co_return;
    }

    ComposerOutgoingMessage message;
    message.body = body;
    if (!state.files.isEmpty() || hasClip) {
        // The narrow form's button stays on while files upload: its tap says
        // why nothing went, and everything stays for the next try.
        if (!state.pendingFiles().isEmpty() ||
            (hasClip && voice.upload == ClipUploadStatus::Uploading)) {
            if (narrow)
                showComposerError(texts().composerUploadsPending());
            co_return;
        }
        if (!state.failedFiles().isEmpty()) {
            showComposerError(texts().composerFailedUploads());
            co_return;
        }
        // The clip's own status shows a failed upload; nothing more to say here.
        if (hasClip && voice.upload == ClipUploadStatus::Failed)
            co_return;
        message.uploadIds = state.completedUploadIds();
        if (hasClip && voice.uploadId)
            message.uploadIds.append(*voice.uploadId);
        if (message.uploadIds.isEmpty()) {
            showComposerError(texts().composerNoFilesUploaded());
            co_return;
        }
        // A body with attachments is a text message; without one, a file message.
        message.type = !body.isEmpty()         ? MessageType::Text
                       : state.files.isEmpty() ? MessageType::Audio
                                               : MessageType::File;
        message.spotlightUploadIds = state.spotlightUploadIds();
        message.attachmentPreviews = state.completedFiles();
        if (state.hasImage())
            message.expiry = expiry;
    }
    if (edit)
        message.editedMessageId = edit->messageId;
    typing.stop();

    sending = true;
    render();
    devLog(lcComposer(), u"Composer",
           u"send edit=%1 uploads=%2 body_size=%3"_s.arg(message.editedMessageId ? 1 : 0)
               .arg(message.uploadIds.size())
               .arg(body.size()));
    auto submitted = host.submitMessage(message);
    const bool accepted = co_await std::move(submitted);
    if (!composerAlive)
        co_return;
    sending = false;
    if (!accepted) {
        // The host said why; the text (and an open edit) stay for another try.
        render();
        co_return;
    }
    if (message.editedMessageId) {
        if (edit && edit->messageId == *message.editedMessageId)
            endEdit();
        co_return;
    }
    clearInputs();
}

void MessageInputWidget::Impl::clearInputs()
{
    expiry.reset();
    clearTextControllers();
    if (linkCard)
        linkCard->clear();
    attachments().clear();
    if (config.showVoiceRecorder && !config.slug.isEmpty()) {
        stopClipPlayback();
        recorder().clipSent();
    }
    container.read(chatDraftNotifierProvider.notifier()).clearAll(draftKey());
    render();
}

// -- Drafts --------------------------------------------------------------------

void MessageInputWidget::Impl::restoreDraft()
{
    if (edit)
        return;
    clearTextControllers();
    const QString text = container.read(chatDraftNotifierProvider.notifier()).draftFor(draftKey());
    if (!text.isEmpty())
        seedContent(text, false);
}

void MessageInputWidget::Impl::saveDraft()
{
    // While editing, the draft stashed when the edit began stays as it was.
    if (edit || config.slug.isEmpty())
        return;
    const QString body = activeHasText() ? extractBody() : QString();
    container.read(chatDraftNotifierProvider.notifier()).saveDraft(draftKey(), body);
}

void MessageInputWidget::Impl::syncDraftHolds()
{
    if (edit)
        return;
    ChatDraftNotifier &drafts = container.read(chatDraftNotifierProvider.notifier());
    const AttachmentListKey key = attachmentKey();
    const bool holds = !container.read(attachmentUploadNotifierProvider(key)).files.isEmpty();
    if (holds && !drafts.retainsAttachments(draftKey()))
        drafts.retainAttachments(draftKey(),
                                 container.listen(attachmentUploadNotifierProvider(key),
                                                  [](const AttachmentUploadState &) {}));
    else if (!holds && drafts.retainsAttachments(draftKey()))
        drafts.releaseAttachments(draftKey());
    if (!config.showVoiceRecorder || config.slug.isEmpty())
        return;
    const bool voice = recorderState().holdsSomething();
    if (voice && !drafts.retainsAudio(draftKey()))
        drafts.retainAudio(draftKey(), container.listen(audioRecorderNotifierProvider(draftKey()),
                                                        [](const AudioRecorderState &) {}));
    else if (!voice && drafts.retainsAudio(draftKey()))
        drafts.releaseAudio(draftKey());
}

// -- Edit mode -----------------------------------------------------------------

void MessageInputWidget::Impl::publishEditGuard(bool editing)
{
    if (container.read(editDirtyProvider) != (editing && edit && edit->dirty))
        container.read(editDirtyProvider.notifier()).setState(editing && edit && edit->dirty);
    if (editing) {
        const QPointer<MessageInputWidget> target = alive;
        container.read(messageEditSaveProvider.notifier())
            .setState(std::optional<std::function<void()>>([target] {
                if (target)
                    target->d->requestSend();
            }));
    } else {
        container.read(messageEditSaveProvider.notifier())
            .setState(std::optional<std::function<void()>>());
    }
}

void MessageInputWidget::Impl::startEdit(const ChatMessage &message)
{
    if (!edit) {
        // What was being written waits in the draft store (text) and in its
        // own attachment list, held there, until the edit ends.
        saveDraft();
        syncDraftHolds();
    }
    typing.stop();
    edit = ComposerEditState{message.id, message.seeMore, std::nullopt, false};
    watchAttachments();
    watchRecorder();
    publishEditGuard(true);
    clearTextControllers();
    if (message.seeMore) {
        if (!config.slug.isEmpty() && container.exists(messageListProvider(config.slug))) {
            roomSub = container.listen(messageListProvider(config.slug),
                                       [this](const MessageState &room) {
                                           if (!edit || !edit->awaitingFullBody)
                                               return;
                                           for (const ChatMessage &m : room.messages) {
                                               if (m.id != edit->messageId || m.seeMore)
                                                   continue;
                                               edit->awaitingFullBody = false;
                                               seedContent(m.message, true);
                                               captureEditBaseline();
                                               return;
                                           }
                                       });
        }
        render();
        return;
    }
    seedContent(message.message, true);
    captureEditBaseline();
}

void MessageInputWidget::Impl::endEdit()
{
    if (!edit)
        return;
    roomSub.close();
    // Files and a clip added during the edit go with it; the draft's were not touched.
    attachments().clear();
    if (config.showVoiceRecorder && !config.slug.isEmpty())
        recorder().cancel();
    edit.reset();
    publishEditGuard(false);
    watchAttachments();
    watchRecorder();
    restoreDraft();
    render();
    takeHandedImages();
    host.editEnded();
}

void MessageInputWidget::Impl::captureEditBaseline()
{
    if (!edit)
        return;
    edit->baseline = extractBody().trimmed();
    edit->dirty = false;
    publishEditGuard(true);
    render();
}

void MessageInputWidget::Impl::recomputeEditDirty()
{
    if (!edit)
        return;
    const bool dirty = edit->baseline && extractBody().trimmed() != *edit->baseline;
    if (dirty == edit->dirty)
        return;
    edit->dirty = dirty;
    if (container.read(editDirtyProvider) != dirty)
        container.read(editDirtyProvider.notifier()).setState(dirty);
}

} // namespace tavrin
