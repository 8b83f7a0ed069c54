/*
 * Turns a request to view a document into the arguments of a DocumentViewerDialog and shows it on
 * the host widget. The save mode picks the use case that a signed PDF's bytes go to, and the
 * choice is packed into a callback, so the dialog needs to know neither use case. The override at
 * the end puts this launcher behind the chat feature's provider.
 */
#include "features/document_viewer/presentation/document_viewer_launcher.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/state/ref.h"
#include "features/document_viewer/domain/signed_attachment_copies.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "shared/permissions/permission_gate.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The delivery of a save mode; none when nothing can be written back.
SignedPdfDelivery launcherDelivery(ProviderContainer &container, const DocumentViewerRequest &r)
{
    // Copied out of the request because the returned callback is called after open() has returned
    // and its request is gone.
    const ChatMessage message = r.message;
    const Attachment attachment = r.attachment;
    const QString conversationId = r.conversationId;
    const QString slug = r.conversationSlug;
    switch (r.saveMode) {
    case DocumentSaveMode::ReplaceAttachment: {
        // Read once, on opening; the callback's shared pointer keeps the use case alive for as
        // long as the dialog may still save.
        const std::shared_ptr<ReplaceMessageAttachment> replace =
            container.read(replaceMessageAttachmentProvider);
        return [replace, message, attachment, conversationId, slug](QByteArray bytes) {
            return replace->call(message, attachment, conversationId, slug, std::move(bytes));
        };
    }
    case DocumentSaveMode::SendCopy: {
        const std::shared_ptr<SendSignedAttachmentCopy> send =
            container.read(sendSignedAttachmentCopyProvider);
        return [send, message, attachment, conversationId, slug](QByteArray bytes) {
            return send->call(message, attachment, conversationId, slug, std::move(bytes));
        };
    }
    case DocumentSaveMode::None: return {};
    }
    return {};
}

} // namespace

// Keeps a reference, so the container must outlive the launcher.
DocumentViewerLauncherImpl::DocumentViewerLauncherImpl(ProviderContainer &container)
    : m_container(container)
{
}

void DocumentViewerLauncherImpl::open(QWidget *host, DocumentViewerRequest request)
{
    DocumentViewerDialog::Arguments arguments;
    arguments.attachment = request.attachment;
    arguments.allowsDownload = request.allowsDownload;
    // Decided at opening: a permission that changes later does not reach a dialog already shown.
    arguments.maySign = hasPermission(m_container, u"view_signature"_s);
    arguments.watermarkName = request.watermarkName;
    arguments.spotlightOnly = request.spotlightOnly;
    arguments.saveMode = request.saveMode;
    arguments.delivery = launcherDelivery(m_container, request);
    auto showing = DocumentViewerDialog::show(m_container, host, std::move(arguments));
    // open() does not wait for the dialog to close.
    startDetached(std::move(showing), host, [] {});
}

Override documentViewerLauncherOverride()
{
    return documentViewerLauncherProvider.overrideWith(
        [](Ref &ref) -> std::shared_ptr<DocumentViewerLauncher> {
            return std::make_shared<DocumentViewerLauncherImpl>(ref.container());
        });
}

} // namespace tavrin
