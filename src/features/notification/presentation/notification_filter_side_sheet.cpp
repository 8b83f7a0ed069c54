/*
 * Lets the user pick event kinds in a draft copy of the stored filter. Each toggle or search
 * change updates m_draft or m_query and calls render(), which throws away the rows and builds them
 * anew from the available events. Nothing reaches the shared filter until confirm() or reset();
 * both write it first and then call close(), which pops the sheet's route and starts a reload of
 * the list. The rows are self-painted buttons that hold no state of their own beyond what render()
 * gave them.
 */
#include "features/notification/presentation/notification_filter_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_event_filter.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/presentation/notification_metrics.h"
#include "features/notification/presentation/notification_texts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// While the provider holds no value the result is an empty list, so the sheet then shows its "no
// match" line instead of rows.
QList<NotificationEvent> availableEvents(ProviderContainer &container)
{
    const auto &events = container.read(notificationAvailableEventsProvider);
    return events.value() ? *events.value() : QList<NotificationEvent>();
}

QSet<QString> codesOf(const QList<NotificationEvent> &events)
{
    QSet<QString> codes;
    for (const NotificationEvent &event : events)
        codes.insert(event.event);
    return codes;
}

} // namespace

// The selection is fixed at construction. A click does not flip it; the sheet replaces the row
// with a new one.
NotificationFilterOptionRow::NotificationFilterOptionRow(QString code, QString label, bool selected,
                                                         QWidget *parent)
    : QAbstractButton(parent)
    , m_code(std::move(code))
    , m_selected(selected)
{
    setObjectName(u"notificationFilterRow_"_s + m_code);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
}

QSize NotificationFilterOptionRow::sizeHint() const
{
    const AppTheme &t = theme();
    return {t.spacing.xxxl * 6, t.iconSize.lg + 2 * t.spacing.md};
}

// Paints the row from left to right: icon, label, check mark. Both icon boxes are centred by
// height and the label gets what is left between them.
void NotificationFilterOptionRow::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.colors.tintedSurface);
        painter.drawRoundedRect(box, t.radius.md, t.radius.md);
    }
    const int icon = t.iconSize.md;
    const QRectF iconBox(t.spacing.md, (height() - icon) / 2.0, icon, icon);
    paintPickerIcon(painter, iconBox, notificationFilterIcon(m_code),
                    m_selected ? t.colors.brand : t.hintColor);
    const int mark = t.iconSize.sm;
    const QRectF markBox(width() - t.spacing.md - mark, (height() - mark) / 2.0, mark, mark);
    QFont font = t.font(t.text.bodyMedium);
    if (m_selected)
        font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(m_selected ? t.scheme.onSurface : t.hintColor);
    // The label keeps one gap to each neighbour. With a gap of 12, an icon of 20, a mark of 16 and
    // a row 300 wide, the icon ends at 32, the mark starts at 272, and the label runs from 44 for
    // 272 - 12 - 32 - 12 = 216, ending at 260.
    const QRectF label(iconBox.right() + t.spacing.md, 0,
                       markBox.left() - t.spacing.md - iconBox.right() - t.spacing.md, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(label.width())));
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::brandLight());
        painter.drawRoundedRect(markBox, t.radius.xs, t.radius.xs);
        paintPickerIcon(
            painter, markBox.adjusted(t.spacing.xxs, t.spacing.xxs, -t.spacing.xxs, -t.spacing.xxs),
            u"assets/svgs/check_icon.svg"_s, AppColors::white());
    } else {
        painter.setPen(QPen(t.colors.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(markBox, t.radius.xs, t.radius.xs);
    }
}

// Copies the stored filter into the draft and builds the fixed parts around the scrolled groups.
// The container is kept by reference, so it must outlive the sheet.
NotificationFilterSideSheet::NotificationFilterSideSheet(ProviderContainer &container,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_draft(container.read(notificationFilterProvider))
    , m_title(new QLabel(this))
    , m_groups(new QWidget(this))
    , m_groupsColumn(new QVBoxLayout(m_groups))
{
    setObjectName(u"notificationFilterSheet"_s);
    const AppTheme &t = theme();
    // The texts are looked up through the parent, not through this sheet, so the caller has to
    // pass a widget that leads to the right language.
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(t.spacing.lg));
    column->setSpacing(t.spacing.md);

    auto *header = new QHBoxLayout;
    m_title->setObjectName(u"notificationFilterTitle"_s);
    header->addWidget(m_title, 1);
    CommonButton *close =
        CommonButton::square(u"assets/svgs/cross_icon.svg"_s, syncAction([this] { dismiss(); }));
    close->setParent(this);
    close->setObjectName(u"notificationFilterClose"_s);
    header->addWidget(close);
    column->addLayout(header);

    CommonSearchField::Options search;
    search.hintText = l10n.notifFilterSearchHint();
    search.onChanged = [this](const QString &text) { setQuery(text); };
    search.onClear = [this] { setQuery({}); };
    auto *field = new CommonSearchField(search, this);
    field->setObjectName(u"notificationFilterSearch"_s);
    column->addWidget(field);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_groupsColumn->setContentsMargins(QMargins());
    m_groupsColumn->setSpacing(t.spacing.xs);
    scroll->setWidget(m_groups);
    column->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(t.spacing.md);
    CommonOutlinedButton::Options resetOptions;
    resetOptions.label = l10n.notifFilterReset();
    resetOptions.foreground = AppColors::dangerRed();
    auto *resetButton = new CommonOutlinedButton(
        resetOptions, [this] { reset(); }, this);
    resetButton->setObjectName(u"notificationFilterReset"_s);
    m_resetButton = resetButton;
    CommonButton::Options confirmOptions;
    confirmOptions.label = l10n.notifConfirm();
    auto *confirmButton = new CommonButton(confirmOptions, syncAction([this] { confirm(); }), this);
    confirmButton->setObjectName(u"notificationFilterConfirm"_s);
    m_confirmButton = confirmButton;
    footer->addWidget(resetButton, 1);
    footer->addWidget(confirmButton, 1);
    column->addLayout(footer);

    // Besides the first fill this also covers events that arrive while the sheet is open: the
    // provider's change runs render() again, and the draft and the query survive it.
    m_binding = bindView(
        this, m_container, [this] { render(); }, notificationAvailableEventsProvider);
}

NotificationFilterSideSheet::~NotificationFilterSideSheet() = default;

void NotificationFilterSideSheet::setQuery(const QString &query)
{
    m_query = query;
    render();
}

void NotificationFilterSideSheet::toggle(const QString &code)
{
    // An empty draft is drawn as "all selected", so the helper also receives every available code
    // along with the one that was clicked.
    m_draft = toggledNotificationFilter(m_draft, code, codesOf(availableEvents(m_container)));
    render();
}

void NotificationFilterSideSheet::confirm()
{
    // The filter is stored before close() starts the reload.
    m_container.read(notificationFilterProvider.notifier()).apply(m_draft);
    close(true);
}

// Clears the stored filter directly and ignores the draft, so unsaved toggles are lost on purpose
// of the call.
void NotificationFilterSideSheet::reset()
{
    m_container.read(notificationFilterProvider.notifier()).clear();
    close(true);
}

void NotificationFilterSideSheet::dismiss()
{
    close(false);
}

// Leaves the sheet, and reloads the list only if the filter was written.
void NotificationFilterSideSheet::close(bool applied)
{
    // Taken out of the member first, because popping the route may end the sheet; after the pop
    // only this local reference is used.
    ProviderContainer &container = m_container;
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this));
    if (applied)
        startDetached(container.read(notificationListProvider.notifier()).load());
}

