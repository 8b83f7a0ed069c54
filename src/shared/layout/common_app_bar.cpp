/*
 * Lays out and paints a page's top bar: one leading view, a title, and actions at the right. The
 * constructor adopts the caller's views and creates both built-in buttons, of which refreshLeading
 * shows at most one. place then sets all positions by hand, with no Qt layout, so whatever changes
 * the width, the theme or the leading view has to call it. refreshLeading runs again at each show.
 */
#include "shared/layout/common_app_bar.h"

#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/app_bar_metrics.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/app_drawer.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

CommonAppBar::CommonAppBar(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_menu(new IconTapButton(u"assets/svgs/hamburger_menu_icon.svg"_s, appBarMetrics().menuIcon,
                               std::nullopt, this))
    , m_back(new IconTapButton(u"assets/svgs/chevron_left_icon.svg"_s, appBarMetrics().backIcon,
                               std::nullopt, this))
{
    setObjectName(u"commonAppBar"_s);
    setFixedHeight(qCeil(kPreferredHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menu->setObjectName(u"appBarMenu"_s);
    m_back->setObjectName(u"appBarBack"_s);
    // place reads the fixed size back as the minimum size, so the tap area stays larger than the
    // glyph.
    m_back->setFixedSize(appBarMetrics().button);
    m_menu->setFixedSize(appBarMetrics().button);
    // setParent makes the bar the owner of the caller's views; they are deleted with it.
    if (m_options.titleView) {
        m_options.titleView->setParent(this);
    } else {
        m_titleLabel = new QLabel(m_options.title, this);
        m_titleLabel->setObjectName(u"appBarTitle"_s);
    }
    if (m_options.leading)
        m_options.leading->setParent(this);
    for (QWidget *action : std::as_const(m_options.actions))
        action->setParent(this);
    connect(m_menu, &QAbstractButton::clicked, this,
            [this] { toggleAppDrawer(this, m_options.container); });
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        // A given callback replaces the pop entirely, so it has to leave the page itself if that
        // is wanted. Otherwise the route found for this bar is popped, and without a navigator the
        // tap does nothing.
        if (m_options.onBack) {
            m_options.onBack();
            return;
        }
        if (Navigator *nav = Navigator::of(this))
            nav->popRoute(nav->routeOf(this));
    });
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_back->setAccessibleName(l10n.uiKitBack());
        m_menu->setAccessibleName(l10n.uiKitMenu());
    });
    // place uses the title and the buttons, so they are set up before this binding. Only the label
    // made here is styled; a caller's title view keeps its own look.
    themeController().bind(this, [this](const AppTheme &t) {
        if (m_titleLabel) {
            m_titleLabel->setFont(t.font(t.components.appBar.kitTitle));
            QPalette pal = m_titleLabel->palette();
            pal.setColor(QPalette::WindowText, t.colors.primaryText);
            m_titleLabel->setPalette(pal);
        }
        place();
        update();
    });
    refreshLeading();
}

CommonAppBar::~CommonAppBar() = default;

QWidget *CommonAppBar::titleWidget() const
{
    return m_options.titleView ? m_options.titleView : m_titleLabel;
}

// Follows the current screen size, so the same bar can centre its title on a desktop size and
// start it at the left on a smaller one.
bool CommonAppBar::isTitleCentered() const
{
    return m_options.centerTitle && ScreenSizeUtil::isDesktopSize(this);
}

QColor CommonAppBar::ruleColor() const
{
    return theme().components.appBar.rule;
}

// Picks the leading view by priority: the caller's own, then the menu when the page has a drawer,
// then back on a pushed route. A pushed page with a drawer therefore shows the menu, not back.
void CommonAppBar::refreshLeading()
{
    if (m_options.leading)
        m_leadingKind = Leading::Given;
    else if (m_options.drawer)
        m_leadingKind = Leading::Menu;
    else if (isPushedRoute(this))
        m_leadingKind = Leading::Back;
    else
        m_leadingKind = Leading::None;
    m_menu->setVisible(m_leadingKind == Leading::Menu);
    m_back->setVisible(m_leadingKind == Leading::Back);
    place();
}

QSize CommonAppBar::sizeHint() const
{
    return {theme().components.appBar.leadingWidth * 2, qCeil(kPreferredHeight)};
}

// Works inwards from both edges: the leading view fixes the left limit, the actions the right one,
// and the title gets what remains.
void CommonAppBar::place()
{
    const ComponentThemes::AppBar &bar = theme().components.appBar;
    const int leadingWidth = bar.leadingWidth;
    int left = 0;
    QWidget *lead = m_leadingKind == Leading::Given  ? m_options.leading
                    : m_leadingKind == Leading::Menu ? static_cast<QWidget *>(m_menu)
                    : m_leadingKind == Leading::Back ? static_cast<QWidget *>(m_back)
                                                     : nullptr;
    if (lead) {
        // The minimum size can raise the hint, but the leading column and the bar height have the
        // last word.
        const QSize s = lead->sizeHint()
                            .expandedTo(lead->minimumSize())
                            .boundedTo(QSize(leadingWidth, kBarHeight));
        lead->setGeometry((leadingWidth - s.width()) / 2, (kBarHeight - s.height()) / 2, s.width(),
                          s.height());
        // Without a leading view its column is not reserved, and the title moves to the left edge.
        left = leadingWidth;
    }
    int right = width() - bar.actionsMargin;
    // Placed from the last to the first, so the list reads left to right with its last action at
    // the margin.
    for (auto it = m_options.actions.crbegin(); it != m_options.actions.crend(); ++it) {
        const QSize s = (*it)->sizeHint().boundedTo(QSize(width(), kBarHeight));
        right -= s.width();
        (*it)->setGeometry(right, (kBarHeight - s.height()) / 2, s.width(), s.height());
    }
    QWidget *title = titleWidget();
    const int start = left + bar.titleSpacing;
    const int end = right - bar.titleSpacing;
    const int natural = title->sizeHint().width();
    const int h = qMin(kBarHeight, title->sizeHint().height());
    int x = start;
    // Drops to 0 when the actions leave no room, instead of going negative.
    int w = qMax(0, qMin(natural, end - start));
    if (isTitleCentered()) {
        // Centred on the bar, pushed aside only as far as the leading and
        // action views need.
        x = qBound(start, (width() - w) / 2, qMax(start, end - w));
    }
    title->setGeometry(x, (kBarHeight - h) / 2, w, h);
}

void CommonAppBar::resizeEvent(QResizeEvent *)
{
    place();
}

void CommonAppBar::showEvent(QShowEvent *)
{
    // Whether the route is pushed depends on where the bar sits, which may not be settled in the
    // constructor, so it is asked again here.
    refreshLeading();
}

void CommonAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ComponentThemes::AppBar &bar = theme().components.appBar;
    p.fillRect(rect(), bar.background);
    p.setRenderHint(QPainter::Antialiasing);
    // The rule lies just below the kBarHeight area in which the views are placed, so they do not
    // cover it.
    p.fillRect(QRectF(0, kBarHeight, width(), bar.ruleWidth), ruleColor());
}

} // namespace tavrin

#include "moc_common_app_bar.cpp"
