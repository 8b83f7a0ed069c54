/*
 * Shows a document file while it is being read and afterwards. The constructor subscribes to the
 * provider for the file's kind and calls render, and each notification calls it again. render
 * reads the provider's current value and puts up a spinner, an error view or the finished view
 * through showContent. The first failure or value clears m_loading, and from then on render does
 * nothing.
 */
#include "shared/document_views/office_document_body.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/docx_document_view.h"
#include "shared/document_views/spreadsheet_document_view.h"
#include "shared/logging.h"
#include "shared/states/app_loading_indicator.h"
#include "utils/office_documents/office_document_providers.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

QString documentFailureText(const Failure &failure, const AppLocalizations &l10n)
{
    // A failure that is not one of the OOXML kinds gets the general text.
    const std::optional<OoxmlFailure> kind = ooxmlFailureKind(failure);
    if (!kind)
        return l10n.documentUnreadable();
    // There is no default case, so a compiler can warn when a new kind is left out; the return
    // after the switch covers a value outside the enum.
    switch (*kind) {
    case OoxmlFailure::Encrypted: return l10n.documentPasswordProtected();
    case OoxmlFailure::TooLarge: return l10n.documentTooLarge();
    case OoxmlFailure::LegacyFormat: return l10n.documentFormatNotSupported();
    case OoxmlFailure::NotAZip:
    case OoxmlFailure::MissingPart: return l10n.documentUnreadable();
    case OoxmlFailure::BackendMissing: return l10n.documentReaderMissing();
    }
    return l10n.documentUnreadable();
}

// The container is held by reference and must outlive this widget.
OfficeDocumentBody::OfficeDocumentBody(ProviderContainer &container, Kind kind, QString filePath,
                                       std::optional<QString> watermarkName, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_kind(kind)
    , m_filePath(std::move(filePath))
    , m_watermarkName(std::move(watermarkName))
{
    setObjectName(u"officeDocumentBody"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    if (m_kind == Kind::WordDocument) {
        m_subscription = m_container.listen(
            docxDocumentProvider(m_filePath),
            [this](const AsyncValue<std::shared_ptr<const DocxDocument>> &) { render(); });
    } else {
        m_subscription = m_container.listen(
            spreadsheetProvider(m_filePath),
            [this](const AsyncValue<std::shared_ptr<const SpreadsheetWorkbook>> &) { render(); });
    }
    // Called directly so that the spinner, or a result that is already there, shows without
    // waiting for a notification.
    render();
}

OfficeDocumentBody::~OfficeDocumentBody() = default;

// deleteLater keeps the old widget until the event loop runs again, so for a moment both are in
// the layout, while m_content already names the new one.
void OfficeDocumentBody::showContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
}

void OfficeDocumentBody::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Generic, as the two providers give different value types. A failure is tested before a
    // value, so it wins if both are set. makeView runs only once there is data.
    auto settle = [&](const auto &value, auto makeView) {
        if (const Failure *failure = value.failure()) {
            devLog(lcUiKit(), u"DocumentViewer", u"Preview failed: "_s + failureLogText(*failure));
            m_loading = false;
            showContent(
                new DocumentPreviewErrorView(documentFailureText(*failure, l10n), {}, this));
        } else if (const auto *data = value.value()) {
            m_loading = false;
            showContent(makeView(*data));
        } else if (!m_content) {
            // Further loading notifications keep the spinner already shown.
            showContent(AppLoadingIndicator::centered(35, this));
        }
    };
    if (!m_loading)
        return;
    if (m_kind == Kind::WordDocument) {
        settle(m_container.read(docxDocumentProvider(m_filePath)),
               [this](const std::shared_ptr<const DocxDocument> &doc) -> QWidget * {
                   // The document is passed on unchecked, because DocxDocumentView handles a null
                   // or empty one itself.
                   return new DocxDocumentView(m_container, doc, m_watermarkName, this);
               });
    } else {
        settle(m_container.read(spreadsheetProvider(m_filePath)),
               [this](const std::shared_ptr<const SpreadsheetWorkbook> &book) -> QWidget * {
                   return new SpreadsheetDocumentView(m_container, book, m_filePath,
                                                      m_watermarkName, this);
               });
    }
}

// Without a parent, the caller owns the returned widget.
OfficeDocumentBody *createDocxBody(ProviderContainer &container, QString filePath,
                                   std::optional<QString> watermarkName, QWidget *parent)
{
    return new OfficeDocumentBody(container, OfficeDocumentBody::Kind::WordDocument,
                                  std::move(filePath), std::move(watermarkName), parent);
}

OfficeDocumentBody *createSpreadsheetBody(ProviderContainer &container, QString filePath,
                                          std::optional<QString> watermarkName, QWidget *parent)
{
    return new OfficeDocumentBody(container, OfficeDocumentBody::Kind::Spreadsheet,
                                  std::move(filePath), std::move(watermarkName), parent);
}

} // namespace tavrin

#include "moc_office_document_body.cpp"
