#include "app/document_viewer_wiring.h"

#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/document_viewer/data/signature_repository_impl.h"
#include "features/document_viewer/domain/signed_attachment_copies.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/document_viewer_launcher.h"
#include "shared/document_views/office_document_body.h"

namespace tavrin {

namespace {

QCoro::Task<bool> documentWiringSend(MessageNotifier *room, UploadedFile file, ChatMessage replyTo)
{
    MessageNotifier::SendOptions options;
    options.uploadIds = {file.id};
    options.attachmentPreviews = {file};
    options.replyTo = std::move(replyTo);
    auto sending = room->sendMessage(QString(), MessageType::File, std::move(options));
    co_return co_await std::move(sending);
}

} // namespace

std::vector<Override> documentViewerOverrides(QString defaultUrl)
{
    std::vector<Override> overrides;
    overrides.push_back(documentViewerLauncherOverride());
    overrides.push_back(signatureRepositoryImplOverride(std::move(defaultUrl)));
    overrides.push_back(signedCopySendProvider.overrideWith([](Ref &ref) -> SignedCopySend {
        ProviderContainer *session = &ref.container();
        return [session](QString slug, UploadedFile file, ChatMessage replyTo) {
            MessageNotifier *room = &session->read(messageListProvider(slug).notifier());
            return documentWiringSend(room, std::move(file), std::move(replyTo));
        };
    }));
    overrides.push_back(signedCopyRefreshProvider.overrideWith([](Ref &ref) -> SignedCopyRefresh {
        ProviderContainer *session = &ref.container();
        return [session](QString slug, ChatMessage message) {
            session->read(messageListProvider(slug).notifier()).applyEditedMessage(message);
        };
    }));
    // Word-processor and spreadsheet files: the Office bodies of the shared
    // document views; videos keep "Format not supported" until a video body exists.
    DocumentBodyFactories bodies;
    bodies.wordDocument = [](ProviderContainer &container, DocumentBodyInput input) -> QWidget * {
        return createDocxBody(container, input.filePath, input.watermarkName);
    };
    bodies.spreadsheet = [](ProviderContainer &container, DocumentBodyInput input) -> QWidget * {
        return createSpreadsheetBody(container, input.filePath, input.watermarkName);
    };
    overrides.push_back(documentBodyFactoriesProvider.overrideWithValue(std::move(bodies)));
    return overrides;
}

} // namespace tavrin
