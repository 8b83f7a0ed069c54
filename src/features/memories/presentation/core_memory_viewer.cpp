/*
 * Shows one memory, looked up by its id, in a modal dialog with a placeholder while it loads. The
 * opening function makes the panel and its route and links them before pushing, so that the
 * panel's buttons can close the dialog. The panel starts the request in its constructor; the
 * answer sets which state is shown and schedules a render, which fills the frame with the item,
 * the placeholder or an error text. A loaded item's body is kept across later renders, while the
 * other states are built anew each time.
 */
#include "features/memories/presentation/core_memory_viewer.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/presentation/core_memory_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The bars of the placeholder: share of the row, height and the gap after.
struct SkeletonBar {
    qreal width;
    int height;
    int gap;
};
constexpr std::array<SkeletonBar, 8> kSkeletonBars{{{0.55, 18, 16},
                                                    {1.0, 12, 12},
                                                    {1.0, 12, 12},
                                                    {0.92, 12, 12},
                                                    {1.0, 12, 12},
                                                    {0.85, 12, 12},
                                                    {1.0, 12, 12},
                                                    {0.4, 12, 12}}};
constexpr int kSkeletonSweepMs = 1200;
// The dialog's preferred size; half its width, 310, is also the limit below which the placeholder
// uses its narrow insets.
constexpr QSize kViewerSize{620, 520};

// Blends the colour into an opaque one: black at 0.12 over white gives 0.88 in each channel. The
// alphas of the two colours themselves are ignored.
QColor over(const QColor &top, qreal alpha, const QColor &base)
{
    return QColor::fromRgbF(float(top.redF() * alpha + base.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + base.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + base.blueF() * (1 - alpha)));
}

} // namespace

// The sweep runs from 0 to 1 without end, and each step repaints the bars. It is only set up here;
// showEvent() starts it.
AnnouncementBodySkeleton::AnnouncementBodySkeleton(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_compact(compact)
    , m_sweep(new QVariantAnimation(this))
{
    setObjectName(u"announcementViewSkeleton"_s);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(kSkeletonSweepMs);
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

AnnouncementBodySkeleton::~AnnouncementBodySkeleton() = default;

QSize AnnouncementBodySkeleton::sizeHint() const
{
    // The top offset of 4 that paintEvent() also uses, plus 16 below. The first bar adds 34 and
    // the other seven 24 each, so the height is 20 + 34 + 168 = 222.
    int height = 4 + 16;
    for (const SkeletonBar &bar : kSkeletonBars)
        height += bar.height + bar.gap;
    return {kViewerSize.width(), height};
}

void AnnouncementBodySkeleton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With motion turned off the sweep never starts and the bars stand still. The state test keeps
    // a repeated show from starting a running sweep again.
    if (theme().motion.enabled && m_sweep->state() != QAbstractAnimation::Running)
        m_sweep->start();
}

void AnnouncementBodySkeleton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const int side = m_compact ? 16 : 24;
    // A widget narrower than its two insets would give a negative width: 40 wide with insets of 24
    // becomes 0 instead of -8.
    const qreal rowWidth = std::max(0, width() - 2 * side);
    const QColor base = over(t.scheme.onSurface, 0.12, t.scheme.surface);
    const QColor highlight = over(t.scheme.onSurface, 0.03, t.scheme.surface);
    const qreal sweep = m_sweep->currentValue().toReal();
    // The highlight slides across the bar area once per cycle.
    const qreal shift = rowWidth * (2 * sweep - 1);
    // With a row 200 wide the shift goes from -200 at the start of a cycle through 0 at its middle
    // to 200 at its end. Outside the stops a gradient continues its outer colours, both `base`
    // here, so just the narrow band between them looks lighter.
    QLinearGradient gradient(QPointF(side + shift, 0), QPointF(side + rowWidth + shift, height()));
    gradient.setColorAt(0.1, base);
    gradient.setColorAt(0.3, highlight);
    gradient.setColorAt(0.4, base);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bars;
    qreal y = 4;
    for (const SkeletonBar &bar : kSkeletonBars) {
        bars.addRoundedRect(QRectF(side, y, rowWidth * bar.width, bar.height), 4, 4);
        y += bar.height + bar.gap;
    }
    painter.fillPath(bars, base);
    painter.fillPath(bars, gradient);
}

AnnouncementViewPanel::AnnouncementViewPanel(ProviderContainer &container,
                                             std::optional<QString> memoryId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"announcementViewPanel"_s);
    m_frame = buildAnnouncementFrame(this, u"announcementView"_s);
    m_frame.prompt->hide();
    connect(m_frame.close, &QAbstractButton::clicked, this, [this] { close(); });
    // Nothing has to be accepted here, so this button does the same as the close button.
    m_frame.action->setAction(syncAction([this] { close(); }));
    // An empty id counts as none: no request is made, and render() shows the general error text.
    if (memoryId && !memoryId->isEmpty()) {
        m_shown = Shown::loading;
        startDetached(fetch(*memoryId));
    }
    m_binding = bindView(this, [this] { render(); });
}

