/*
 * Shows a parsed workbook one sheet at a time. The chosen index lives in a provider keyed by file
 * path, not in the view: a tab tap writes it, and the subscription then calls render(), which
 * updates tabs and notice and builds a new grid if the sheet has changed. Zoom changes bypass
 * render() and go straight to the current grid. A workbook without sheets ends construction early,
 * leaving the body null, which render() checks for.
 */
#include "shared/document_views/spreadsheet_document_view.h"

#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/controls/kit_texts.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_controls.h"
#include "shared/document_views/document_zoom_input.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/spreadsheet_grid.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kSheetTabBarHeight = 44;
constexpr int kSheetTabMaxWidth = 200;

// One sheet tab: its label on one line, filled and outlined while active.
class SheetTabButton final : public KitTapTarget {
public:
    SheetTabButton(QString label, std::function<void()> action, QWidget *parent)
        : KitTapTarget(std::move(action), parent)
        , m_label(std::move(label))
    {
        setObjectName(u"spreadsheetSheetTab"_s);
        setAccessibleName(m_label);
        const AppTheme &t = theme();
        // Measured in the heavier weight used while active, so that becoming active does not make
        // a label outgrow its tab.
        const QFontMetrics metrics(t.font(t.text.caption.withWeight(QFont::DemiBold)));
        // The spacing taken off here is what the strip's own margins add above and below the tab.
        setFixedHeight(kSheetTabBarHeight - 2 * t.spacing.sm);
        setFixedWidth(
            std::min(kSheetTabMaxWidth, metrics.horizontalAdvance(m_label) + 2 * t.spacing.md));
    }

    // A plain field with no repaint of its own; whoever sets it must call update(), as render()
    // does.
    bool active = false;
    [[nodiscard]] const QString &label() const { return m_label; }
    void setLabel(QString label)
    {
        m_label = std::move(label);
        setAccessibleName(m_label);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                             t.radius.md);
        if (active) {
            p.fillPath(shape, t.scheme.primaryContainer);
            p.setPen(QPen(t.scheme.primary, 1));
            p.drawPath(shape);
        }
        // The ink goes over the active fill but under the label, so the text stays on top.
        paintInk(p, shape);
        const QFont font =
            t.font(t.text.caption.withWeight(active ? QFont::DemiBold : QFont::Normal));
        p.setFont(font);
        p.setPen(active ? t.scheme.onPrimaryContainer : t.scheme.onSurface);
        const QRect box = rect().adjusted(t.spacing.md, 0, -t.spacing.md, 0);
        p.drawText(box, Qt::AlignCenter,
                   QFontMetrics(font).elidedText(m_label, Qt::ElideRight, box.width()));
    }

private:
    QString m_label;
};

// The bar of sheet tabs: the surface colour with a divider along its bottom.
class SheetTabBar final : public QWidget {
public:
    explicit SheetTabBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"spreadsheetSheetTabs"_s);
        setFixedHeight(kSheetTabBarHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), theme().scheme.surface);
        p.fillRect(QRect(0, height() - 1, width(), 1), theme().dividerColor);
    }
};

} // namespace

// Views of the same path in one container share the chosen sheet, while each other path has its
// own index, starting at 0.
const StateProvider<int>::family<QString> activeSheetIndexProvider{
    [](Ref &, const QString &) { return 0; }, kAutoDispose};

