#pragma once

#include "core/state/state_provider.h"
#include "core/state/subscription.h"
#include "utils/office_documents/spreadsheet_workbook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QStackedLayout;
QT_END_NAMESPACE

namespace tavrin {

class DocumentPreviewNotice;
class DocumentZoomInput;
class KitTapTarget;
class ProviderContainer;
class SpreadsheetGrid;

/// The sheet on show for a file path, while a view of that file is shown.
extern const StateProvider<int>::family<QString> activeSheetIndexProvider;

/// A parsed workbook in the viewer: the zoom bar, the notices, sheet tabs
/// when there are two or more sheets, and the active sheet's grid under the
/// shared zoom, with an optional tiled watermark over it.
class SpreadsheetDocumentView final : public QWidget {
    Q_OBJECT
public:
    SpreadsheetDocumentView(ProviderContainer &container,
                            std::shared_ptr<const SpreadsheetWorkbook> workbook, QString filePath,
                            std::optional<QString> watermarkName = std::nullopt,
                            QWidget *parent = nullptr);
    ~SpreadsheetDocumentView() override;

    [[nodiscard]] int activeSheet() const { return m_shown; }
    [[nodiscard]] QStringList tabLabels() const;
    void selectSheet(int index);
    /// The grid of the active sheet, or null when it has no rows.
    [[nodiscard]] SpreadsheetGrid *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    std::shared_ptr<const SpreadsheetWorkbook> m_workbook;
    QString m_filePath;
    DocumentPreviewNotice *m_truncated = nullptr;
    QWidget *m_tabBar = nullptr;
    QList<KitTapTarget *> m_tabs;
    QStackedLayout *m_body = nullptr;
    QPointer<QWidget> m_sheetView;
    SpreadsheetGrid *m_grid = nullptr;
    QWidget *m_watermark = nullptr;
    int m_shown = -1;
    Subscription m_sheetSubscription;
    Subscription m_zoomSubscription;
};

} // namespace tavrin
