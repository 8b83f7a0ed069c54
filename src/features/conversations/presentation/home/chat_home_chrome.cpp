/*
 * Paints the home page's tab bar and icon button by hand and builds the panels shown when there is
 * nothing to list, a load failed or no conversation is chosen. The tab bar keeps only the current
 * index and the counts: its setters store a value and ask for a repaint, while clicks and arrow
 * keys merely call onSelect. The highlight therefore moves once the owner answers with setCurrent.
 * The panel functions return a new widget under the given parent, with an object name by which it
 * can be found.
 */
#include "features/conversations/presentation/home/chat_home_chrome.h"

#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/states/empty_state_view.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTabBarHeight = 44;
// The order is the tab index: tabRect, pillText and the index passed to onSelect all count the
// same way, so moving an icon means moving its count too.
const std::array<QString, 4> kTabBarIcons{
    u"assets/svgs/chat.svg"_s, u"assets/svgs/all_client.svg"_s,
    u"assets/svgs/report_tab_icon.svg"_s, u"assets/svgs/collection.svg"_s};

// Adapts a plain callback to the task-returning one that CommonButton is given. The action is
// taken by value, so the coroutine frame holds its own copy, and an empty action is skipped
// because calling an empty std::function throws.
QCoro::Task<> chromeRun(std::function<void()> action)
{
    if (action)
        action();
    // With no co_await in the body, this statement is what makes the function a coroutine.
    co_return;
}

EmptyStateView *chromeEmptyState(const QString &icon, const QString &title, const QString &subtitle,
                                 QWidget *parent)
{
    EmptyStateView::Options options;
    options.iconAsset = icon;
    options.title = title;
    options.subtitle = subtitle;
    return new EmptyStateView(options, parent);
}

// The button is created without a parent. The caller must parent it, either directly or by adding
// it to a layout that already belongs to a widget.
CommonButton *chromeButton(const QString &label, int width, std::optional<int> height,
                           std::function<void()> action)
{
    CommonButton::Options options;
    options.label = label;
    options.width = width;
    options.height = height;
    return new CommonButton(options, [action] { return chromeRun(action); });
}

} // namespace

ChatReportTabBar::ChatReportTabBar(bool desktop, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    setObjectName(u"chatReportTabBar"_s);
    // Reached by Tab; a click switches tabs without leaving a focus frame.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kTabBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Painting reads the theme afresh each time, so a repaint is all a theme change needs.
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

ChatReportTabBar::~ChatReportTabBar() = default;

// The fourth entry is fixed at 0 because Collection carries no count. Unchanged counts return
// early, which spares a repaint when the same numbers are delivered again.
void ChatReportTabBar::setCounts(qint64 chat, qint64 client, qint64 report)
{
    const std::array<qint64, 4> next{chat, client, report, 0};
    if (next == m_counts)
        return;
    m_counts = next;
    update();
}

// Does not call onSelect, so an owner may call it from inside its onSelect handler without
// looping. The index must be 0 to 3, as it is not checked here.
void ChatReportTabBar::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    update();
}

// The range test comes first so that m_counts is not read with a bad index. A count of 7 gives
// "7", 150 gives "99+", and 0 or the Collection tab gives an empty string, which paintEvent takes
// as no pill.
QString ChatReportTabBar::pillText(int index) const
{
    if (index < 0 || index >= 3 || m_counts[size_t(index)] <= 0)
        return {};
    return homeCountText(m_counts[size_t(index)]);
}

QRect ChatReportTabBar::tabRect(int index) const
{
    // The last tab takes the remainder of the division so no strip at the right edge is left out.
    // At width 322 the first three tabs are 80 wide and the fourth starts at 240 and is 82 wide.
    const int w = width() / 4;
    return QRect(index * w, 0, index == 3 ? width() - 3 * w : w, height());
}

QSize ChatReportTabBar::sizeHint() const
{
    return QSize(320, kTabBarHeight);
}

