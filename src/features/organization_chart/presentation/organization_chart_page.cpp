/*
 * Shows the organisation chart page as one of four stacked views: loading, error, empty, or the
 * chart with its toolbar. The page is bound to the organisation providers, and render() reads
 * their state, picks the view, builds the error or empty view when needed and hands the choice to
 * show(). Retry actions only start a provider call in the background; the result reaches the
 * screen through the next render(). The toolbar holds no zoom state of its own: its buttons call
 * the canvas, and the canvas's transformChanged signal brings the new percentage back through
 * refresh().
 */
#include "features/organization_chart/presentation/organization_chart_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/presentation/department_add_button.h"
#include "features/organization_chart/presentation/department_form_side_sheet.h"
#include "features/organization_chart/presentation/organization_chart_canvas.h"
#include "features/organization_chart/presentation/organization_chart_metrics.h"
#include "features/organization_chart/presentation/organization_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Selects what ChartToolbarButton paints: plus and minus are drawn as strokes, reset as an SVG.
enum class ChartToolbarIcon : quint8 { plus, minus, reset };

// One 18-pixel toolbar icon with a small ripple area.
class ChartToolbarButton final : public KitTapTarget {
public:
    ChartToolbarButton(ChartToolbarIcon icon, std::function<void()> action, QWidget *parent)
        : KitTapTarget(std::move(action), parent)
        , m_icon(icon)
    {
        setFixedSize(organizationChartMetrics(theme()).chartButton);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath disc;
        disc.addEllipse(QRectF(rect()));
        paintInk(painter, disc);
        // The inset matches the metrics: a 30 by 30 button less 6 on each side leaves 18 by 18,
        // the size of chartButtonIcon. Changing either metric means changing this inset too.
        const QRectF icon = QRectF(rect()).adjusted(6, 6, -6, -6);
        // Reset is a complete picture, so it returns before the stroke drawing below.
        if (m_icon == ChartToolbarIcon::reset) {
            painter.drawPixmap(icon.topLeft(),
                               CommonSvg::pixmap(u"assets/svgs/recording_expand.svg"_s,
                                                 organizationChartMetrics(t).chartButtonIcon,
                                                 devicePixelRatioF(), t.colors.primaryText));
            return;
        }
        painter.setPen(QPen(t.colors.primaryText, 1.8, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = icon.center();
        // Minus and plus share this horizontal bar, and plus adds the vertical one. In a 30-pixel
        // button the centre is 15, so the bar runs from 9 to 21, with the round caps reaching
        // slightly further.
        painter.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
        if (m_icon == ChartToolbarIcon::plus)
            painter.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
    }

private:
    ChartToolbarIcon m_icon;
};

// The thin vertical rule between the controls and the hint.
class ChartToolbarRule final : public QWidget {
public:
    explicit ChartToolbarRule(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(organizationChartMetrics(theme()).rule,
                     organizationChartMetrics(theme()).ruleLength);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), theme().dividerColor);
    }
};

