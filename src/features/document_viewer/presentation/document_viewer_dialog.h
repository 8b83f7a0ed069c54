#pragma once

#include "core/state/async_value.h"
#include "core/state/subscription.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/document_viewer_port.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "shared/document_views/document_kind.h"
#include "shared/navigation/modal_route.h"
#include "shared/states/view_binding.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;

namespace tavrin {

class CommonButton;
class PdfDocumentView;
class ProviderContainer;

/// What a body of another kind is built from.
struct DocumentBodyInput {
    Attachment attachment;
    /// The local copy (cache or the sending message's path).
    QString filePath;
    /// What a video plays: the local copy as well, never an address from
    /// the message.
    QString source;
    std::optional<QString> watermarkName;
};
using DocumentBodyFactory = std::function<QWidget *(ProviderContainer &, DocumentBodyInput)>;

/// The bodies of the kinds other than PDF. Unset, a kind shows the preview
/// failure view with "Format not supported".
struct DocumentBodyFactories {
    DocumentBodyFactory wordDocument;
    DocumentBodyFactory spreadsheet;
    DocumentBodyFactory video;
};
inline const Provider<DocumentBodyFactories> documentBodyFactoriesProvider{
    [](Ref &) { return DocumentBodyFactories{}; }, {.name = "documentBodyFactoriesProvider"}};

/// The modal, full-window document viewer: a header with the file name and
/// the close button, the body of the attachment's kind, and the floating save
/// button of a signed PDF. Back and Escape are refused while a signature is
/// unsaved; the close flow asks first.
class DocumentViewerDialog final : public ModalRoute {
    Q_OBJECT
public:
    struct Arguments {
        Attachment attachment;
        bool allowsDownload = false;
        bool maySign = false;
        std::optional<QString> watermarkName;
        bool spotlightOnly = false;
        DocumentSaveMode saveMode = DocumentSaveMode::None;
        /// Writes the signed PDF back; none: nothing to save to.
        SignedPdfDelivery delivery;
    };

    /// OOXML files larger than this are not fetched for a preview.
    static constexpr qint64 kPreviewSizeLimit = 20LL * 1024 * 1024;

    DocumentViewerDialog(ProviderContainer &container, Arguments arguments,
                         QWidget *parent = nullptr);
    ~DocumentViewerDialog() override;

    /// Shows the dialog on `context`'s navigator; completes when it closes.
    [[nodiscard]] static QCoro::Task<> show(ProviderContainer &container, QWidget *context,
                                            Arguments arguments);

    [[nodiscard]] DocumentKind kind() const { return m_kind; }
    [[nodiscard]] CommonButton *saveButton() const { return m_save; }
    [[nodiscard]] PdfDocumentView *pdfView() const { return m_pdf; }
    [[nodiscard]] bool hasUnsavedSignature() const;

    /// The header's close button and a refused Back or Escape.
    [[nodiscard]] QCoro::Task<> confirmThenClose();
    /// The floating save button.
    [[nodiscard]] QCoro::Task<> confirmThenSave();

protected:
    void layoutPanel() override;
    void showEvent(QShowEvent *event) override;
    [[nodiscard]] QWidget *panel() const override { return m_frame; }

private:
    void buildBody();
    void showPdfFile(const AsyncValue<QString> &file);
    void showFailure(std::optional<QString> detail, std::function<void()> retry);
    void showOtherKind(const QString &filePath);
    void showFetchFailure(const AsyncValue<QString> &file);
    void refreshSaveButton();
    void reportSaveFailure();
    [[nodiscard]] std::optional<QString> loadedPdf() const;

    ProviderContainer &m_container;
    Arguments m_args;
    DocumentKind m_kind;
    QWidget *m_frame;
    QLabel *m_title;
    QStackedWidget *m_body;
    CommonButton *m_save;
    PdfDocumentView *m_pdf = nullptr;
    QPointer<QWidget> m_otherBody;
    std::optional<QString> m_pdfPath;
    bool m_closeRunning = false;
    bool m_textsBound = false;
    Subscription m_file;
    Subscription m_signature;
    ViewBinding m_texts;
};

} // namespace tavrin
