/*
 * Shows one day's minutes as cards beside a detail panel, or alone in a narrow window. The
 * constructor builds the widgets once; render() then sets texts, colours, widths and visible parts
 * from the list, selection, filter and calendar providers, and runs again through the binding when
 * one of them changes or the page is resized. Taps and scrolling don't touch the widgets directly:
 * they write the selection or call the list's notifier, and the result comes back through
 * render(). Cards are rebuilt only when the list itself differs, while selection is set on the
 * existing ones.
 */
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_page.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_filter_sheet.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/page_pusher.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Indexes into the stacked body; the order must match the two addWidget() calls in the
// constructor.
enum BodyPage : quint8 { listPage, statePage };

/// The list's footer: a spinner line, or the error that a tap retries.
class FooterTap final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
    }
};

// Counts kinds of filter, not values: a blank search, one keyword and three people give 2.
int activeFilters(const MeetingMinuteQuery &query)
{
    return (query.search && !query.search->trimmed().isEmpty() ? 1 : 0) +
           (query.keywordId ? 1 : 0) + (query.participantUserIds.isEmpty() ? 0 : 1);
}

} // namespace

// Keeps its own copy of the minute and has no way to change it; a changed minute gets a new card
// from render().
MeetingMinuteCard::MeetingMinuteCard(MeetingMinute minute, QWidget *parent)
    : QWidget(parent)
    , m_minute(std::move(minute))
{
    setObjectName(u"meetingMinuteCard_"_s + m_minute.id);
    // Lets Tab reach the card, which Enter and Space in keyPressEvent() depend on.
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(sizeHint().height());
    setCursor(Qt::PointingHandCursor);
}

// A selected card is never dimmed. The page passes its desktop state as `dimWhenNot`, so in a
// narrow window, where no detail stands beside the list, all cards keep full strength.
void MeetingMinuteCard::setSelected(bool selected, bool dimWhenNot)
{
    m_selected = selected;
    m_dim = dimWhenNot && !selected;
    update();
}

QStringList MeetingMinuteCard::chipTexts() const
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QStringList chips;
    if (m_minute.hasSummary)
        chips.append(l10n.minutesChipSummary());
    if (m_minute.hasTranscript)
        chips.append(l10n.minutesChipTranscript());
    if (m_minute.hasRecording)
        chips.append(l10n.minutesChipRecording());
    return chips;
}

void MeetingMinuteCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stays on the painter, so background, border, texts and chips all fade together.
    if (m_dim)
        painter.setOpacity(0.7);
    // The inset of 4 above and below leaves 8 pixels between neighbouring cards, as the list
    // layout itself has no spacing.
    const QRectF card = QRectF(rect()).adjusted(8, 4, -8, -4);
    QPainterPath path;
    path.addRoundedRect(card, t.radius.md, t.radius.md);
    painter.fillPath(path, m_selected ? t.scheme.primaryContainer : t.scheme.surface);
    // Keyboard focus shows only as the thicker border, apart from the colours that mark the
    // selection.
    painter.setPen(QPen(m_selected ? t.colors.brand : t.colors.cardBorder, hasFocus() ? 2 : 1));
    painter.drawPath(path);
    const QRectF inner = card.adjusted(12, 8, -12, -8);
    painter.setPen(t.colors.primaryText);
    painter.setFont(meetingMinuteFont(t, t.text.titleSmall, QFont::DemiBold));
    const QString title = m_minute.title.isEmpty() ? l10n.minutesUntitled() : m_minute.title;
    // The three lines sit at fixed offsets from the inner top: title 0 to 20, details 24 to 42,
    // chips 50 to 72. Changing one height means moving the lines below it and checking the card's
    // fixed height.
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), 20),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, int(inner.width())));
    painter.setPen(t.hintColor);
    painter.setFont(t.font(t.text.bodySmall));
    // Location and member count are added only when present, so no separator is left hanging; the
    // line always starts with the time or its "No time" text.
    QString when = meetingMinuteClockText(m_minute, l10n.minutesNoTime());
    if (!m_minute.location.isEmpty())
        when += u"  ·  "_s + m_minute.location;
    if (!m_minute.members.isEmpty())
        when += u"  ·  "_s + l10n.minutesMembers(int(m_minute.members.size()));
    painter.drawText(QRectF(inner.left(), inner.top() + 24, inner.width(), 18),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(when, Qt::ElideRight, int(inner.width())));
    qreal x = inner.left();
    painter.setFont(meetingMinuteFont(t, t.text.labelSmall, QFont::Medium));
    for (const QString &chip : chipTexts()) {
        // Measured with the chip font set just before the loop. A text 40 wide gives a pill of 56,
        // and the next one starts 62 further on.
        const qreal w = painter.fontMetrics().horizontalAdvance(chip) + 16;
        const QRectF pill(x, inner.top() + 50, w, 22);
        QPainterPath pillPath;
        // Half of the pill's height of 22, which makes its ends fully round.
        pillPath.addRoundedRect(pill, 11, 11);
        painter.fillPath(pillPath, t.scheme.surfaceContainerHigh);
        painter.setPen(t.colors.primaryText);
        painter.drawText(pill, Qt::AlignCenter, chip);
        x += w + 6;
    }
}

void MeetingMinuteCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the card that was pressed even when the pointer has left it; the
    // position check lets a user drag off to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap(m_minute.id);
}

void MeetingMinuteCard::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        onTap) {
        onTap(m_minute.id);
        return;
    }
    // Other keys, and these three when no callback is set, go on to the base class.
    QWidget::keyPressEvent(event);
}

MeetingMinuteListPage::MeetingMinuteListPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"meetingMinuteListPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.lg,
                            theme().spacing.sm);
    m_back = new CommonButton(minuteButtonOptions(u"‹"_s, theme().scheme.surfaceContainerHigh,
                                                  theme().colors.primaryText,
                                                  meetingMinuteMetrics(theme()).barButton),
                              syncAction([this] {
                                  // Read at the click, so the owner may set `onBack` after
                                  // construction; render() hides the button while it is unset.
                                  if (onBack)
                                      onBack();
                              }),
                              this);
    m_back->setObjectName(u"meetingMinuteListBack"_s);
    m_title = new QLabel(this);
    m_title->setObjectName(u"meetingMinuteListTitle"_s);
    m_dayLabel = new QLabel(this);
    m_dayLabel->setObjectName(u"meetingMinuteListDay"_s);
    // Created without a label, as the text depends on the number of applied filters and comes from
    // render().
    m_filter = new CommonButton(minuteButtonOptions(QString()),
                                syncAction([this] { openFilter(); }), this);
    m_filter->setObjectName(u"meetingMinuteFilterButton"_s);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_title);
    titles->addWidget(m_dayLabel);
    bar->addWidget(m_back, 0, Qt::AlignVCenter);
    bar->addSpacing(theme().spacing.sm);
    bar->addLayout(titles, 1);
    bar->addWidget(m_filter, 0, Qt::AlignVCenter);
    outer->addLayout(bar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_body = new QStackedWidget(this);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"meetingMinuteListScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget;
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(0, theme().spacing.xs, 0, theme().spacing.xs);
    m_listLayout->setSpacing(0);
    auto *footer = new FooterTap(m_listHost);
    footer->setObjectName(u"meetingMinuteListFooterTap"_s);
    footer->onTap = [this] {
        // The same footer also shows the loading line, so a tap counts only when there is an error
        // to retry.
        if (m_container.read(meetingMinuteListProvider).loadMoreError)
            startDetached(m_container.read(meetingMinuteListProvider.notifier()).retryLoadMore());
    };
    m_footer = footer;
    auto *footerLayout = new QHBoxLayout(m_footer);
    m_footerText = new QLabel(m_footer);
    m_footerText->setObjectName(u"meetingMinuteListFooter"_s);
    m_footerText->setAlignment(Qt::AlignCenter);
    m_footerText->setWordWrap(true);
    footerLayout->addWidget(m_footerText);
    m_footer->setCursor(Qt::PointingHandCursor);
    // Footer and stretch go in first and stay; render() inserts the cards from index 0, which
    // keeps the footer under the last card and the rest of the space below it.
    m_listLayout->addWidget(m_footer);
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_listHost);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MeetingMinuteListPage::onScrolled);
    // New cards or a new window height change the range without moving the bar, so the position is
    // checked against the new maximum here as well. Without it, a list could rest near its end and
    // ask for nothing more.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { onScrolled(m_scroll->verticalScrollBar()->value()); });

    auto *state = new QWidget(m_body);
    auto *stateLayout = new QVBoxLayout(state);
    stateLayout->addStretch(1);
    m_stateText = new QLabel(state);
    m_stateText->setObjectName(u"meetingMinuteListState"_s);
    m_stateText->setAlignment(Qt::AlignCenter);
    m_stateText->setWordWrap(true);
    stateLayout->addWidget(m_stateText);
    m_retry = new CommonButton(
        minuteButtonOptions(QString()), syncAction([this] {
            startDetached(m_container.read(meetingMinuteListProvider.notifier()).load());
        }),
        state);
    m_retry->setObjectName(u"meetingMinuteListRetry"_s);
    stateLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    stateLayout->addStretch(1);
    // List first, then state, as in BodyPage.
    m_body->addWidget(m_scroll);
    m_body->addWidget(state);
    row->addWidget(m_body);

    m_divider = new QWidget(this);
    m_divider->setFixedWidth(meetingMinuteMetrics(theme()).rule);
    m_divider->setAutoFillBackground(true);
    // The body has no stretch and the detail has 1, so on a desktop window the list keeps its
    // fixed width and the detail takes the rest.
    row->addWidget(m_divider);
    m_detail = new QWidget(this);
    m_detail->setObjectName(u"meetingMinuteDetailPanel"_s);
    auto *detailLayout = new QVBoxLayout(m_detail);
    m_detailText = new QLabel(m_detail);
    m_detailText->setObjectName(u"meetingMinuteDetailEmpty"_s);
    m_detailText->setAlignment(Qt::AlignCenter);
    m_detailText->setWordWrap(true);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    // The hint and the panel share this layout, and render() shows exactly one of them.
    detailLayout->addWidget(m_detailText);
    m_detailPanel = new MeetingMinuteDetailPanel(m_container, m_detail);
    detailLayout->addWidget(m_detailPanel, 1);
    row->addWidget(m_detail, 1);
    outer->addLayout(row, 1);

    // Made last because render() touches nearly every widget created above. The calendar is
    // watched for the day shown in the bar.
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteListProvider,
        meetingMinuteSelectedIdProvider, meetingMinuteFilterProvider,
        meetingMinuteCalendarProvider);
}

