// The composer's send path, its drafts and edit mode: what the widget does
// with the parts' state when a message goes, a conversation is left or an
// edit begins and ends.

#include "features/chat/presentation/composer/message_input_widget.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/chat_draft_notifier.h"
#include "features/chat/presentation/composer/compose_link_preview_card.h"
#include "features/chat/presentation/composer/composer_attachments_part.h"
#include "features/chat/presentation/composer/composer_chrome.h"
#include "features/chat/presentation/composer/composer_edit_bar.h"
#include "features/chat/presentation/composer/composer_logging.h"
#include "features/chat/presentation/composer/composer_voice_part.h"
#include "l10n/app_localizations.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

// Without a conversation id the upload carries no payload at all, rather than an empty id.
std::optional<QJsonObject> MessageInputWidget::uploadPayload() const
{
    if (m_config.conversationId.isEmpty())
        return std::nullopt;
    return QJsonObject{{u"conversation_id"_s, m_config.conversationId}};
}

// A clip is judged more strictly than files: its failed upload counts as busy, so canSend() stays
// false while the clip is in that state.
bool MessageInputWidget::isBusy() const
{
    // Failed attachments do not make the composer busy: sending then says why.
    const AudioRecorderState voice = m_voice->state();
    return !m_attachments->state().pendingFiles().isEmpty() ||
           voice.upload == ClipUploadStatus::Uploading ||
           voice.upload == ClipUploadStatus::Failed || voice.phase == RecorderPhase::Recording;
}

// Files count here whatever their upload status; the edit bar decides from text and files
// together.
bool MessageInputWidget::editAllowsSubmit() const
{
    return m_editBar->allowsSubmit(m_hasText, !m_attachments->state().files.isEmpty());
}

// Files in any state count as something to send, but isBusy() then rules out pending ones. Text
// with one file still uploading gives false here and true in narrowCanSend().
bool MessageInputWidget::canSend() const
{
    const bool something = m_hasText || !m_attachments->state().files.isEmpty() ||
                           m_voice->state().phase == RecorderPhase::Recorded;
    return something && !isBusy() && !m_sending && editAllowsSubmit();
}

bool MessageInputWidget::narrowCanSend() const
{
    // Pending and failed files leave the button on: a tap says why nothing
    // went, and keeps them.
    const AttachmentUploadState state = m_attachments->state();
    const AudioRecorderState voice = m_voice->state();
    const bool something =
        m_hasText || !state.files.isEmpty() || voice.phase == RecorderPhase::Recorded;
    // An ongoing recording still disables the button, since sendMessage() would return silently in
    // that phase.
    return something && !m_sending && voice.phase != RecorderPhase::Recording && editAllowsSubmit();
}

// Does not wait for the outcome. sendMessage() repeats the checks itself, so a request with
// nothing to send simply ends there.
void MessageInputWidget::requestSend()
{
    startDetached(sendMessage(), this, [] {});
}

