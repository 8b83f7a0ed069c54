#pragma once

#include "core/state/subscription.h"
#include "utils/office_documents/docx_document.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class DocxBlockList;
class DocumentZoomInput;
class ProviderContainer;

/// A parsed word-processor document in the viewer: the zoom bar, the preview
/// notices and the painted block column under the shared zoom, with an
/// optional tiled watermark over it. Links open only for http, https and
/// mailto, after the user has seen the target.
class DocxDocumentView final : public QWidget {
    Q_OBJECT
public:
    DocxDocumentView(ProviderContainer &container, std::shared_ptr<const DocxDocument> document,
                     std::optional<QString> watermarkName = std::nullopt,
                     QWidget *parent = nullptr);
    ~DocxDocumentView() override;

    /// How an accepted link is opened (default: the system's handler).
    void setUrlOpener(std::function<void(QUrl)> opener);
    /// Asks whether to open `target` (shown in full), and opens it when
    /// accepted. Targets of other schemes, or that do not parse, do nothing.
    QCoro::Task<> activateLink(QString target);
    /// The web address a link target stands for, when it may be opened.
    [[nodiscard]] static std::optional<QUrl> openableLink(const QString &target);

    /// The block column, or null for an empty document.
    [[nodiscard]] DocxBlockList *blockList() const { return m_list; }
    [[nodiscard]] DocumentZoomInput *zoomInput() const { return m_input; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DocxBlockList *m_list = nullptr;
    DocumentZoomInput *m_input = nullptr;
    QWidget *m_watermark = nullptr;
    std::function<void(QUrl)> m_opener;
    QCoro::Task<> m_linkTask;
    Subscription m_zoomSubscription;
};

} // namespace tavrin
