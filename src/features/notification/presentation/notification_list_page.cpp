/*
 * Shows notifications in three tabs as one flat, self-painted list with day headings and a paging
 * footer. A change in a watched provider runs render(), which restyles the fixed widgets and
 * starts a short timer. When that fires, refreshRows() filters the state by tab, turns it into
 * model rows and picks the visible page of the stack. Clicks and scrolling go the other way:
 * activateRow() and maybeLoadMore() start calls on the list notifier, and the resulting state
 * comes back through render().
 */
#include "features/notification/presentation/notification_list_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/notification/domain/notification_event_filter.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/presentation/notification_filter_side_sheet.h"
#include "features/notification/presentation/notification_metrics.h"
#include "features/notification/presentation/notification_router.h"
#include "features/notification/presentation/notification_setting_icon.h"
#include "features/notification/presentation/notification_texts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/tab_controller.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/async_value_widget.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The values are the tab bar's positions, so the order must match the titles set in render().
enum Tab : int { unreadTab = 0, readTab = 1, allTab = 2 };

NotificationListNotifier &listNotifier(ProviderContainer &container)
{
    return container.read(notificationListProvider.notifier());
}

QLabel *textLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

void styleLabel(QLabel *label, const QFont &font, const QColor &color)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The "all" tab passes the list through. Otherwise an item stays if its read flag equals "this is
// the read tab": on the unread tab the right side is false, so only items with isRead false are
// kept. The order is unchanged.
QList<NotificationItem> itemsOfTab(const QList<NotificationItem> &items, int tab)
{
    if (tab == allTab)
        return items;
    QList<NotificationItem> shown;
    for (const NotificationItem &item : items) {
        if (item.isRead == (tab == readTab))
            shown.append(item);
    }
    return shown;
}

} // namespace

// Replaces the rows with as little disturbance to the view as possible. If the kind, item id and
// heading agree at every position, only the rows that differ are announced; any other change
// resets the model. Marking one item as read on the "all" tab therefore repaints one row, while on
// the unread tab the item leaves the list and causes a reset.
void NotificationRowsModel::setRows(QList<Row> rows)
{
    const bool sameShape =
        rows.size() == m_rows.size() &&
        std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), [](const Row &a, const Row &b) {
            return a.kind == b.kind && a.item.id == b.item.id && a.heading == b.heading;
        });
    if (!sameShape) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    // The same rows: only those that changed repaint.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = std::move(rows[i]);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

int NotificationRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NotificationRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.kind == Kind::heading ? row.heading : row.item.title;
    return {};
}

// Keeps a reference to the model and reads whole rows from it, since data() offers only their
// text. The model must outlive the delegate.
NotificationRowDelegate::NotificationRowDelegate(const NotificationRowsModel &model,
                                                 QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

// The one place that decides where the read icon sits. Painting and the click test both use it,
// and both must pass the row's rectangle already inset by spacing.lg on the left and right;
// otherwise the clickable spot and the drawn icon drift apart.
QRect NotificationRowDelegate::readIconRect(const QRect &rect)
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    return QRect(rect.right() - t.spacing.lg - m.readIcon, rect.top() + t.spacing.md, m.readIcon,
                 m.readIcon);
}

QSize NotificationRowDelegate::sizeHint(const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    const NotificationMetrics m = notificationMetrics(theme());
    const NotificationRowsModel::Row &row = m_model.row(index.row());
    const int height =
        row.kind == NotificationRowsModel::Kind::item ? m.rowMinHeight : m.groupHeading;
    // Only the height counts here; the list view stretches each row to its viewport, so the width
    // is a mere placeholder.
    return {1, height};
}