AnnouncementViewPanel::~AnnouncementViewPanel() = default;

QSize AnnouncementViewPanel::sizeHint() const
{
    return kViewerSize;
}

// Set after construction because the route itself needs the finished panel. Until then close()
// does nothing.
void AnnouncementViewPanel::setRoute(DialogRoute *route)
{
    m_route = route;
}

void AnnouncementViewPanel::close()
{
    if (m_route)
        m_route->close();
}

QCoro::Task<> AnnouncementViewPanel::fetch(QString memoryId)
{
    // The panel can be closed and destroyed while the request runs. The token tells this after the
    // wait and must be tested before any member is touched; the shared pointer keeps the
    // repository alive until the answer is in.
    const AliveToken alive = m_alive.token();
    const std::shared_ptr<CoreMemoryRepository> repository =
        m_container.read(coreMemoryRepositoryProvider);
    const Result<CoreMemory> answer = co_await repository->getCoreMemoryById(memoryId);
    if (!alive)
        co_return;
    // A null data pointer means the request failed, and then the failure holds the message to
    // show.
    if (const CoreMemory *item = answer.data()) {
        m_item = *item;
        m_shown = Shown::item;
    } else {
        m_failure = answer.failure()->message;
        m_shown = Shown::failed;
    }
    // Marks the body as outdated before the render is scheduled, so the placeholder gives way to
    // the answer.
    m_bodyShown = false;
    m_binding.schedule();
}

void AnnouncementViewPanel::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_frame.title->setText(l10n.memoriesForcedLatest());
    m_frame.close->setToolTip(l10n.cancel());
    m_frame.close->setAccessibleName(l10n.cancel());
    m_frame.action->setLabel(l10n.memoriesForcedOk());
    m_frame.error->hide();
    // The publisher and date are known only with a loaded item; in the other states the line is
    // emptied.
    if (m_shown == Shown::item && m_item) {
        const QString date = UtilDateTimeParser::formatDateShort(m_item->createdAt.toDateTime());
        m_frame.subtitle->setText(l10n.memoriesForcedPublishedBy(m_item->author.name, date));
    } else {
        m_frame.subtitle->clear();
    }
    // The body is rebuilt only when what it shows changes, so its scroll stays.
    if (m_bodyShown && m_shown == Shown::item)
        return;
    // Stays true only for an item. The other cases set it back to false, so their texts and insets
    // are made afresh at the next render.
    m_bodyShown = true;
    clearAnnouncementBody(m_frame.contentColumn);
    switch (m_shown) {
    case Shown::item:
        showAnnouncementBody(m_frame.contentColumn, m_frame.content, *m_item,
                             u"announcementViewContent"_s);
        return;
    // The insets are chosen from the content's width at this moment: 300 gives the narrow ones of
    // 16, 400 the wide ones of 24.
    case Shown::loading:
        m_frame.contentColumn->addWidget(new AnnouncementBodySkeleton(
            m_frame.content->width() < kViewerSize.width() / 2, m_frame.content));
        m_frame.contentColumn->addStretch(1);
        m_bodyShown = false;
        return;
    case Shown::noId:
    case Shown::failed: {
        const QString text = m_shown == Shown::noId
                                 ? l10n.apiErrorUnexpectedError()
                                 : AppLocalizationsExt::resolve_api_error(l10n, m_failure);
        QLabel *message =
            kitLabel(text, theme().text.bodySmall, theme().scheme.error, m_frame.content);
        message->setObjectName(u"announcementViewMessage"_s);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        // Together with the stretch after the message, this centres it vertically.
        m_frame.contentColumn->addStretch(1);
        m_frame.contentColumn->addWidget(message);
        m_frame.contentColumn->addStretch(1);
        m_bodyShown = false;
        return;
    }
    }
}

void AnnouncementViewPanel::paintEvent(QPaintEvent *)
{
    paintMemorySurface(this, theme().radius.xl);
}

// The widget is held weakly and may be null. Without a navigator of its own the root one is used,
// and with neither the call ends without showing anything.
QCoro::Task<> openCoreMemoryViewer(ProviderContainer &container, QPointer<QWidget> context,
                                   std::optional<QString> memoryId)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        co_return;
    auto *panel = new AnnouncementViewPanel(container, std::move(memoryId));
    auto *route = new DialogRoute(panel);
    // Must come before the push, or the buttons of the shown dialog would have no route to close.
    panel->setRoute(route);
    (void)co_await navigator->pushModal(route);
}

} // namespace tavrin

#include "moc_core_memory_viewer.cpp"