// The hint on one line: its whole width when there is room, cut with an
// ellipsis when there is not.
class ChartToolbarHint final : public QWidget {
public:
    explicit ChartToolbarHint(QWidget *parent)
        : QWidget(parent)
    {
        // Preferred lets the layout shrink the hint below sizeHint(), down to minimumSizeHint(),
        // which is what makes the ellipsis possible.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void setText(QString text)
    {
        m_text = std::move(text);
        // The tooltip keeps the full sentence readable when the painted text is cut.
        setToolTip(m_text);
        // sizeHint() is measured from the text, so the layout has to be told to ask again;
        // update() alone would repaint at the old width.
        updateGeometry();
        update();
    }
    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(m_text) + 4, fontMetrics().height());
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // Only the ellipsis has to fit, so a long translation cannot force the toolbar to be wide.
        return QSize(fontMetrics().horizontalAdvance(u"…"_s) + 4, fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(theme().hintColor);
        // The text is shortened at paint time against the current width, so a resize needs no
        // extra bookkeeping and m_text stays whole.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

} // namespace

// The canvas is borrowed, not owned. The button actions and refresh() use the pointer without a
// null check, so it must be valid for as long as the toolbar can be clicked or refreshed.
OrganizationChartToolbar::OrganizationChartToolbar(OrganizationChartCanvas *canvas, QWidget *parent)
    : QWidget(parent)
    , m_canvas(canvas)
{
    setObjectName(u"organizationChartToolbar"_s);
    const AppTheme &t = theme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(t.spacing.sm, t.spacing.xs, t.spacing.md, t.spacing.xs);
    row->setSpacing(t.spacing.xs);
    m_zoomIn = new ChartToolbarButton(
        ChartToolbarIcon::plus, [canvas] { canvas->zoomIn(); }, this);
    m_zoomIn->setObjectName(u"organizationZoomIn"_s);
    row->addWidget(m_zoomIn);
    m_readout = organization_view::label(u"organizationZoomReadout"_s, t.font(t.text.labelMedium),
                                         t.colors.primaryText, this);
    m_readout->setAlignment(Qt::AlignCenter);
    // Reserves room for the longest readout, 250% at the canvas's kMaxScale of 2.5, so the buttons
    // beside it do not shift as the number gains or loses a digit. Raising kMaxScale to 10 or more
    // would call for a wider sample.
    m_readout->setMinimumWidth(QFontMetrics(m_readout->font()).horizontalAdvance(u"250%"_s) + 8);
    row->addWidget(m_readout);
    m_zoomOut = new ChartToolbarButton(
        ChartToolbarIcon::minus, [canvas] { canvas->zoomOut(); }, this);
    m_zoomOut->setObjectName(u"organizationZoomOut"_s);
    row->addWidget(m_zoomOut);
    m_reset = new ChartToolbarButton(
        ChartToolbarIcon::reset, [canvas] { canvas->resetView(); }, this);
    m_reset->setObjectName(u"organizationResetView"_s);
    row->addWidget(m_reset);
    row->addSpacing(t.spacing.xs);
    row->addWidget(new ChartToolbarRule(this));
    row->addSpacing(t.spacing.xs);
    m_hint = new ChartToolbarHint(this);
    m_hint->setObjectName(u"organizationToolbarHint"_s);
    m_hint->setFont(t.font(t.text.bodySmall));
    // The only stretching item in the row, so the hint takes the width the fixed-size controls
    // leave over.
    row->addWidget(m_hint, 1);
    connect(canvas, &OrganizationChartCanvas::transformChanged, this, [this] { refresh(); });
    themeController().bind(this, [this](const AppTheme &) { refresh(); });
    // Fills in the first texts and accessible names. It has to come after the readout, the hint
    // and the three buttons exist, because refresh() touches all of them.
    refresh();
}

OrganizationChartToolbar::~OrganizationChartToolbar() = default;

QString OrganizationChartToolbar::readout() const
{
    return m_readout->text();
}

void OrganizationChartToolbar::refresh()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_readout->setText(QString::number(m_canvas->zoomPercent()) + u"%"_s);
    // These casts are unchecked and rely on the constructor having stored a ChartToolbarHint in
    // m_hint and ChartToolbarButton objects, which are KitTapTargets, in the three button members.
    // Storing another type there would be undefined behaviour.
    static_cast<ChartToolbarHint *>(m_hint)->setText(l10n.orgChartDragToPanScrollTo());
    static_cast<KitTapTarget *>(m_zoomIn)->setAccessibleName(l10n.imageViewerZoomIn());
    static_cast<KitTapTarget *>(m_zoomOut)->setAccessibleName(l10n.imageViewerZoomOut());
    static_cast<KitTapTarget *>(m_reset)->setAccessibleName(l10n.orgChartResetView());
    // The label received its colour when it was created, so a theme change has to set it again;
    // the painted parts read the theme on each paint and need only update().
    organization_view::recolor(m_readout, theme().colors.primaryText);
    update();
}

void OrganizationChartToolbar::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(t.colors.border, 1));
    painter.setBrush(t.scheme.surface);
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget: at a width of 460 the outline runs from 0.5 to 459.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.md,
                            t.radius.md);
}

// Members are initialised in the order the class declares them, not the order listed here. m_stack
// must therefore be declared before m_loading and m_chart, m_chart before its children, and
// m_canvas before m_toolbar, since each is passed to the next.
OrganizationChartPage::OrganizationChartPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_stack(new QStackedWidget(this))
    , m_loading(new QWidget(m_stack))
    , m_chart(new QWidget(m_stack))
    , m_staleBanner(new QWidget(m_chart))
    , m_staleText(nullptr)
    , m_staleRetry(nullptr)
    , m_canvas(new OrganizationChartCanvas(container, m_chart))
    , m_toolbar(new OrganizationChartToolbar(m_canvas, m_chart))
{
    setObjectName(u"organizationChartPage"_s);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->addWidget(m_stack);

    auto *loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new AppLoadingIndicator(35, std::nullopt, 3, m_loading), 0,
                             Qt::AlignCenter);
    m_loading->setObjectName(u"organizationLoading"_s);
    m_stack->addWidget(m_loading);

    auto *chartLayout = new QVBoxLayout(m_chart);
    chartLayout->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    chartLayout->setSpacing(t.spacing.sm);
    m_staleBanner->setObjectName(u"organizationStaleBanner"_s);
    auto *banner = new QHBoxLayout(m_staleBanner);
    banner->setContentsMargins(t.spacing.md, t.spacing.xs, t.spacing.sm, t.spacing.xs);
    m_staleText = organization_view::label(u"organizationStaleText"_s, t.font(t.text.bodySmall),
                                           t.colors.warning, m_staleBanner);
    m_staleText->setWordWrap(true);
    banner->addWidget(m_staleText, 1);
    m_staleRetry = organization_view::linkButton(
        u"organizationStaleRetry"_s, AppLocalizations::of(parent).uiKitRetry(),
        [this] {
            // The bool result is ignored; the banner follows isStale when render() next runs.
            startDetached(m_container.read(organizationProvider.notifier()).reload(), this,
                          [](bool) {});
        },
        m_staleBanner);
    banner->addWidget(m_staleRetry);
    m_staleBanner->hide();
    chartLayout->addWidget(m_staleBanner);
    auto *toolbarRow = new QHBoxLayout;
    toolbarRow->addWidget(m_toolbar);
    toolbarRow->addStretch(1);
    // Caps the toolbar on wide windows; the stretch after it takes the rest of the row, and the
    // hint is cut if the text needs more.
    m_toolbar->setMaximumWidth(460);
    chartLayout->addLayout(toolbarRow);
    chartLayout->addWidget(m_canvas, 1);
    m_stack->addWidget(m_chart);

    // The zoom keys work wherever the focus is on the chart.
    const auto shortcut = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *key = new QShortcut(keys, m_chart);
        // Fires while m_chart or one of its descendants has the focus, so the keys also work from
        // a toolbar button and not only from the canvas.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, this, [action = std::move(action)] { action(); });
    };
    // Both keys are bound because on many keyboards plus is Shift with the equals key, so pressing
    // Ctrl and that key alone reports Key_Equal.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { m_canvas->zoomIn(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { m_canvas->zoomIn(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { m_canvas->zoomOut(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_canvas->resetView(); });

    // Bound last because render() uses m_staleText, which starts as null, and switches between
    // pages that must already be in the stack.
    m_binding = bindView(
        this, m_container, [this] { render(); }, organizationProvider, isOrganizationEmptyProvider);
}

