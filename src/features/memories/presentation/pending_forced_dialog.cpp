/*
 * Shows pending announcements one after another in a single modal panel. An observer listens to
 * the queue's state and, when an item waits, pushes the panel through the navigator; the panel
 * binds to the same state and draws the current item. Acknowledging goes to the queue's notifier,
 * and the state change that follows draws the next item or closes the route when none is left. The
 * scroll position feeds a gate that decides whether a force-read item's button has an action.
 */
#include "features/memories/presentation/pending_forced_dialog.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/presentation/core_memory_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/message_body/delta_content.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The body counts as read this close to its end, in logical pixels.
constexpr int kEndSlack = 8;
constexpr QSize kPanelSize{620, 520};

// The notifier is for calls that change the queue; reading the provider itself gives the state.
PendingForcedNotifier &queueOf(ProviderContainer &container)
{
    return container.read(pendingForcedNotifierProvider.notifier());
}

} // namespace

// Stacks the parts top to bottom with empty texts and no button action, which the caller fills in.
// The widgets belong to `host` through Qt parenting, so the returned pointers are valid only as
// long as it lives. `host` must not have a layout yet.
AnnouncementFrame buildAnnouncementFrame(QWidget *host, const QString &prefix)
{
    const AppTheme &t = theme();
    AnnouncementFrame frame;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.xl);
    column->setSpacing(t.spacing.sm);
    auto *headerRow = new QHBoxLayout;
    auto *headerText = new QVBoxLayout;
    frame.title = kitLabel(QString(), t.text.titleMedium, t.scheme.onSurface, host);
    frame.title->setObjectName(prefix + u"Title"_s);
    frame.subtitle = kitLabel(QString(), t.text.bodySmall, t.scheme.onSurfaceVariant, host);
    frame.subtitle->setObjectName(prefix + u"Subtitle"_s);
    frame.subtitle->setWordWrap(true);
    headerText->addWidget(frame.title);
    headerText->addWidget(frame.subtitle);
    headerRow->addLayout(headerText, 1);
    frame.close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s,
                                    QSize(t.iconSize.md, t.iconSize.md), std::nullopt, host);
    frame.close->setObjectName(prefix + u"Close"_s);
    headerRow->addWidget(frame.close, 0, Qt::AlignTop);
    column->addLayout(headerRow);
    frame.scroll = new QScrollArea(host);
    frame.scroll->setObjectName(prefix + u"Body"_s);
    frame.scroll->setWidgetResizable(true);
    frame.scroll->setFrameShape(QFrame::NoFrame);
    applyThinScrollBar(frame.scroll->verticalScrollBar(), t);
    // The panel's own surface shows through the body in either theme.
    frame.scroll->viewport()->setAutoFillBackground(false);
    frame.content = new QWidget(frame.scroll);
    // The layout is installed before setWidget, because QScrollArea does not show content whose
    // layout is added afterwards.
    frame.contentColumn = new QVBoxLayout(frame.content);
    frame.contentColumn->setContentsMargins(QMargins());
    frame.contentColumn->setSpacing(t.spacing.sm);
    frame.scroll->setWidget(frame.content);
    // setWidget fills the content; the body stays clear instead.
    frame.content->setAutoFillBackground(false);
    // The only stretch in the column: spare height goes to the body, while the header, error,
    // prompt and button keep their own.
    column->addWidget(frame.scroll, 1);
    frame.error = kitLabel(QString(), t.text.bodySmall, t.scheme.error, host);
    frame.error->setObjectName(prefix + u"Error"_s);
    frame.error->setWordWrap(true);
    column->addWidget(frame.error);
    frame.prompt = kitLabel(QString(), t.text.labelMedium, t.scheme.primary, host);
    frame.prompt->setObjectName(prefix + u"ScrollPrompt"_s);
    // The whole width, centred: a centred item would be given a wrapped
    // label's narrow preferred width and cut its second line.
    frame.prompt->setAlignment(Qt::AlignHCenter);
    column->addWidget(frame.prompt);
    frame.action = new CommonButton(CommonButton::Options{}, ButtonAction(), host);
    frame.action->setObjectName(prefix + u"Acknowledge"_s);
    column->addWidget(frame.action, 0, Qt::AlignRight);
    return frame;
}

