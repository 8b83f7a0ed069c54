/*
 * Draws the sidebar's core memory pin and turns a tap into provider writes. The binding re-runs
 * render() when a watched provider changes; render() copies the state into members, and
 * paintEvent() draws from those members and the theme without reading providers itself.
 */
#include "app/core_memory_shortcut.h"

#include "app/navigation_wiring.h"
#include "app/root/main_layout_providers.h"
#include "app/root/shell_metrics.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/company/domain/company_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCorePinHeight = 50;
// The Report view's tab of the company memories.
constexpr int kCoreMemoryReportTab = 2;

} // namespace

CoreMemoryShortcut::CoreMemoryShortcut(ProviderContainer &container, const SidebarItemForm &form,
                                       QWidget *parent)
    : TapArea([this] { open(); }, parent)
    , m_container(container)
    , m_fixedExpanded(form.expanded)
{
    setObjectName(u"sidebarCoreMemoryPin"_s);
    setFixedHeight(kCorePinHeight);
    m_binding = bindView(
        this, m_container, [this] { render(); }, selectedTabProvider,
        chatReportCoreMemorySelectedProvider, isCurrentCompanyOwnerProvider);
    // A form with a fixed expansion ignores the sidebar's own state, so only a pin without one has
    // to follow it.
    if (!m_fixedExpanded)
        m_binding.watch(m_container, sidebarExpandedProvider);
}

CoreMemoryShortcut::~CoreMemoryShortcut() = default;

void CoreMemoryShortcut::open()
{
    // The chat page reacts: it opens its Report tab, then a new memory's editor.
    m_container.read(selectedTabProvider.notifier()).setState(app_tabs::kChat);
    m_container.read(chatReportCoreMemorySelectedProvider.notifier()).setState(true);
    m_container.read(chatReportJumpToTabProvider.notifier()).setState(kCoreMemoryReportTab);
    // Raised last: whoever reacts to it finds the chat tab, the memory selection and the Report
    // tab already requested.
    m_container.read(chatReportTriggerCreateMemoryProvider.notifier()).setState(true);
}

void CoreMemoryShortcut::render()
{
    setVisible(m_container.read(isCurrentCompanyOwnerProvider));
    m_expanded = m_fixedExpanded.value_or(m_container.read(sidebarExpandedProvider));
    m_active = m_container.read(selectedTabProvider) == app_tabs::kChat &&
               m_container.read(chatReportCoreMemorySelectedProvider);
    m_label = AppLocalizations::of(this).shellMyCoreMemory();
    setAccessibleName(m_label);
    // The collapsed pin paints no text, so the tooltip carries the label there; expanded, it would
    // only repeat it.
    setToolTip(m_expanded ? QString() : m_label);
    update();
}

void CoreMemoryShortcut::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    const QColor color = m_active ? (t.isDark() ? t.scheme.onSurface : AppColors::secondaryBlue())
                                  : shellMutedColor(t);
    const int icon = 22;
    // Collapsed, the icon is centred: a width of 72 gives (72 - 22) / 2 = 25.
    const qreal left = m_expanded ? 24 : (width() - icon) / 2.0;
    CommonSvg::paint(painter, QRectF(left, (height() - icon) / 2.0, icon, icon),
                     u"assets/svgs/core_memory_icon.svg"_s, color);
    if (!m_expanded)
        return;
    const QFont font = t.font(t.text.labelLarge);
    painter.setFont(font);
    painter.setPen(color);
    // At an expanded width of 200 the text starts at 24 + 22 + 10 = 56 and is 200 - 24 - 22 - 22 =
    // 132 wide, which leaves 12 free on the right. The lower bound of 0 keeps a very narrow pin
    // from asking for a negative width.
    const QRectF text(left + icon + 10, 0, std::max<qreal>(0, width() - left - icon - 22),
                      height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(m_label, Qt::ElideRight, int(text.width())));
}

} // namespace tavrin

#include "moc_core_memory_shortcut.cpp"