MeetingMinuteListPage::~MeetingMinuteListPage() = default;

QList<MeetingMinuteCard *> MeetingMinuteListPage::cards() const
{
    // Looks at direct children only, which spares a search through the contents of each card.
    return m_listHost->findChildren<MeetingMinuteCard *>(Qt::FindDirectChildrenOnly);
}

void MeetingMinuteListPage::openFilter()
{
    // One sheet at a time: a second click on the filter button does nothing while the first sheet
    // is there.
    if (m_sheet)
        return;
    auto *sheet = new MeetingMinuteFilterSheet(m_container, this);
    m_sheet = sheet;
    QPointer<MeetingMinuteListPage> self(this);
    // Sheet and page are passed as parameters, not captured: a coroutine copies its parameters
    // into its own frame, while captures live in the lambda object, which is gone after this
    // statement although the coroutine may still be suspended. The QPointer turns null if the page
    // is destroyed first.
    startDetached([](QWidget *opened, QPointer<MeetingMinuteListPage> page) -> QCoro::Task<> {
        auto shown = AppSideSheet::adaptive(
            opened, page,
            AppSideSheet::AdaptiveOptions{MeetingMinuteFilterSheet::kDesktopWidth, 0.92, 5});
        co_await std::move(shown);
    }(sheet, self));
}

void MeetingMinuteListPage::openMinute(const QString &id)
{
    // Set before the page is pushed, since the detail page is given only the container and no id.
    m_container.read(meetingMinuteSelectedIdProvider.notifier()).setState(id);
    // The detail stands beside the list on a desktop window; a narrow one
    // has no room for it and pushes it as a page.
    if (!ScreenSizeUtil::isDesktopSize(this))
        (void)pagePusher(this, new MeetingMinuteDetailPage(m_container));
}

void MeetingMinuteListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A list shown again may be behind the service: its check says so. A
    // first page on its way is current already.
    if (m_container.read(meetingMinuteListProvider).isLoading)
        return;
    // The provider may hold no check, so the function is tested before the call.
    if (const auto check = m_container.read(meetingMinuteRequestCheckProvider))
        check();
}

// The width decides between the desktop and the narrow arrangement, which render() sets. It is
// scheduled, not called, because render() changes widths itself while this resize is still being
// handled.
void MeetingMinuteListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_binding.schedule();
}

void MeetingMinuteListPage::onScrolled(int value)
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // A maximum of 0 means everything fits. Without that test, value 0 would count as near the
    // end, and an empty or short list would ask for more at once.
    if (bar->maximum() > 0 && value >= bar->maximum() - kLoadMoreDistance)
        startDetached(m_container.read(meetingMinuteListProvider.notifier()).loadMore());
}