void NotificationFilterSideSheet::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_title->setFont(t.font(t.text.subtitle));
    fillWith(this, t.scheme.surface);
    m_title->setText(l10n.notifFilterTitle());
    // Empties the column completely, including the stretch at its end. A layout item does not own
    // its widget, so both are deleted; for the stretch widget() is null and deleting that does
    // nothing.
    while (QLayoutItem *item = m_groupsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Matching ignores case and outer blanks and looks at the shown label, not the event code: "
    // Ta " finds every label containing "ta".
    const QString query = m_query.trimmed().toLower();
    // One bucket for each filter group, indexed by the group's enum value, which must stay within
    // 0 to 3. Events keep their given order inside a bucket, and empty buckets get no heading.
    QList<QList<NotificationEvent>> grouped(4);
    for (const NotificationEvent &event : availableEvents(m_container)) {
        const QString label = notificationFilterLabel(event.event, event.title, l10n);
        if (!query.isEmpty() && !label.toLower().contains(query))
            continue;
        grouped[int(notificationFilterGroup(event.event))].append(event);
    }
    bool any = false;
    for (int group = 0; group < grouped.size(); ++group) {
        if (grouped.at(group).isEmpty())
            continue;
        any = true;
        auto *heading = new QLabel(
            notificationFilterGroupTitle(NotificationFilterGroup(group), l10n).toUpper(), m_groups);
        heading->setFont(t.font(t.text.labelMedium));
        m_groupsColumn->addWidget(heading);
        for (const NotificationEvent &event : grouped.at(group)) {
            const bool selected = m_draft.isEmpty() || m_draft.contains(event.event);
            auto *row = new NotificationFilterOptionRow(
                event.event, notificationFilterLabel(event.event, event.title, l10n), selected,
                m_groups);
            connect(row, &QAbstractButton::clicked, this, [this, code = event.event] {
                // Put off to the next turn of the event loop, because toggle() ends in render(),
                // which deletes the very row whose clicked signal is still being delivered. The
                // code is captured by value for the same reason, and the timer is dropped if the
                // sheet goes first.
                QTimer::singleShot(0, this, [this, code] { toggle(code); });
            });
            m_groupsColumn->addWidget(row);
        }
    }
    if (!any) {
        auto *none = new QLabel(l10n.notifFilterNoMatch(), m_groups);
        none->setObjectName(u"notificationFilterNoMatch"_s);
        none->setAlignment(Qt::AlignCenter);
        m_groupsColumn->addWidget(none);
    }
    m_groupsColumn->addStretch(1);
}

void NotificationFilterSideSheet::show(ProviderContainer &container, QWidget *context)
{
    if (!context)
        return;
    // The context serves as parent only during construction, where the texts are looked up through
    // it. The sheet is then detached and handed to the side sheet helper.
    auto *sheet = new NotificationFilterSideSheet(container, context);
    sheet->setParent(nullptr);
    const NotificationMetrics m = notificationMetrics(theme());
    const bool desktop = ScreenSizeUtil::isDesktopSize(context->window()->size());
    // Everything the coroutine needs is passed as a parameter and so lives in its frame; captures
    // would not survive the first suspension.
    startDetached(
        [](QWidget *shown, QWidget *from, bool wide, NotificationMetrics sizes) -> QCoro::Task<> {
            if (wide) {
                auto showing = AppSideSheet::right(shown, from, sizes.filterSheetWidth);
                (void)co_await std::move(showing);
            } else {
                AppSideSheet::BottomOptions options;
                options.heightFactor = sizes.filterHeightPercent / 100.0;
                auto showing = AppSideSheet::bottom(shown, from, options);
                (void)co_await std::move(showing);
            }
        }(sheet, context, desktop, m));
}

} // namespace tavrin

#include "moc_notification_filter_side_sheet.cpp"