// takeAt hands over each item and returns null once the column is empty, which ends the loop. The
// item is deleted here, its widget only from the event loop, so a widget still handling an event
// survives it. A stretch has no widget and just loses its item.
void clearAnnouncementBody(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void showAnnouncementBody(QVBoxLayout *column, QWidget *content, const CoreMemory &item,
                          const QString &contentName)
{
    const AppTheme &t = theme();
    clearAnnouncementBody(column);
    if (item.title && !item.title->isEmpty()) {
        QLabel *title = kitLabel(*item.title, t.text.titleSmall, t.scheme.onSurface, content);
        title->setWordWrap(true);
        column->addWidget(title);
    }
    DeltaContentInputs body;
    body.text = item.content;
    body.messageId = item.id;
    auto *shown = new DeltaContent(std::move(body), content);
    shown->setObjectName(contentName);
    column->addWidget(shown);
    // Takes the spare height, so a short body stays at the top instead of spreading over the
    // panel.
    column->addStretch(1);
}

PendingForcedPanel::PendingForcedPanel(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"pendingForcedPanel"_s);
    const AnnouncementFrame frame = buildAnnouncementFrame(this, u"pendingForced"_s);
    m_title = frame.title;
    m_subtitle = frame.subtitle;
    m_close = frame.close;
    m_scroll = frame.scroll;
    m_content = frame.content;
    m_contentColumn = frame.contentColumn;
    m_error = frame.error;
    m_prompt = frame.prompt;
    m_acknowledge = frame.action;
    connect(m_close, &QAbstractButton::clicked, this, [this] { closeWithoutAcknowledging(); });
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The value changes as the reader scrolls; the range changes when the body is laid out or
    // resized, so a body that comes to fit opens the gate without any scrolling.
    connect(bar, &QScrollBar::valueChanged, this, [this] { updateGate(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { updateGate(); });
    // Bound last, since render uses the widget pointers set above.
    m_binding = bindView(
        this, m_container, [this] { render(); }, pendingForcedNotifierProvider);
}

PendingForcedPanel::~PendingForcedPanel() = default;

QSize PendingForcedPanel::sizeHint() const
{
    return kPanelSize;
}

// Asks the queue rather than the widgets, so the answer follows the current item even before a
// redraw. An empty queue blocks nothing.
bool PendingForcedPanel::blocksDismissal() const
{
    const CoreMemory *current = m_container.read(pendingForcedNotifierProvider).current();
    return current && current->forceRead;
}

// Nothing of the panel is touched after the await, as the state change may already have closed the
// route. The result is dropped; render shows the error held in the state.
QCoro::Task<> PendingForcedPanel::acknowledge()
{
    auto mark = queueOf(m_container).acknowledgeCurrent();
    (void)co_await std::move(mark);
}

void PendingForcedPanel::setRoute(DialogRoute *route)
{
    m_route = route;
}

// The cross and the route's pop guard both end here, so a force-read item refuses either way.
void PendingForcedPanel::closeWithoutAcknowledging()
{
    if (m_route && !blocksDismissal())
        m_route->close();
}

// With a maximum of 300, value 291 is short of the end and 292 reaches it; a maximum of 0 means
// the body fits and counts as at its end. The gate follows the present position, and unchanged
// results return early so that scrolling does not redraw at every step.
void PendingForcedPanel::updateGate(bool force)
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const bool scrollable = bar->maximum() > 0;
    const bool atEnd = !scrollable || bar->value() >= bar->maximum() - kEndSlack;
    if (!force && scrollable == m_scrollable && atEnd == m_atEnd)
        return;
    m_scrollable = scrollable;
    m_atEnd = atEnd;
    render();
}

void PendingForcedPanel::render()
{
    const PendingForcedState &state = m_container.read(pendingForcedNotifierProvider);
    const CoreMemory *current = state.current();
    if (!current) {
        // The queue has moved past its last item: nothing is left to read.
        if (m_route)
            m_route->close();
        return;
    }
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const bool forced = current->forceRead;
    // Only a new item rebuilds the body; redraws caused by scrolling or marking keep it and its
    // position. The id is stored first because setValue(0) can emit valueChanged and re-enter
    // render through updateGate, and that nested pass must skip this block.
    if (current->id != m_shownId) {
        m_shownId = current->id;
        showAnnouncementBody(m_contentColumn, m_content, *current, u"pendingForcedContent"_s);
        m_scroll->verticalScrollBar()->setValue(0);
        // Until the new body is laid out, it counts as not read to its end.
        m_scrollable = false;
        m_atEnd = !forced;
        // Measures once the event loop has run. Waiting for rangeChanged is not enough: two bodies
        // in a row that both give a maximum of 300 emit none.
        QTimer::singleShot(0, this, [this] { updateGate(true); });
    }
    const QString date = UtilDateTimeParser::formatDateShort(current->createdAt.toDateTime());
    m_title->setText(forced ? l10n.memoriesForcedCritical() : l10n.memoriesForcedLatest());
    m_subtitle->setText(forced ? l10n.memoriesForcedRequiresAck()
                               : l10n.memoriesForcedPublishedBy(current->author.name, date));
    m_close->setVisible(!forced);
    m_close->setEnabled(!state.marking);
    m_close->setToolTip(l10n.cancel());
    m_close->setAccessibleName(l10n.cancel());
    m_error->setVisible(state.error.has_value());
    m_error->setText(state.error.value_or(QString()));
    m_prompt->setText(l10n.memoriesForcedScrollPrompt());
    // An unmeasured body has m_scrollable false, so the prompt does not flash up for one that
    // turns out to fit.
    m_prompt->setVisible(forced && m_scrollable && !m_atEnd);
    m_acknowledge->setLabel(forced ? l10n.memoriesForcedMarkAsRead() : l10n.memoriesForcedOk());
    // Without an action the button is disabled; while it runs, it is busy.
    const bool mayAcknowledge = !forced || m_atEnd;
    // The action is replaced only when permission flips, not on each redraw. The field starts
    // false, matching the button's empty initial action, so an item that needs no scrolling gets
    // its action on the first pass.
    if (mayAcknowledge != m_mayAcknowledge) {
        m_mayAcknowledge = mayAcknowledge;
        m_acknowledge->setAction(mayAcknowledge ? ButtonAction([this] { return acknowledge(); })
                                                : ButtonAction());
    }
}

void PendingForcedPanel::paintEvent(QPaintEvent *)
{
    paintMemorySurface(this, theme().radius.xl);
}

// Finishes when the route is closed, or at once when there is neither a navigator for `context`
// nor a root one.
QCoro::Task<> showPendingForcedDialog(ProviderContainer &container, QPointer<QWidget> context)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        co_return;
    auto *panel = new PendingForcedPanel(container);
    auto *route = new DialogRoute(panel);
    // Set before the push, so that the cross, the guard and render can close the route as soon as
    // it is shown.
    panel->setRoute(route);
    // A tap outside or Escape closes only an item that may be closed.
    QPointer<PendingForcedPanel> shown(panel);
    route->setPopGuard([shown] {
        if (shown)
            shown->closeWithoutAcknowledging();
    });
    (void)co_await navigator->pushModal(route);
}

