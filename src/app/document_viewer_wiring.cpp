/*
 * Connects the document viewer to the chat through a list of provider overrides. A card's request
 * is translated into a viewer request and handed to the launcher; a signed copy travels back
 * through the send and refresh callbacks, which look up the conversation's room by its slug. The
 * body factories and the poster provider supply the widgets and preview images. The callbacks keep
 * a plain pointer or reference to the session's container, so they must not outlive it.
 */
#include "app/document_viewer_wiring.h"

#include "core/lifecycle/screen_awake_inhibitor.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/domain/document_viewer_port.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/document_viewer/data/signature_repository_impl.h"
#include "features/document_viewer/domain/signed_attachment_copies.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/document_viewer_launcher.h"
#include "features/document_viewer/presentation/video_document_view.h"
#include "features/document_viewer/presentation/video_poster_capture.h"
#include "shared/document_views/document_kind.h"
#include "shared/document_views/office_document_body.h"
#include "utils/screen_awake/dbus_screen_awake_inhibitor.h"

namespace tavrin {

namespace {

// The file is already uploaded when it gets here: its id goes into the upload list, and the file
// itself serves as the preview. The message text stays empty. The room is a plain pointer and has
// to be valid when the call starts.
QCoro::Task<bool> documentWiringSend(MessageNotifier *room, UploadedFile file, ChatMessage replyTo)
{
    MessageNotifier::SendOptions options;
    options.uploadIds = {file.id};
    options.attachmentPreviews = {file};
    options.replyTo = std::move(replyTo);
    auto sending = room->outbox().sendMessage(QString(), MessageType::File, std::move(options));
    co_return co_await std::move(sending);
}

// File cards open the viewer through the launcher; the card has already read
// the conversation's download and watermark rules into the request.
class DocumentWiringCardOpener final : public AttachmentDocumentOpener {
public:
    explicit DocumentWiringCardOpener(ProviderContainer &session)
        : m_session(session)
    {
    }

    [[nodiscard]] bool canPreview(const Attachment &attachment) const override
    {
        // A missing file name is passed on as no name, not as an empty one, and the kind is then
        // resolved with the URL alone to go by. The view points into the attachment's own string,
        // so it is valid only as long as the attachment.
        const std::optional<QStringView> name =
            attachment.fileName ? std::optional<QStringView>(*attachment.fileName) : std::nullopt;
        return isPreviewable(resolveDocumentKind(name, attachment.fileUrl));
    }

    void open(QWidget *host, Request request) override
    {
        DocumentViewerRequest viewer;
        viewer.attachment = std::move(request.attachment);
        viewer.allowsDownload = request.allowsDownload;
        viewer.watermarkName = std::move(request.watermarkName);
        viewer.spotlightOnly = request.spotlightOnly;
        // A signed copy is written back only where the card allowed it: in
        // place of the attachment on the user's own message, else as a reply.
        if (request.message && request.conversationId && request.conversationSlug) {
            // Reached only with the message, the conversation id and the slug all present. If one
            // is missing, these four fields keep the defaults of DocumentViewerRequest, even when
            // replaceOwn is set.
            viewer.message = std::move(*request.message);
            viewer.conversationId = std::move(*request.conversationId);
            viewer.conversationSlug = std::move(*request.conversationSlug);
            viewer.saveMode = request.replaceOwn ? DocumentSaveMode::ReplaceAttachment
                                                 : DocumentSaveMode::SendCopy;
        }
        // The launcher is read at each opening, not stored, so the card follows the provider's
        // current value.
        m_session.read(documentViewerLauncherProvider)->open(host, std::move(viewer));
    }

private:
    // Not owned; the opener is created by a provider of this same container.
    ProviderContainer &m_session;
};

} // namespace

std::vector<Override> documentViewerOverrides(QString defaultUrl)
{
    std::vector<Override> overrides;
    overrides.push_back(documentViewerLauncherOverride());
    overrides.push_back(attachmentDocumentOpenerProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<AttachmentDocumentOpener> {
            return std::make_shared<DocumentWiringCardOpener>(ref.container());
        }));
    // Takes over defaultUrl, which must not be used below this line.
    overrides.push_back(signatureRepositoryImplOverride(std::move(defaultUrl)));
    overrides.push_back(signedCopySendProvider.overrideWith([](Ref &ref) -> SignedCopySend {
        ProviderContainer *session = &ref.container();
        return [session](QString slug, UploadedFile file, ChatMessage replyTo) {
            // Looked up at each call from the slug, so one callback serves every conversation and
            // no room pointer is kept between sends.
            MessageNotifier *room = &session->read(messageListProvider(slug).notifier());
            return documentWiringSend(room, std::move(file), std::move(replyTo));
        };
    }));
    overrides.push_back(signedCopyRefreshProvider.overrideWith([](Ref &ref) -> SignedCopyRefresh {
        ProviderContainer *session = &ref.container();
        // Applies the message as an edit to the list the room already holds; nothing is sent from
        // here.
        return [session](QString slug, ChatMessage message) {
            session->read(messageListProvider(slug).notifier())
                .changes()
                .applyEditedMessage(message);
        };
    }));
    // Word-processor and spreadsheet files: the Office bodies of the shared
    // document views; videos: the video view over the cached copy.
    DocumentBodyFactories bodies;
    // The two Office factories pass on the input's file path, whereas the video factory passes its
    // source; the watermark name goes to all three, so a new factory should hand it on too.
    bodies.wordDocument = [](ProviderContainer &container, DocumentBodyInput input) -> QWidget * {
        return createDocxBody(container, input.filePath, input.watermarkName);
    };
    bodies.spreadsheet = [](ProviderContainer &container, DocumentBodyInput input) -> QWidget * {
        return createSpreadsheetBody(container, input.filePath, input.watermarkName);
    };
    bodies.video = [](ProviderContainer &container, DocumentBodyInput input) -> QWidget * {
        // Created without a parent, so the caller of the factory has to take ownership of the
        // widget.
        auto *view = new VideoDocumentView(container.clock(), input.source, input.watermarkName);
        view->followApplicationState(container);
        // The view gets the inhibitor from the provider overridden below. That order is harmless,
        // because this factory runs only when a body is built, after the overrides are in place.
        view->keepScreenAwakeWith(container.read(screenAwakeInhibitorProvider));
        return view;
    };
    // The display stays awake while a video plays: the desktop's screen saver.
    overrides.push_back(screenAwakeInhibitorProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<ScreenAwakeInhibitor> {
            return std::make_shared<DBusScreenAwakeInhibitor>(ref.container().clock());
        }));
    // Moves the factories out, so each has to be assigned before this point.
    overrides.push_back(documentBodyFactoriesProvider.overrideWithValue(std::move(bodies)));
    // The bubbles' video posters: the session's poster cache.
    overrides.push_back(videoPosterPortProvider.overrideWith([](Ref &ref, const QString &source) {
        // Watched rather than read, so the poster is computed again when the capture delivers its
        // frame.
        const AsyncValue<VideoPosterFrame> &frame = ref.watch(videoPosterProvider(source));
        VideoPoster poster;
        // Without a value, as before the first frame is there, the poster goes out with its
        // default fields.
        if (const VideoPosterFrame *f = frame.value()) {
            poster.imageBytes = f->imageBytes;
            poster.duration = f->duration;
        }
        return poster;
    }));
    return overrides;
}

} // namespace tavrin