// Sets the parts common to all states first, then shows one of three: loading or failed, empty, or
// the cards. The first two return early, so selection and footer are updated only when there are
// cards.
void MeetingMinuteListPage::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const MeetingMinuteListState &list = m_container.read(meetingMinuteListProvider);
    const std::optional<QString> selectedId = m_container.read(meetingMinuteSelectedIdProvider);
    const MeetingMinuteFilterState &filter = m_container.read(meetingMinuteFilterProvider);
    const QDate day = m_container.read(meetingMinuteCalendarProvider).selectedDate;
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    // Labels without a palette of their own inherit the text colour from here, so a theme change
    // reaches them too.
    setPalette(palette);
    setAutoFillBackground(true);
    QPalette rule = m_divider->palette();
    rule.setColor(QPalette::Window, t.dividerColor);
    m_divider->setPalette(rule);

    m_title->setText(l10n.minutesTitle());
    m_title->setFont(meetingMinuteFont(t, t.text.subtitle, QFont::DemiBold));
    m_dayLabel->setFont(t.font(t.text.bodySmall));
    m_dayLabel->setText(QLocale(l10n.localeName()).toString(day, QLocale::LongFormat));
    // Counts the applied filter, not the draft, so the button doesn't change while the sheet is
    // being edited.
    const int count = activeFilters(filter.applied);
    m_filter->setLabel(count > 0 ? l10n.minutesFilterCount(count) : l10n.minutesFilter());
    m_back->setVisible(bool(onBack));
    // In a narrow window this call raises the minimum width to the maximum as well, and the next
    // line brings the minimum back to 0 so the body can take any width. The two must stay in this
    // order.
    m_body->setFixedWidth(desktop ? kListWidth : QWIDGETSIZE_MAX);
    m_body->setMinimumWidth(desktop ? kListWidth : 0);
    m_divider->setVisible(desktop);
    m_detail->setVisible(desktop);
    m_detailText->setText(l10n.minutesSelectAMinute());
    // True when the day has minutes at all; it does not look at the selected id.
    const bool anySelected = !list.minutes.isEmpty();
    m_detailText->setVisible(!anySelected);
    m_detailPanel->setVisible(anySelected);
    m_detailText->setFont(t.font(t.text.caption));

    // Cards follow the list exactly: a day without minutes keeps none of the
    // day before.
    if (m_shown != list.minutes) {
        // Deleted at once, not later: cards() searches the host's children, and the selection loop
        // below would otherwise still find the old ones. A plain change of selection doesn't come
        // here, so the cards keep their keyboard focus.
        for (MeetingMinuteCard *card : cards())
            delete card;
        int index = 0;
        for (const MeetingMinute &minute : list.minutes) {
            auto *card = new MeetingMinuteCard(minute, m_listHost);
            card->onTap = [this](const QString &id) { openMinute(id); };
            // The running index puts the cards in list order, ahead of the footer and the stretch.
            m_listLayout->insertWidget(index++, card);
        }
        m_shown = list.minutes;
    }
    const bool nothing = list.minutes.isEmpty();
    // Loading and errors take over the body only when there is nothing to show; during a reload,
    // minutes already listed stay on screen.
    if (nothing && (list.isLoading || list.error)) {
        m_body->setCurrentIndex(statePage);
        // Loading wins over an error left from before. Past that test the error is known to be
        // set, which is what allows reading it here.
        m_stateText->setText(list.isLoading ? QString() : *list.error);
        m_retry->setLabel(l10n.minutesRetry());
        m_retry->setVisible(!list.isLoading && list.error);
        return;
    }
    if (nothing) {
        m_body->setCurrentIndex(statePage);
        // An empty result under a filter gets another text, so nobody takes a day with hidden
        // minutes for an empty one.
        m_stateText->setText(filter.applied.isUnfiltered() ? l10n.minutesNoMinutesThisDay()
                                                           : l10n.minutesNoMatches());
        m_retry->setVisible(false);
        return;
    }
    m_body->setCurrentIndex(listPage);
    const std::optional<MeetingMinute> selected = selectedMeetingMinute(list, selectedId);
    // With no selected minute every card is unselected, and on a desktop window all of them are
    // dimmed.
    for (MeetingMinuteCard *card : cards())
        card->setSelected(selected && card->minute().id == selected->id, desktop);
    m_footer->setVisible(list.isLoadingMore || list.loadMoreError);
    // An error takes the place of the loading line if both are set, and names the tap that `onTap`
    // answers.
    m_footerText->setText(list.loadMoreError
                              ? *list.loadMoreError + u"\n"_s + l10n.minutesTapToRetry()
                              : QStringLiteral("…"));
}

} // namespace tavrin

#include "moc_meeting_minute_list_page.cpp"