QCoro::Task<> MessageInputWidget::sendMessage()
{
    // The widget can be destroyed while the host submits, so this pointer is tested after the
    // await before any member is touched.
    const QPointer<MessageInputWidget> composerAlive(this);
    if (m_sending)
        co_return;
    const AudioRecorderState voice = m_voice->state();
    if (voice.phase == RecorderPhase::Recording)
        co_return;
    const bool hasClip = voice.phase == RecorderPhase::Recorded;
    const QString body = extractBody();
    const AttachmentUploadState state = m_attachments->state();
    if (body.isEmpty() && state.files.isEmpty() && !hasClip)
        co_return;
    if (const std::optional<ComposerEditState> &edit = m_editBar->edit()) {
        const QString trimmed = body.trimmed();
        if (trimmed.isEmpty())
            co_return;
        // An edit goes only if it changes something. With the baseline "Hi", a body of "Hi " trims
        // to the same text and is dropped unless files were added. A missing baseline means the
        // original is not known yet, so text alone cannot go either.
        if ((!edit->baseline || trimmed == *edit->baseline) && state.files.isEmpty())
            co_return;
    }

    ComposerOutgoingMessage message;
    // The body goes as extracted; the trimmed copy above serves only the edit checks.
    message.body = body;
    if (!state.files.isEmpty() || hasClip) {
        // The narrow form's button stays on while files upload: its tap says
        // why nothing went, and everything stays for the next try.
        if (!state.pendingFiles().isEmpty() ||
            (hasClip && voice.upload == ClipUploadStatus::Uploading)) {
            // Only the narrow form explains itself, because canSend() is already false in this
            // state for the wide one.
            if (isNarrow())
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
        // Two completed files and an uploaded clip give three ids, the clip's last. An empty
        // result means that nothing usable reached the server, and the send stops.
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
        // The chosen expiry travels only when an image is among the files.
        if (state.hasImage())
            message.expiry = m_expiry;
    }
    if (const std::optional<ComposerEditState> &edit = m_editBar->edit())
        message.editedMessageId = edit->messageId;
    m_typing.stop();

    // Set before the await, so a second request during submission returns at the first check;
    // rendering then shows the send button as unavailable.
    m_sending = true;
    renderComposer();
    devLog(lcComposer(), u"Composer",
           u"send edit=%1 uploads=%2 body_size=%3"_s.arg(message.editedMessageId ? 1 : 0)
               .arg(message.uploadIds.size())
               .arg(body.size()));
    auto submitted = m_host.submitMessage(message);
    const bool accepted = co_await std::move(submitted);
    if (!composerAlive)
        co_return;
    m_sending = false;
    if (!accepted) {
        // The host said why; the text (and an open edit) stay for another try.
        renderComposer();
        co_return;
    }
    if (message.editedMessageId) {
        // The edit is looked up again because it may have changed during the wait. If message A
        // was sent and the edit of B is now open, the ids differ and B stays open.
        const std::optional<ComposerEditState> &edit = m_editBar->edit();
        if (edit && edit->messageId == *message.editedMessageId)
            endEdit();
        co_return;
    }
    clearInputs();
}

// Runs only after the host accepted a new message; a refused one returns earlier and keeps its
// inputs. The stored draft is cleared too, or the sent text would come back with the next
// restoreDraft().
void MessageInputWidget::clearInputs()
{
    m_expiry.reset();
    clearTextControllers();
    if (m_linkCard)
        m_linkCard->clear();
    m_attachments->list().clear();
    if (m_voice->canRecord()) {
        m_voice->stopPlayback();
        m_voice->recorder().clipSent();
    }
    m_container.read(chatDraftNotifierProvider.notifier()).clearAll(draftKey());
    renderComposer();
}

// -- Drafts --------------------------------------------------------------------

ComposerKey MessageInputWidget::draftKey() const
{
    return {m_config.scope, m_config.slug};
}

void MessageInputWidget::restoreDraft()
{
    if (m_editBar->isEditing())
        return;
    // Cleared first, so a conversation without a draft shows an empty field instead of the
    // previous text.
    clearTextControllers();
    const QString text =
        m_container.read(chatDraftNotifierProvider.notifier()).draftFor(draftKey());
    if (!text.isEmpty())
        seedContent(text, false);
}

void MessageInputWidget::saveDraft()
{
    // While editing, the draft stashed when the edit began stays as it was.
    if (m_editBar->isEditing() || m_config.slug.isEmpty())
        return;
    // With no text in the active editor an empty body is saved, which replaces an older draft.
    const QString body = activeHasText() ? extractBody() : QString();
    m_container.read(chatDraftNotifierProvider.notifier()).saveDraft(draftKey(), body);
}

// Brings the draft store's holds in line with what the parts contain, and can be called
// repeatedly: the first file takes a hold, a second finds it in place, and removing the last
// releases it. The listeners do nothing; the subscription itself is what the store keeps. During
// an edit it returns, as the parts then show the edit's own lists.
void MessageInputWidget::syncDraftHolds()
{
    if (m_editBar->isEditing())
        return;
    ChatDraftNotifier &drafts = m_container.read(chatDraftNotifierProvider.notifier());
    const AttachmentListKey key = m_attachments->key();
    const bool holds = !m_container.read(attachmentUploadNotifierProvider(key)).files.isEmpty();
    if (holds && !drafts.retainsAttachments(draftKey()))
        drafts.retainAttachments(draftKey(),
                                 m_container.listen(attachmentUploadNotifierProvider(key),
                                                    [](const AttachmentUploadState &) {}));
    else if (!holds && drafts.retainsAttachments(draftKey()))
        drafts.releaseAttachments(draftKey());
    if (!m_voice->canRecord())
        return;
    const bool voice = m_voice->state().holdsSomething();
    if (voice && !drafts.retainsAudio(draftKey()))
        drafts.retainAudio(draftKey(), m_container.listen(audioRecorderNotifierProvider(draftKey()),
                                                          [](const AudioRecorderState &) {}));
    else if (!voice && drafts.retainsAudio(draftKey()))
        drafts.releaseAudio(draftKey());
}

// -- Edit mode -----------------------------------------------------------------

void MessageInputWidget::startEdit(const ChatMessage &message)
{
    // Skipped when moving from one edit straight to another, since the inputs then belong to the
    // first edit. Both calls must come before begin(), because they do nothing once an edit is
    // open.
    if (!m_editBar->isEditing()) {
        // What was being written waits in the draft store (text) and in its
        // own attachment list, held there, until the edit ends.
        saveDraft();
        syncDraftHolds();
    }
    m_typing.stop();
    m_editBar->begin(message);
    // Both parts watch again after begin(), as the open edit has lists of its own.
    m_attachments->watch();
    m_voice->watch();
    m_editBar->publishGuard(true);
    clearTextControllers();
    // The message holds only a shortened body. The field stays empty and no baseline is taken
    // until the full one arrives, so the short text can't be submitted in its place.
    if (message.seeMore) {
        m_editBar->awaitFullBody([this](const QString &body) {
            seedContent(body, true);
            captureEditBaseline();
        });
        renderComposer();
        return;
    }
    seedContent(message.message, true);
    captureEditBaseline();
}

// The order matters. The files and clip are cleared while the edit is still open, so the draft's
// lists are not the ones emptied. Only after reset() do the parts watch the draft's lists again
// and restoreDraft() stop returning early. The host hears last, when the composer is back in its
// normal state.
void MessageInputWidget::endEdit()
{
    if (!m_editBar->isEditing())
        return;
    m_editBar->stopAwaitingFullBody();
    // Files and a clip added during the edit go with it; the draft's were not touched.
    m_attachments->list().clear();
    if (m_voice->canRecord())
        m_voice->recorder().cancel();
    m_editBar->reset();
    m_editBar->publishGuard(false);
    m_attachments->watch();
    m_voice->watch();
    restoreDraft();
    renderComposer();
    m_attachments->takeHandedImages();
    m_host.editEnded();
}

void MessageInputWidget::captureEditBaseline()
{
    if (!m_editBar->isEditing())
        return;
    // Read back from the field after seeding rather than taken from the message, so any change the
    // editor makes to the text while loading it does not count as an edit.
    m_editBar->setBaseline(extractBody().trimmed());
    renderComposer();
}

void MessageInputWidget::recomputeEditDirty()
{
    if (!m_editBar->isEditing())
        return;
    // Trimmed like the baseline, so added spaces at either end do not make the edit dirty.
    m_editBar->updateDirty(extractBody().trimmed());
}

} // namespace tavrin