OrganizationChartPage::~OrganizationChartPage() = default;

void OrganizationChartPage::render()
{
    const OrganizationState &state = m_container.read(organizationProvider);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Worked out before the two members are overwritten, since afterwards the comparison would
    // find no difference.
    const bool restyled =
        m_shownLanguage != l10n.localeName() || m_shownRevision != theme().revision();
    m_shownLanguage = l10n.localeName();
    m_shownRevision = theme().revision();

    // The order of the tests decides. Loading takes over only when there are no departments, so a
    // reload with 12 departments in hand keeps the chart on screen, whereas a failed load replaces
    // the chart even if departments are present. Emptiness is asked last, so a list still loading
    // is not reported as empty.
    Shown next = Shown::chart;
    if (state.load == OrganizationLoad::loading && state.departments.isEmpty())
        next = Shown::loading;
    else if (state.load == OrganizationLoad::failed)
        next = Shown::failed;
    else if (m_container.read(isOrganizationEmptyProvider))
        next = Shown::empty;

    // m_shown still names the previous view here, as show() runs at the end. Going from failed to
    // loading and back to failed thus builds a new view with the new error, while repeated renders
    // within one failure keep the existing view.
    if (next == Shown::failed && (restyled || !m_failed || m_shown != Shown::failed)) {
        // Deletion is deferred because this render may have been set off by the old view's own
        // retry button, whose handler must be able to finish.
        if (m_failed)
            m_failed->deleteLater();
        Failure failure{state.loadError.value_or(l10n.orgChartTheOrganizationChartCouldNot())};
        m_failed = new ListErrorView(
            failure, [this] { retryLoad(); }, false, m_stack);
        m_failed->setObjectName(u"organizationLoadError"_s);
        m_stack->addWidget(m_failed);
    }
    // Unlike the error view, this one carries no message from the state, so it can be kept when
    // the page switches away and back.
    if (next == Shown::empty && (restyled || !m_empty)) {
        if (m_empty)
            m_empty->deleteLater();
        m_empty = new OrganizationEmptyState(
            m_container, [this] { openFirstDepartmentForm(); }, m_stack);
        m_stack->addWidget(m_empty);
    }
    // Set whichever view comes next; the banner is a child of m_chart, so it can be seen only with
    // the chart.
    m_staleBanner->setVisible(state.isStale);
    m_staleText->setText(l10n.orgChartSavedButTheChartCould());
    show(next);
}

// The failed and empty views are created on demand, so render() must have built the requested one
// before calling this; setCurrentWidget() needs a widget that is already in the stack.
void OrganizationChartPage::show(Shown shown)
{
    m_shown = shown;
    switch (shown) {
    case Shown::loading: m_stack->setCurrentWidget(m_loading); return;
    case Shown::failed: m_stack->setCurrentWidget(m_failed); return;
    case Shown::empty: m_stack->setCurrentWidget(m_empty); return;
    case Shown::chart: m_stack->setCurrentWidget(m_chart); return;
    }
}

void OrganizationChartPage::openFirstDepartmentForm()
{
    // Nothing is done when the sheet finishes; a change in the organisation shows up through the
    // bound providers.
    startDetached(
        DepartmentFormSideSheet::open(
            this, m_container,
            DepartmentFormArgs{std::nullopt, std::nullopt, DepartmentFormMode::createTopLevel}),
        this, [] {});
}

void OrganizationChartPage::retryLoad()
{
    // The error view starts the initial load again, where the stale banner calls reload(). With no
    // departments held, the loading state then brings back the loading view.
    startDetached(m_container.read(organizationProvider.notifier()).loadInitial(), this, [] {});
}

void OrganizationChartPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme().colors.pageBackground);
}

} // namespace tavrin

#include "moc_organization_chart_page.cpp"