PendingForcedObserver::PendingForcedObserver(ProviderContainer &container)
    : m_container(container)
    , m_context(std::make_unique<QObject>())
{
    // Listening starts before the fetch, so the fetch's state changes reach onState.
    m_queue = m_container.listen(pendingForcedNotifierProvider,
                                 [this](const PendingForcedState &) { onState(); });
    startDetached(queueOf(m_container).loadIfNeeded());
}

PendingForcedObserver::~PendingForcedObserver() = default;

const Provider<std::shared_ptr<PendingForcedObserver>> pendingForcedObserverProvider{
    [](Ref &ref) {
        // Built again for another company, which fetches that company's queue.
        (void)ref.watch(coreMemoryCompanyIdProvider);
        return std::make_shared<PendingForcedObserver>(ref.container());
    },
    {.name = "pendingForcedObserverProvider"}};

// Waits until loading is over and something is pending. The flag goes up before the dialog starts,
// because each acknowledgement changes the state and comes back here, where it would open a second
// dialog.
void PendingForcedObserver::onState()
{
    const PendingForcedState &state = m_container.read(pendingForcedNotifierProvider);
    if (*m_showing || !state.hasPending() || state.loading)
        return;
    *m_showing = true;
    // The callback shares ownership of the flag and so does not depend on the observer. It only
    // lowers the flag; a dismissed item that is still pending is offered again at the next state
    // change.
    std::shared_ptr<bool> showing = m_showing;
    startDetached(showPendingForcedDialog(m_container, nullptr), m_context.get(),
                  [showing] { *showing = false; });
}

} // namespace tavrin

#include "moc_pending_forced_dialog.cpp"