void ChatReportTabBar::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int icon = m_desktop ? 24 : 28;
    for (int i = 0; i < 4; ++i) {
        const QRect tab = tabRect(i);
        const bool selected = i == m_current;
        QColor color = t.scheme.onSurface;
        // Unselected icons use the same ink at 40% opacity, so they follow the theme without a
        // colour of their own.
        if (!selected)
            color.setAlphaF(0.4);
        const QRectF iconBox(tab.center().x() - icon / 2.0, tab.center().y() - icon / 2.0, icon,
                             icon);
        CommonSvg::paint(painter, iconBox, kTabBarIcons[size_t(i)], color);
        if (selected) {
            // The underline reaches 15 past the icon on both sides, 54 wide for the 24 icon.
            // QRect::bottom() is top plus height minus one, so in a bar 44 high the strip runs
            // from 40.5 to 43.
            painter.fillRect(QRectF(iconBox.left() - 15, tab.bottom() - 2.5, icon + 30, 2.5),
                             t.scheme.onSurface);
        }
        const QString pill = pillText(i);
        if (pill.isEmpty())
            continue;
        const QFont font = t.font(
            (m_desktop ? t.text.labelSmall : t.text.labelMedium).withWeight(QFont::DemiBold));
        const QFontMetricsF fm(font);
        const double h = fm.height() + 2;
        // The width never falls below the height, so a single digit does not give a pill narrower
        // than it is tall. With a font height of 16 and text 20 wide, the pill is 30 by 18.
        const double w = std::max(h, fm.horizontalAdvance(pill) + 10);
        // The pill overlaps the icon's top right corner by 8 each way and grows to the right with
        // longer text.
        const QRectF box(iconBox.right() - 8, iconBox.top() - 8, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected ? AppColors::brandLight() : AppColors::softBrandTint());
        painter.drawRoundedRect(box, 10, 10);
        // The pen was switched off for the borderless pill and has to be set again, since drawText
        // draws with the pen.
        painter.setPen(selected ? AppColors::white() : AppColors::brandLight());
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, pill);
    }
    if (hasFocus()) {
        QColor focus = t.scheme.primary;
        focus.setAlphaF(0.3);
        painter.setPen(QPen(focus, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-wide line on whole pixels and keeps it inside the
        // tab.
        painter.drawRect(QRectF(tabRect(m_current)).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// Hit testing uses the same rectangles as painting, so a release outside the bar matches no tab.
// Releasing on the tab that is already current calls onSelect again; the owner decides what that
// means.
void ChatReportTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < 4; ++i) {
        if (tabRect(i).contains(event->position().toPoint()) && onSelect) {
            onSelect(i);
            return;
        }
    }
}

// The ends do not wrap. Left on the first tab and Right on the last fall through to QWidget, which
// ignores the event so that a parent can still handle it.
void ChatReportTabBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left && m_current > 0 && onSelect) {
        onSelect(m_current - 1);
        return;
    }
    if (event->key() == Qt::Key_Right && m_current < 3 && onSelect) {
        onSelect(m_current + 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

HomeIconButton::HomeIconButton(QString icon, int iconSize, std::function<void()> action,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_iconSize(iconSize)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The clicked signal covers both the mouse and the Space key, so the widget needs no event
    // handlers of its own for them.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

HomeIconButton::~HomeIconButton() = default;

// Zero or a negative count removes the badge, because badgeText is then empty and paintEvent stops
// before drawing it.
void HomeIconButton::setBadgeCount(qint64 count)
{
    m_badge = count;
    update();
}

QString HomeIconButton::badgeText() const
{
    return m_badge > 0 ? homeCountText(m_badge) : QString();
}

QSize HomeIconButton::sizeHint() const
{
    // The 14 leaves 7 around the icon, room for the badge that sticks out by 6. A 24 icon asks for
    // 38: it ends at 31 and its badge at 37.
    return QSize(m_iconSize + 14, m_iconSize + 14);
}

void HomeIconButton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF icon(width() / 2.0 - m_iconSize / 2.0, height() / 2.0 - m_iconSize / 2.0,
                      m_iconSize, m_iconSize);
    CommonSvg::paint(painter, icon, m_icon, t.scheme.onSurface);
    if (hasFocus()) {
        QColor ink = t.scheme.primary;
        ink.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const QString badge = badgeText();
    if (badge.isEmpty())
        return;
    const QFont font = t.font(t.text.micro.withSize(9).withWeight(QFont::Bold));
    const QFontMetricsF fm(font);
    const double h = 16;
    // The minimum of 16 equals the height, so with the corner radius of 8 a short count is drawn
    // as a circle.
    const double w = std::max(16.0, fm.horizontalAdvance(badge) + 8);
    // The right edge stays 6 beyond the icon whatever the text, so a wider badge grows to the left
    // over the icon instead of out of the widget.
    const QRectF box(icon.right() + 6 - w, icon.top() - 6, w, h);
    painter.setPen(QPen(t.scheme.surface, 1.5));
    painter.setBrush(AppColors::failureRed());
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(AppColors::white());
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, badge);
}

// Both variants carry the same object name, so a lookup by name finds whichever is shown. The
// create callback matters only when the list is truly empty; a search without matches offers no
// button.
QWidget *conversationEmptyView(const AppLocalizations &l10n, bool listHasConversations,
                               std::function<void()> create, QWidget *parent)
{
    if (listHasConversations) {
        auto *view = chromeEmptyState(u"assets/svgs/search.svg"_s, l10n.homeNoMatchTitle(),
                                      l10n.homeNoMatchHint(), parent);
        view->setObjectName(u"conversationEmptyView"_s);
        return view;
    }
    // A company without conversations yet: a picture, the message and the
    // way to start one. No ghost rows: under the message they read as a list
    // that never finishes loading.
    const AppTheme &t = theme();
    auto *view = new QWidget(parent);
    view->setObjectName(u"conversationEmptyView"_s);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(SpacingTokens::symmetric(t.spacing.xxl, t.spacing.xxl));
    column->setSpacing(0);
    // This stretch and the equal one at the end keep the content vertically centred.
    column->addStretch(1);
    column->addWidget(new CommonSvg(u"assets/svgs/empty_chat_icon.svg"_s,
                                    conversationsMetrics(t).emptyListPicture, std::nullopt, view),
                      0, Qt::AlignHCenter);
    column->addSpacing(t.spacing.lg);
    QLabel *title =
        kitLabel(l10n.homeNoConversations(), t.text.titleMedium, t.scheme.onSurface, view);
    title->setObjectName(u"emptyTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    // An empty callback leaves the button out altogether rather than showing one that does
    // nothing.
    if (create) {
        CommonButton *button = chromeButton(l10n.homeCreateConversation(), 265, 50, create);
        button->setObjectName(u"emptyCreateConversation"_s);
        button->setParent(view);
        column->addSpacing(t.spacing.xl);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return view;
}

// The title is translated, while the error text is shown as the caller passes it, wrapped over
// several lines if needed. The retry button is present even for an empty callback, in which case
// chromeRun makes the click do nothing.
QWidget *conversationErrorView(const AppLocalizations &l10n, const QString &error,
                               std::function<void()> retry, QWidget *parent)
{
    const AppTheme &t = theme();
    auto *view = new QWidget(parent);
    view->setObjectName(u"conversationErrorView"_s);
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    auto *icon = new CommonSvg(u"assets/svgs/error_outline.svg"_s,
                               conversationsMetrics(t).errorIcon, t.scheme.error);
    // The icon was created without a parent; adding it to the layout gives it to the view, and the
    // retry button below is adopted the same way.
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(t.spacing.md);
    QLabel *title = kitLabel(l10n.homeErrorTitle(), t.text.titleMedium, t.scheme.onSurface, view);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = new QLabel(error, view);
    text->setObjectName(u"conversationErrorText"_s);
    text->setFont(t.font(t.text.bodySmall));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, t.scheme.onSurfaceVariant);
    text->setPalette(palette);
    column->addWidget(text);
    column->addSpacing(t.spacing.lg);
    auto *button = chromeButton(l10n.homeRetry(), 140, std::nullopt, retry);
    button->setObjectName(u"conversationErrorRetry"_s);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

QWidget *conversationDetailEmptyView(const AppLocalizations &l10n, QWidget *parent)
{
    auto *view =
        chromeEmptyState(u"assets/svgs/empty_chat_icon.svg"_s, l10n.homeSelectConversation(),
                         l10n.homeSelectConversationHint(), parent);
    view->setObjectName(u"conversationDetailEmptyView"_s);
    // A plain child widget shows its parent's background; the Window colour set below is painted
    // only with this switched on.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, appColors(theme()).pageBackground);
    view->setPalette(palette);
    return view;
}

// The caller names the area in the title; the line under it is the same for each such slot.
QWidget *homeSlotPlaceholder(const AppLocalizations &l10n, const QString &title, QWidget *parent)
{
    auto *view =
        chromeEmptyState(u"assets/svgs/empty_chat_icon.svg"_s, title, l10n.homeSlotLater(), parent);
    view->setObjectName(u"homeSlotPlaceholder"_s);
    return view;
}

} // namespace tavrin

#include "moc_chat_home_chrome.cpp"