// Paints one row by its kind. Headings and the footer are plain text and return early, each after
// its own restore(); an item is drawn as part of its day's block, with the right column measured
// first because the title and subtitle get the width it leaves.
void NotificationRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(option.widget);
    const NotificationRowsModel::Row &row = m_model.row(index.row());
    const QRect box = option.rect.adjusted(t.spacing.lg, 0, -t.spacing.lg, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.kind == NotificationRowsModel::Kind::heading) {
        painter->setFont(t.font(t.text.titleSmall));
        painter->setPen(t.scheme.onSurfaceVariant);
        painter->drawText(box.adjusted(0, t.spacing.md, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          row.heading);
        painter->restore();
        return;
    }
    if (row.kind == NotificationRowsModel::Kind::footer) {
        painter->setFont(t.font(t.text.bodyMedium));
        // An empty error means the next page is still loading, so the footer shows a muted
        // ellipsis; otherwise it shows the error with the retry word, and a click on the row
        // retries.
        painter->setPen(m_footerError.isEmpty() ? t.hintColor : t.scheme.error);
        const QString text =
            m_footerError.isEmpty() ? u"…"_s : m_footerError + u" · "_s + l10n.notifRetry();
        painter->drawText(box, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    // The day's block: rounded at its first and last tile, a rule between tiles.
    const qreal radius = t.radius.md;
    QPainterPath block;
    block.addRoundedRect(QRectF(box), radius, radius);
    QPainterPath clip;
    QRectF clipRect(box);
    // A tile that is not at the block's edge has its shape extended past the row, so that the
    // rounded corners fall outside the clip rectangle. With a radius of 12, a middle tile's shape
    // starts 12 above the box and ends 12 below it, and what remains inside is a plain rectangle.
    // A day with a single item keeps all four corners.
    if (!row.firstOfDay)
        clipRect.adjust(0, -radius, 0, 0);
    if (!row.lastOfDay)
        clipRect.adjust(0, 0, 0, radius);
    clip.addRoundedRect(clipRect, radius, radius);
    painter->setClipRect(box);
    painter->fillPath(clip, t.scheme.surface);
    painter->setClipping(false);
    if (!row.lastOfDay) {
        painter->setPen(QPen(t.dividerColor, 1));
        painter->drawLine(box.left() + t.spacing.lg, box.bottom(), box.right() - t.spacing.lg,
                          box.bottom());
    }
    const NotificationItem &item = row.item;
    const QRect circle(box.left() + t.spacing.md, box.center().y() - m.rowIcon / 2, m.rowIcon,
                       m.rowIcon);
    painter->setPen(Qt::NoPen);
    painter->setBrush(t.colors.tintedSurface);
    painter->drawEllipse(circle);
    const int glyph = t.iconSize.lg;
    paintPickerIcon(
        *painter,
        QRectF(circle.center().x() - glyph / 2.0, circle.center().y() - glyph / 2.0, glyph, glyph),
        notificationFilterIcon(item.rawEvent), t.colors.brand);

    // Right column: time, read icon, badge.
    painter->setFont(t.font(t.text.bodySmall));
    // Measured against the moment set by refreshRows(), not the time of painting, so repainting a
    // row does not change its text.
    const QString time = notificationTimeText(item.createdAt, m_now, l10n);
    const QFontMetrics small(painter->font());
    const QString badge = notificationBadgeText(item, l10n);
    // The wider of the two lines decides: the time, plus the icon and a gap if unread, or the
    // badge with its padding. With a time of 40, an icon of 20, a gap of 4 and a badge of 50
    // padded by 8 on each side, an unread row needs max(64, 66) = 66.
    const int rightWidth =
        std::max(small.horizontalAdvance(time) + (item.isRead ? 0 : m.readIcon + t.spacing.xs),
                 small.horizontalAdvance(badge) + 2 * t.spacing.sm);
    const QRect right(box.right() - t.spacing.lg - rightWidth, box.top() + t.spacing.md, rightWidth,
                      box.height() - 2 * t.spacing.md);
    painter->setPen(t.hintColor);
    // For an unread item the time's rectangle ends before the icon, which takes the right end of
    // the same line.
    const QRect timeRect(right.left(), right.top(),
                         right.width() - (item.isRead ? 0 : m.readIcon + t.spacing.xs), m.readIcon);
    painter->drawText(timeRect, Qt::AlignRight | Qt::AlignVCenter, time);
    if (!item.isRead)
        paintPickerIcon(
            *painter, QRectF(readIconRect(option.rect.adjusted(t.spacing.lg, 0, -t.spacing.lg, 0))),
            u"assets/svgs/noti_read_icon.svg"_s, t.colors.brand);
    const int badgeWidth = small.horizontalAdvance(badge) + 2 * t.spacing.sm;
    const QRectF pill(right.right() - badgeWidth, right.bottom() - m.badgeHeight, badgeWidth,
                      m.badgeHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(t.colors.accentSurface);
    painter->drawRoundedRect(pill, m.badgeHeight / 2.0, m.badgeHeight / 2.0);
    painter->setPen(t.colors.brand);
    painter->drawText(pill, Qt::AlignCenter, badge);

    // Title over subtitle, between the icon and the right column.
    const int textLeft = circle.right() + t.spacing.md;
    // Whatever the icon and the right column leave over. Title and subtitle are both cut with an
    // ellipsis at this width, so long texts never run under the time or the badge.
    const int textWidth = right.left() - t.spacing.md - textLeft;
    QFont titleFont = t.font(t.text.bodyMedium);
    titleFont.setWeight(QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(t.scheme.onSurface);
    const QRect titleRect(textLeft, box.top() + t.spacing.md, textWidth,
                          box.height() / 2 - t.spacing.md);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(item.title, Qt::ElideRight, textWidth));
    if (!item.subtitle.isEmpty()) {
        painter->setFont(t.font(t.text.bodySmall));
        painter->setPen(t.scheme.onSurfaceVariant);
        const QRect subtitleRect(textLeft, box.center().y(), textWidth,
                                 box.height() / 2 - t.spacing.md);
        // The small metrics can be reused because the subtitle is drawn in the same bodySmall font
        // they were taken from.
        painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          small.elidedText(item.subtitle, Qt::ElideRight, textWidth));
    }
    painter->restore();
}

// Builds the widgets once, with hardly any text; titles and labels are set in render(), so that
// they follow language and theme. The container is kept by reference and must outlive the page,
// and an empty now function means the container's clock is used.
NotificationListPage::NotificationListPage(ProviderContainer &container, QWidget *parent,
                                           std::function<QDateTime()> now)
    : QWidget(parent)
    , m_container(container)
    , m_now(std::move(now))
    , m_tabs(new TabController(3, unreadTab, this))
{
    setObjectName(u"notificationListPage"_s);
    const AppTheme &t = theme();
    const NotificationMetrics m = notificationMetrics(t);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    m_title = textLabel(u"notificationTitle"_s, this);
    bar->addWidget(m_title, 1);
    m_soundButton = new NotificationSettingIcon(m_container, this);
    bar->addWidget(m_soundButton);
    outer->addLayout(bar);

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(t.spacing.lg, 0, t.spacing.lg, t.spacing.sm);
    tabRow->setSpacing(t.spacing.sm);
    // Three empty titles fix the number of tabs to match the controller; render() supplies the
    // words.
    m_tabBar = new CommonTabBar(m_tabs, {QString(), QString(), QString()}, {}, this);
    m_tabBar->setObjectName(u"notificationTabs"_s);
    tabRow->addWidget(m_tabBar, 1);
    CommonButton::Options filter;
    filter.leadingIconPath = u"assets/svgs/billing_filter_icon.svg"_s;
    m_filterButton = new CommonButton(
        filter, syncAction([this] { NotificationFilterSideSheet::show(m_container, this); }), this);
    m_filterButton->setObjectName(u"notificationFilterTrigger"_s);
    tabRow->addWidget(m_filterButton);
    CommonButton::Options markAll;
    markAll.leadingIconPath = u"assets/svgs/comment_verify_icon.svg"_s;
    markAll.width = m.markAllWidth;
    markAll.height = m.markAllHeight;
    m_markAll = new CommonButton(
        markAll, [this]() -> QCoro::Task<> { return listNotifier(m_container).markAllAsRead(); },
        this);
    m_markAll->setObjectName(u"notificationMarkAll"_s);
    tabRow->addWidget(m_markAll);
    outer->addLayout(tabRow);

    // Holds four views, of which refreshRows() shows one: loading, empty, failed or the list.
    m_stack = new QStackedWidget(this);
    m_loading = AppLoadingIndicator::centered(35, m_stack);
    m_loading->setObjectName(u"notificationLoading"_s);
    m_stack->addWidget(m_loading);
    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(u"notificationEmpty"_s);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    m_emptyIcon = new CommonSvg(u"assets/svgs/nav/notification_icon.svg"_s,
                                QSize(m.emptyPicture, m.emptyPicture), std::nullopt, m_empty);
    m_emptyTitle = textLabel(u"notificationEmptyTitle"_s, m_empty);
    m_emptySubtitle = textLabel(u"notificationEmptySubtitle"_s, m_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addSpacing(t.spacing.lg);
    emptyColumn->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(m_emptySubtitle, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_stack->addWidget(m_empty);
    m_failed = new QWidget(m_stack);
    m_failed->setObjectName(u"notificationFailed"_s);
    // The layout belongs to the widget it is created on. It stays empty until showFailure() puts a
    // view into it.
    new QVBoxLayout(m_failed);
    m_failed->layout()->setContentsMargins(QMargins());
    m_stack->addWidget(m_failed);
    m_list = new QListView(m_stack);
    m_list->setObjectName(u"notificationList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows take the viewport's width, whatever the window's.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(false);
    m_model = new NotificationRowsModel(m_list);
    // View, model and delegate belong together: the delegate looks rows up in this model by the
    // index the view gives it, and the list view owns both objects.
    m_delegate = new NotificationRowDelegate(*m_model, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_stack->addWidget(m_list);
    outer->addWidget(m_stack, 1);

    // The clicked signal names only the row, so the pointer's position is read separately and
    // mapped into the viewport, the same coordinates visualRect() uses. The inset matches the one
    // used in painting.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const QPoint at = m_list->viewport()->mapFromGlobal(QCursor::pos());
        const QRect rect =
            m_list->visualRect(index).adjusted(theme().spacing.lg, 0, -theme().spacing.lg, 0);
        activateRow(index.row(), NotificationRowDelegate::readIconRect(rect).contains(at));
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { maybeLoadMore(); });
    connect(m_tabs, &TabController::indexChanged, this, [this] { refreshRows(); });

    // A single-shot timer that gathers several state changes into one rebuild. Its wait is a
    // quarter of the popup's entrance time, so 200 ms there would give 50 ms here.
    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(std::chrono::milliseconds(m.popupEntranceMs / 4));
    connect(m_coalesce, &QTimer::timeout, this, [this] { refreshRows(); });

    // Bound last, because render() relies on the widgets and the timer created above. Any change
    // in the list, the filter or the settings runs it.
    m_binding = bindView(
        this, m_container, [this] { render(); }, notificationListProvider,
        notificationFilterProvider, notificationSettingsProvider);
}

NotificationListPage::~NotificationListPage() = default;

// An injected function wins; otherwise the container's clock is converted to local time, as days
// are grouped by the user's calendar.
QDateTime NotificationListPage::now() const
{
    if (m_now)
        return m_now();
    return m_container.clock().now().toDateTime().toLocalTime();
}

int NotificationListPage::selectedTab() const
{
    return m_tabs->index();
}

// Rebuilds the rows directly as well, so they are current on return even if the index was already
// the chosen one and the controller has no change to report.
void NotificationListPage::selectTab(int index)
{
    m_tabs->setIndex(index);
    refreshRows();
}

void NotificationListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget is shown again after each hide, but the first load must run only once in the page's
    // life.
    if (m_bootstrapped)
        return;
    m_bootstrapped = true;
    // The first page once the page is on screen; the live channel is the
    // session's router, already started with the main layout.
    QTimer::singleShot(0, this, [this] { startDetached(listNotifier(m_container).load()); });
}

void NotificationListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The desktop and narrow forms differ in their labels.
    m_binding.schedule();
}

// Updates what does not depend on the rows: colours, fonts, texts and the busy mark. The rows
// themselves are left to the timer, so a call here stays cheap even if many arrive in a row.
void NotificationListPage::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const NotificationListState &state = m_container.read(notificationListProvider);
    const bool desktop = ScreenSizeUtil::isDesktopSize(window()->size());

    fillWith(this, t.colors.pageBackground);
    styleLabel(m_title, t.font(t.text.heading), t.scheme.onSurface);
    m_title->setText(l10n.notifTitle());
    m_tabBar->setTitles({l10n.notifTabUnread(), l10n.notifTabRead(), l10n.notifTabAll()});
    // On a narrow window the filter and mark-all buttons show only their icons.
    m_filterButton->setLabel(desktop ? l10n.notifFilterTrigger() : QString());
    m_markAll->setLabel(desktop ? l10n.notifMarkAllRead() : QString());
    m_markAll->setLoading(state.isMarkingAllRead);
    const QColor variant =
        t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
    m_emptyIcon->setColor(t.isDark() ? variant : AppColors::emptyStateText());
    styleLabel(m_emptyTitle, t.font(t.text.titleMedium), t.scheme.onSurface);
    styleLabel(m_emptySubtitle, t.font(t.text.bodyMedium), t.scheme.onSurfaceVariant);
    m_emptyTitle->setText(l10n.notifEmptyTitle());
    m_emptySubtitle->setText(l10n.notifEmptySubtitle());

    // An error stays in the state across many renders, so its serial number tells a new one from
    // one already shown. It is remembered before the toast, and the same message is told again
    // only when the serial has changed.
    if (state.errorSerial != m_toldErrorSerial) {
        m_toldErrorSerial = state.errorSerial;
        if (state.error && !state.error->isEmpty())
            AppToast::show(*state.error);
    }
    // A burst of live arrivals rebuilds the rows once.
    if (!m_coalesce->isActive())
        m_coalesce->start();
}

// Turns the current state into rows and chooses the view to show. It reads the state afresh each
// time, so it gives the right result whether the timer, a tab change or selectTab() called it.
void NotificationListPage::refreshRows()
{
    const NotificationListState &state = m_container.read(notificationListProvider);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const int tab = m_tabs->index();
    const bool anyUnread = std::any_of(state.items.cbegin(), state.items.cend(),
                                       [](const NotificationItem &item) { return !item.isRead; });
    // Looks at all loaded items, not just the tab's. The button is hidden when nothing is unread,
    // and also on the read tab, where its effect would not concern the items shown.
    m_markAll->setVisible(anyUnread && tab != readTab);

    const QList<NotificationItem> shown = itemsOfTab(state.items, tab);
    QList<NotificationRowsModel::Row> rows;
    // The extra room is for day headings and the footer; a longer list simply grows.
    rows.reserve(shown.size() + 32);
    // Taken once and used both for the day headings and for the delegate, so a rebuild around
    // midnight cannot mix two different days.
    const QDateTime current = now();
    for (const NotificationDayGroup &group : groupNotificationsByDay(shown, current, l10n)) {
        rows.append({NotificationRowsModel::Kind::heading, group.heading, {}, false, false});
        // The first and last flags shape the day's block. A group of three yields first, neither
        // and last; a group of one has both set.
        for (qsizetype i = 0; i < group.items.size(); ++i)
            rows.append({NotificationRowsModel::Kind::item,
                         {},
                         group.items.at(i),
                         i == 0,
                         i == group.items.size() - 1});
    }
    // The footer appears only below existing rows. With nothing in the tab, the stack shows one of
    // the other views instead.
    if (!rows.isEmpty() && (state.isLoadingMore || state.loadMoreError))
        rows.append({NotificationRowsModel::Kind::footer, {}, {}, false, false});
    m_delegate->setNow(current);
    m_delegate->setFooterError(state.loadMoreError.value_or(QString()));
    m_model->setRows(std::move(rows));

    const bool filtered = !m_container.read(notificationFilterProvider).isEmpty();
    // The extra line shows only if nothing at all was loaded, with no filter set and no error. If
    // five items exist and all are read, the unread tab is empty too, but this line stays hidden.
    m_emptySubtitle->setVisible(state.items.isEmpty() && !filtered && !state.error);
    // The order matters. Loading and failure views need an empty item list, so a reload or a
    // failed reload keeps the items already shown; after that an empty tab gets the empty view,
    // and everything else gets the list.
    if (state.isLoading && state.items.isEmpty()) {
        m_stack->setCurrentWidget(m_loading);
    } else if (state.items.isEmpty() && state.loadFailure) {
        // Nothing was ever read: an empty list here would be invented.
        showFailure(*state.loadFailure);
        m_stack->setCurrentWidget(m_failed);
    } else if (shown.isEmpty())
        m_stack->setCurrentWidget(m_empty);
    else
        m_stack->setCurrentWidget(m_list);
}

// Fills the failure page and keeps the view if the failure, the texts and the dark setting are all
// unchanged. refreshRows() calls this on every rebuild, so without that test the retry button
// would be replaced again and again.
void NotificationListPage::showFailure(const Failure &failure)
{
    // The view is built in the current theme and language: rebuilt when either changed.
    const AppLocalizations *texts = &AppLocalizations::of(this);
    const bool dark = theme().isDark();
    if (m_failedView && m_shownFailure == failure && m_failedTexts == texts && m_failedDark == dark)
        return;
    m_failedTexts = texts;
    m_failedDark = dark;
    // Takes the old error widget and button with it, as both are its children; on the first call
    // the pointer is null and nothing happens.
    delete m_failedView;
    m_shownFailure = failure;
    // Shared by the error view and the button below. It is no coroutine itself, it only hands on
    // the notifier's task, so no capture has to outlive a suspension.
    const auto retry = [this]() -> QCoro::Task<> { return listNotifier(m_container).load(); };
    m_failedView = new QWidget(m_failed);
    auto *column = new QVBoxLayout(m_failedView);
    column->setContentsMargins(QMargins());
    column->setSpacing(theme().spacing.md);
    QWidget *error = AsyncValueHost::defaultErrorView(
        failure, [retry] { startDetached(retry()); }, this);
    error->setParent(m_failedView);
    column->addStretch(1);
    column->addWidget(error);
    CommonButton::Options options;
    options.label = texts->notifRetry();
    auto *button = new CommonButton(options, retry, m_failedView);
    button->setObjectName(u"notificationRetry"_s);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_failed->layout()->addWidget(m_failedView);
}

// Acts on a row by its kind: the footer retries the next page, a heading does nothing, and an item
// is marked as read and then opened, unless the click was on the read icon. An index outside the
// model is ignored.
void NotificationListPage::activateRow(int index, bool onReadIcon)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    const NotificationRowsModel::Row &row = m_model->row(index);
    if (row.kind == NotificationRowsModel::Kind::footer) {
        startDetached(listNotifier(m_container).retryLoadMore());
        return;
    }
    if (row.kind != NotificationRowsModel::Kind::item)
        return;
    // A copy, not a reference: marking as read can change the state and with it the model's rows,
    // while the item is still needed for opening.
    const NotificationItem item = row.item;
    startDetached(listNotifier(m_container).markAsRead(item.id));
    if (!onReadIcon)
        NotificationRouter::open(m_container, this, item);
}

void NotificationListPage::maybeLoadMore()
{
    const QScrollBar *bar = m_list->verticalScrollBar();
    // A maximum of 0 means there is nothing to scroll, so no page is asked for. Otherwise loading
    // starts a little before the end: with a maximum of 2000 and a lead of 300, from position 1700
    // on.
    if (bar->maximum() > 0 &&
        bar->value() >= bar->maximum() - notificationMetrics(theme()).pagingLead)
        startDetached(listNotifier(m_container).loadMore());
}

} // namespace tavrin

#include "moc_notification_list_page.cpp"