SpreadsheetDocumentView::SpreadsheetDocumentView(
    ProviderContainer &container, std::shared_ptr<const SpreadsheetWorkbook> workbook,
    QString filePath, std::optional<QString> watermarkName, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_workbook(std::move(workbook))
    , m_filePath(std::move(filePath))
{
    setObjectName(u"spreadsheetDocumentView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    // Past this point there is at least one sheet. render() depends on that, since its clamp to
    // count - 1 would have an upper bound of -1 for an empty list.
    if (!m_workbook || m_workbook->sheets.isEmpty()) {
        column->addWidget(nothingToPreviewView(this));
        return;
    }
    column->addWidget(new DocumentZoomBar(container, this));
    auto *notice = new DocumentPreviewNotice(QString(), this);
    column->addWidget(notice);
    m_truncated = new DocumentPreviewNotice(QString(), this);
    m_truncated->setObjectName(u"spreadsheetTruncatedNotice"_s);
    column->addWidget(m_truncated);
    if (m_workbook->sheets.size() >= 2) {
        m_tabBar = new SheetTabBar(this);
        auto *scroll = new QScrollArea(m_tabBar);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        auto *strip = new QWidget;
        strip->setAutoFillBackground(false);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(theme().spacing.sm, theme().spacing.sm, theme().spacing.sm,
                                theme().spacing.sm);
        row->setSpacing(theme().spacing.sm);
        for (int i = 0; i < m_workbook->sheets.size(); ++i) {
            const QString &name = m_workbook->sheets[i].name;
            // Sheet numbers shown to the user start at 1, so the nameless sheet at index 0 is
            // labelled as 1. The text binding below replaces this English label.
            const QString label =
                name.isEmpty()
                    ? AppLocalizations::forLanguageCode(u"en").spreadsheetSheetLabel(i + 1)
                    : name;
            // The index is captured by value, because the loop variable is gone by the time a tab
            // is tapped.
            auto *tab = new SheetTabButton(
                label, [this, i] { selectSheet(i); }, strip);
            row->addWidget(tab);
            m_tabs.append(tab);
        }
        row->addStretch(1);
        scroll->setWidget(strip);
        scroll->viewport()->setAutoFillBackground(false);
        auto *barLayout = new QHBoxLayout(m_tabBar);
        // The tab bar's rule takes its last pixel rows.
        barLayout->setContentsMargins(0, 0, 0, qCeil(theme().components.dividerThickness));
        barLayout->addWidget(scroll);
        column->addWidget(m_tabBar);
    }
    auto *bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    column->addWidget(bodyHost, 1);
    bindKitTexts(this, [this, notice](const AppLocalizations &l10n) {
        notice->setText(l10n.documentPreviewOnly());
        // Named sheets keep the name from the workbook; just the generated labels depend on the
        // language.
        for (int i = 0; i < m_tabs.size(); ++i) {
            if (m_workbook->sheets[i].name.isEmpty())
                static_cast<SheetTabButton *>(m_tabs[i])->setLabel(
                    l10n.spreadsheetSheetLabel(i + 1));
        }
        // Forgetting the shown sheet makes render() rebuild its view, because the message for an
        // empty sheet was created with text in the former language. A grid is rebuilt too, and so
        // starts again with its default column widths and scroll position.
        m_shown = -1;
        render();
    });
    m_sheetSubscription =
        m_container.listen(activeSheetIndexProvider(m_filePath), [this](int) { render(); });
    m_zoomSubscription = listenDocumentZoom(
        container, [this](double previous, double next, std::optional<QPointF> focal) {
            // There is no grid while the active sheet has no rows. Its successor picks up the zoom
            // when it is created.
            if (!m_grid)
                return;
            std::optional<QPointF> local;
            if (focal) {
                // The focal point arrives in the coordinates of the grid's parent, whereas
                // zoomAround() adds it to scroll offsets and so needs it relative to the cells'
                // viewport. mapFrom() requires that parent to be an ancestor of the viewport.
                auto *input = static_cast<QWidget *>(m_grid->parentWidget());
                local = m_grid->cells()->viewport()->mapFrom(input, *focal);
            }
            m_grid->zoomAround(previous, next, local);
        });
    // Created after the other children so that it stacks above them. It is in no layout;
    // resizeEvent() keeps it the size of the view.
    if (watermarkName)
        m_watermark = documentPageWatermark(*watermarkName, this);
    // If the text binding has already rendered, this call stops at the check for the shown sheet
    // and builds nothing twice.
    render();
}

SpreadsheetDocumentView::~SpreadsheetDocumentView() = default;

QStringList SpreadsheetDocumentView::tabLabels() const
{
    QStringList labels;
    for (KitTapTarget *tab : m_tabs)
        labels.append(static_cast<SheetTabButton *>(tab)->label());
    return labels;
}

void SpreadsheetDocumentView::selectSheet(int index)
{
    // Just stores the index; the tabs and the grid change when the subscription calls render().
    // The value is not checked here but clamped where it is read.
    m_container.read(activeSheetIndexProvider(m_filePath).notifier()).setState(index);
}

void SpreadsheetDocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_watermark)
        m_watermark->setGeometry(rect());
}

void SpreadsheetDocumentView::render()
{
    if (!m_body)
        return;
    const int count = int(m_workbook->sheets.size());
    // The stored index may not fit this workbook: with 3 sheets, 7 becomes 2 and -1 becomes 0.
    const int active =
        std::clamp(m_container.read(activeSheetIndexProvider(m_filePath)), 0, count - 1);
    for (int i = 0; i < m_tabs.size(); ++i) {
        auto *tab = static_cast<SheetTabButton *>(m_tabs[i]);
        tab->active = i == active;
        tab->update();
    }
    const SpreadsheetSheet &sheet = m_workbook->sheets[active];
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_truncated->setVisible(sheet.truncated);
    m_truncated->setText(
        l10n.spreadsheetTruncatedNotice(int(sheet.rows.size()), sheet.columnCount));
    // Tabs and notice are refreshed on every call, but the same sheet keeps its view, and with it
    // the scroll position and the column widths the user has set.
    if (active == m_shown)
        return;
    m_shown = active;
    // Deletion waits for the event loop, so code of the old view that may still be on the call
    // stack can finish.
    if (m_sheetView)
        m_sheetView->deleteLater();
    // Cleared at once, so the zoom listener cannot reach a grid that is waiting to be deleted.
    m_grid = nullptr;
    QWidget *view = nullptr;
    if (sheet.rows.isEmpty()) {
        auto *empty = new DocumentPreviewErrorView(l10n.documentNothingToPreview());
        view = empty;
    } else {
        // The grid takes its own copy of the sheet. It is given the current zoom because the
        // listener reports just later changes.
        m_grid = new SpreadsheetGrid(sheet, m_container.read(documentZoomProvider).zoom);
        view = new DocumentZoomInput(m_container, m_grid);
    }
    m_body->addWidget(view);
    // The widget must already be in the stack to be made current. The old view may still be there
    // too, awaiting deletion.
    m_body->setCurrentWidget(view);
    m_sheetView = view;
}

} // namespace tavrin

#include "moc_spreadsheet_document_view.cpp"
