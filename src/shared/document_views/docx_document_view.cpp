/*
 * Builds the viewer page for a parsed document: a zoom bar, notices, the block column and an
 * optional watermark. Zoom changes arrive through the subscription and go to the list's
 * zoomAround. A clicked link goes from the list's handler to activateLink, which asks the user
 * before it passes the address to m_opener. A null or empty document gets a placeholder in place
 * of all this.
 */
#include "shared/document_views/docx_document_view.h"

#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_controls.h"
#include "shared/document_views/document_zoom_input.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/docx_block_list.h"
#include "shared/logging.h"
#include "utils/links/openable_link.h"

#include <QDesktopServices>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

DocxDocumentView::DocxDocumentView(ProviderContainer &container,
                                   std::shared_ptr<const DocxDocument> document,
                                   std::optional<QString> watermarkName, QWidget *parent)
    : QWidget(parent)
    , m_opener([](QUrl url) { QDesktopServices::openUrl(url); })
{
    setObjectName(u"docxDocumentView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    // The early return leaves m_list, m_input and m_watermark null, so callers of blockList and
    // zoomInput must expect null.
    if (!document || document->blocks.isEmpty()) {
        column->addWidget(nothingToPreviewView(this));
        return;
    }
    const bool truncated = document->truncated;
    column->addWidget(new DocumentZoomBar(container, this));
    auto *notice = new DocumentPreviewNotice(QString(), this);
    column->addWidget(notice);
    DocumentPreviewNotice *truncatedNotice = nullptr;
    if (truncated) {
        truncatedNotice = new DocumentPreviewNotice(QString(), this);
        truncatedNotice->setObjectName(u"docxTruncatedNotice"_s);
        column->addWidget(truncatedNotice);
    }
    bindKitTexts(this, [notice, truncatedNotice](const AppLocalizations &l10n) {
        notice->setText(l10n.documentPreviewOnly());
        if (truncatedNotice)
            truncatedNotice->setText(l10n.docxTruncatedNotice());
    });
    m_list = new DocxBlockList(std::move(document));
    m_list->setZoom(container.read(documentZoomProvider).zoom);
    m_input = new DocumentZoomInput(container, m_list, this);
    column->addWidget(m_input, 1);
    m_list->setLinkHandler(
        [this](QString target) { m_linkTask = activateLink(std::move(target)); });
    m_zoomSubscription =
        listenDocumentZoom(container, [this](double, double next, std::optional<QPointF> focal) {
            // The focal point comes in m_input's coordinates, and zoomAround wants the viewport's.
            // mapFrom needs m_input to be an ancestor of the viewport.
            std::optional<QPointF> local;
            if (focal)
                local = m_list->viewport()->mapFrom(m_input, *focal);
            m_list->zoomAround(next, local);
        });
    // The watermark is not added to the column, so resizeEvent has to keep it over the whole view.
    if (watermarkName)
        m_watermark = documentPageWatermark(*watermarkName, this);
}

DocxDocumentView::~DocxDocumentView() = default;

void DocxDocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_watermark)
        m_watermark->setGeometry(rect());
}

// The opener must hold a callable, as activateLink calls it without checking.
void DocxDocumentView::setUrlOpener(std::function<void(QUrl)> opener)
{
    m_opener = std::move(opener);
}

std::optional<QUrl> DocxDocumentView::openableLink(const QString &target)
{
    // The qualification is needed: inside the class the plain name finds this one-argument member
    // instead.
    return tavrin::openableLink(target, kDocumentLinkSchemes);
}

QCoro::Task<> DocxDocumentView::activateLink(QString target)
{
    const std::optional<QUrl> url = openableLink(target);
    if (!url) {
        // The log gets the target's length, not its text.
        devLog(lcUiKit(), u"DocxDocumentView",
               u"A link of another scheme was not opened (%1 characters)"_s.arg(target.size()));
        co_return;
    }
    // The view can be destroyed while the dialog is open. viewAlive then turns null, and it is
    // tested before m_opener, a member of the view, is touched.
    QPointer<DocxDocumentView> viewAlive(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    ConfirmDialogOptions options;
    options.cancelText = texts.documentLinkCancel();
    auto ask = showCommonConfirmDialog(this, texts.documentLinkOpenTitle(), url->toDisplayString(),
                                       texts.documentLinkOpen(), options);
    const bool accepted = co_await std::move(ask);
    if (!viewAlive || !accepted)
        co_return;
    m_opener(*url);
}

} // namespace tavrin

#include "moc_docx_document_view.cpp"
