/*
 * Draws the download control of an attachment, handles taps on it and turns finished downloads
 * into toasts. The static painter measures and paints from a FileDownloadState alone, so the same
 * code serves the widget here and callers that hold only a state. The widget listens to the
 * provider of its attachment, keeps the latest state and runs a timer while the ring has to spin.
 * A tap pauses a running download, and otherwise reveals the saved file or enqueues a job. Results
 * don't come back to the tapped control: they gather in the queue's pending outcomes, which a host
 * widget or a session-wide provider passes to one function that acknowledges and shows them.
 */
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/attachment_download_queue.h"
#include "features/chat/presentation/attachment_views/attachment_view_logging.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "features/chat/presentation/chat_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/files/reveal_file_util.h"
#include "utils/files/save_file_util.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Sizes used by both measuring and painting; changing one moves the reserved box and the drawing
// together.
constexpr qreal kIndicatorRing = 16;
constexpr qreal kIndicatorIcon = 16;
constexpr qreal kIndicatorTextGap = 4;
constexpr qreal kIndicatorRingStroke = 1.6;
const QString kIndicatorDownloadIcon = u"assets/svgs/file_download_icon.svg"_s;
const QString kIndicatorFolderIcon = u"assets/svgs/download_folder_icon.svg"_s;
constexpr QStringView kIndicatorComponent = u"AttachmentDownload";

// Shared by measure and paint: the text is drawn in a rectangle exactly as wide as this font
// measured it.
QFont indicatorPercentFont()
{
    return theme().font(theme().text.labelSmall);
}

// Paints a faint full circle, the progress or spinning arc over it, then the glyph. Returns with
// the pen off and the brush set to the tint, so a caller that draws afterwards sets its own.
void indicatorPaintRing(QPainter &p, const QRectF &ring, const FileDownloadState &state,
                        const QColor &tint, qreal spinPhase)
{
    // A stroke is centred on its path, so the box shrinks by half the stroke on each side: a 16
    // ring gives a 14.4 box, and the 1.6 stroke reaches the ring's edge without crossing it.
    const QRectF arcBox = ring.adjusted(kIndicatorRingStroke / 2, kIndicatorRingStroke / 2,
                                        -kIndicatorRingStroke / 2, -kIndicatorRingStroke / 2);
    QColor track = tint;
    // Replaces the tint's own alpha rather than scaling it, so a translucent tint also gets a
    // quarter-opaque track.
    track.setAlphaF(0.25);
    p.setPen(QPen(track, kIndicatorRingStroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(arcBox);
    p.setPen(QPen(tint, kIndicatorRingStroke, Qt::SolidLine, Qt::RoundCap));
    if (attachment_rules::downloadRingSpins(state)) {
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock, so 90 *
        // 16 is the top and a negative span runs clockwise. The quarter arc's start moves
        // clockwise with the phase: 0 starts at the top, 0.25 at three o'clock.
        p.drawArc(arcBox, int(90 * 16 - spinPhase * 360 * 16), -90 * 16);
    } else {
        // Progress outside 0 to 1 is clamped so that the arc never exceeds one turn; 0.5 gives a
        // span of -2880, from the top clockwise to the bottom. At 0 only the track shows.
        const double f = std::clamp(state.progress.value_or(0.0), 0.0, 1.0);
        if (f > 0)
            p.drawArc(arcBox, 90 * 16, -int(f * 360 * 16));
    }
    // The glyph inside: pause bars while running, a play triangle while paused.
    p.setPen(Qt::NoPen);
    // The arcs were drawn with no brush, so the fill is set here; with the pen off, the ring's
    // stroke doesn't thicken these tiny shapes.
    p.setBrush(tint);
    const QPointF c = ring.center();
    if (state.paused) {
        QPainterPath tri;
        tri.moveTo(c.x() - 2, c.y() - 3);
        tri.lineTo(c.x() + 3, c.y());
        tri.lineTo(c.x() - 2, c.y() + 3);
        tri.closeSubpath();
        p.drawPath(tri);
    } else {
        // The bars cover -2.5 to -0.7 and 0.7 to 2.5 around the centre, which leaves a 1.4 gap.
        p.drawRect(QRectF(c.x() - 2.5, c.y() - 3, 1.8, 6));
        p.drawRect(QRectF(c.x() + 0.7, c.y() - 3, 1.8, 6));
    }
}

// Awaits the job and drops its bool, giving a task without a result to start detached. The job is
// taken by value, so it lives in this coroutine's frame until it finishes.
QCoro::Task<> indicatorAwaitJob(QCoro::Task<bool> job)
{
    co_await std::move(job);
}

} // namespace

QSizeF AttachmentDownloadIndicatorPainter::measure(const FileDownloadState &state)
{
    switch (attachment_rules::downloadLook(state)) {
    case attachment_rules::DownloadLook::Download:
    case attachment_rules::DownloadLook::RevealFolder: return {kIndicatorIcon, kIndicatorIcon};
    case attachment_rules::DownloadLook::Running:
    case attachment_rules::DownloadLook::Paused: {
        const QFontMetricsF fm(indicatorPercentFont());
        const qreal text =
            fm.horizontalAdvance(attachment_rules::downloadPercentText(state.progress.value_or(0)));
        // Ring, gap and text side by side: a 30 wide text 14 high gives 50 by 16. The width
        // follows the percent text, so it can change as the download advances.
        return {kIndicatorRing + kIndicatorTextGap + text, std::max(kIndicatorRing, fm.height())};
    }
    }
    // Reached only by a value outside the enumerators; such a look gets the plain icon's size.
    return {kIndicatorIcon, kIndicatorIcon};
}

void AttachmentDownloadIndicatorPainter::paint(QPainter &painter, const QRectF &rect,
                                               const FileDownloadState &state, const QColor &tint,
                                               qreal spinPhase)
{
    // The painter belongs to the caller, so the hint, pen, brush and font set below are undone at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = measure(state);
    // Left-aligned and vertically centred in the given rectangle; spare width stays empty on the
    // right.
    const QRectF box(rect.left(), rect.center().y() - size.height() / 2, size.width(),
                     size.height());
    switch (attachment_rules::downloadLook(state)) {
    case attachment_rules::DownloadLook::Download:
        CommonSvg::paint(painter, box, kIndicatorDownloadIcon, tint);
        break;
    case attachment_rules::DownloadLook::RevealFolder:
        CommonSvg::paint(painter, box, kIndicatorFolderIcon, tint);
        break;
    case attachment_rules::DownloadLook::Running:
    case attachment_rules::DownloadLook::Paused: {
        const QRectF ring(box.left(), box.center().y() - kIndicatorRing / 2, kIndicatorRing,
                          kIndicatorRing);
        indicatorPaintRing(painter, ring, state, tint, spinPhase);
        // The ring leaves the pen off, and text is drawn with the pen.
        painter.setPen(tint);
        painter.setFont(indicatorPercentFont());
        painter.drawText(QRectF(ring.right() + kIndicatorTextGap, box.top(),
                                box.right() - ring.right() - kIndicatorTextGap, box.height()),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         attachment_rules::downloadPercentText(state.progress.value_or(0)));
        break;
    }
    }
    painter.restore();
}

std::optional<QString>
AttachmentDownloadIndicatorPainter::tooltipFor(const AppLocalizations &l10n,
                                               const FileDownloadState &state)
{
    switch (attachment_rules::downloadLook(state)) {
    // No tooltip for a plain download; the widget falls back to a download label for the
    // accessible name.
    case attachment_rules::DownloadLook::Download: return std::nullopt;
    case attachment_rules::DownloadLook::RevealFolder: return l10n.attachmentOpenDownloadFolder();
    case attachment_rules::DownloadLook::Running: return l10n.attachmentPauseDownload();
    case attachment_rules::DownloadLook::Paused: return l10n.attachmentResumeDownload();
    }
    return std::nullopt;
}

// Only a download with progress that isn't paused is paused here. A paused one goes on to the
// function below, which enqueues the attachment again unless a saved path is known.
void tapAttachmentDownloadControl(ProviderContainer &container, QWidget *context,
                                  const Attachment &attachment)
{
    const FileDownloadState state = container.read(fileDownloadProvider(attachment.id));
    if (state.progress && !state.paused) {
        container.read(attachmentDownloadQueueProvider.notifier()).pause(attachment.id);
        return;
    }
    downloadOrRevealAttachment(container, context, attachment);
}

void downloadOrRevealAttachment(ProviderContainer &container, QWidget *context,
                                const Attachment &attachment)
{
    const FileDownloadState state = container.read(fileDownloadProvider(attachment.id));
    // A known path wins over downloading, so a saved file isn't fetched a second time.
    if (state.savedPath) {
        // The coroutine can outlive this call and the widget, so it gets a guarded pointer and its
        // own copies of the attachment and path.
        startDetached(revealSavedAttachment(&container, QPointer<QWidget>(context), attachment,
                                            *state.savedPath));
        return;
    }
    auto &queue = container.read(attachmentDownloadQueueProvider.notifier());
    // The outcome reaches the user through DownloadOutcomeHost.
    startDetached(indicatorAwaitJob(queue.enqueue(
        AttachmentDownloadJob::forAttachment(attachment, AttachmentDownloadKind::Manual))));
}

QCoro::Task<> revealSavedAttachment(ProviderContainer *container, QPointer<QWidget> context,
                                    Attachment attachment, QString savedPath)
{
    // Held in the coroutine frame, so the utility stays alive while the reveal is awaited.
    const std::shared_ptr<const RevealFileUtil> reveal = container->read(attachmentRevealProvider);
    auto opening = reveal->revealInFileManager(savedPath);
    const bool opened = co_await std::move(opening);
    // After the wait the container is used again only if the widget still exists; success needs no
    // further step.
    if (opened || !context)
        co_return;
    devWarn(lcAttachmentViews(), kIndicatorComponent,
            u"Could not open the folder of attachment "_s + attachment.id);
    // A failed reveal may mean the file is gone, so the stored path is checked again before the
    // user is told.
    auto &saved = container->read(savedAttachmentPathProvider(attachment.id).notifier());
    auto checking = saved.revalidateSavedPath();
    co_await std::move(checking);
    // The second wait gives the widget another chance to be destroyed, hence the repeated check
    // before looking up its localizations.
    if (!context)
        co_return;
    if (const AppLocalizations *l10n = AppLocalizations::find(context))
        AppToast::show(l10n->attachmentCouldNotOpenFolder(), attachmentErrorToast());
}

void showAttachmentDownloadFailureToast(const AppLocalizations &l10n, const QString &errorKey)
{
    // An empty key means no specific reason is known, and the subtitle becomes the general
    // unexpected-error text.
    const QString subtitle = errorKey.isEmpty()
                                 ? l10n.apiErrorUnexpectedError()
                                 : AppLocalizationsExt::resolve_api_error(l10n, errorKey);
    AppToast::show(l10n.attachmentDownloadFailed(), attachmentErrorToast(subtitle));
}

bool shouldShowAttachmentDownloadControl(ProviderContainer &container, const Attachment &attachment,
                                         const std::optional<QString> &slug)
{
    // Checked first: a saved copy keeps the control visible even if the attachment is purged or
    // the conversation forbids downloads, since it can still be revealed.
    if (container.read(fileDownloadProvider(attachment.id)).savedPath)
        return true;
    if (attachment.isPurged)
        return false;
    return container.read(attachmentConversationRulesProvider(slug.value_or(QString())))
        .allowsDownload;
}

AttachmentDownloadIndicator::AttachmentDownloadIndicator(ProviderContainer &container,
                                                         Attachment attachment, QColor tint,
                                                         QWidget *parent)
    : KitTapTarget({}, parent)
    , m_container(container)
    , m_attachment(std::move(attachment))
    , m_tint(std::move(tint))
{
    setObjectName(u"attachmentDownloadIndicator"_s);
    setAction([this] { tapAttachmentDownloadControl(m_container, this, m_attachment); });
    // Uses the member, because the parameter has been moved from. Firing at once fills the state
    // and labels during construction instead of waiting for the first change.
    m_subscription = m_container.listen(
        fileDownloadProvider(m_attachment.id), [this](const FileDownloadState &s) { render(s); },
        FireImmediately::Yes);
}

AttachmentDownloadIndicator::~AttachmentDownloadIndicator() = default;

QSize AttachmentDownloadIndicator::sizeHint() const
{
    // The slack widens the hint only; painting is left-aligned, so it ends up to the right of the
    // content.
    return AttachmentDownloadIndicatorPainter::measure(m_state).toSize() +
           QSize(chatMetrics(theme()).indicatorSlack, 0);
}

// Takes over a new state: labels, then the spin timer, then size and repaint. Without
// localizations the tooltip and accessible name stay as they were.
void AttachmentDownloadIndicator::render(const FileDownloadState &state)
{
    m_state = state;
    if (const AppLocalizations *l10n = AppLocalizations::find(this)) {
        const std::optional<QString> tip =
            AttachmentDownloadIndicatorPainter::tooltipFor(*l10n, state);
        setTooltipText(tip.value_or(QString()));
        setAccessibleName(tip.value_or(l10n->attachmentDownload()));
    }
    if (attachment_rules::downloadRingSpins(state)) {
        // State updates can arrive while the ring already spins; restarting the timer on each
        // would disturb its rhythm.
        if (!m_spin.isActive()) {
            m_spin = kitClock().startRepeating(std::chrono::milliseconds(40), [this] {
                // 0.04 every 40 ms makes 25 steps, about one turn per second; fmod wraps the phase
                // back below 1.
                m_spinPhase = std::fmod(m_spinPhase + 0.04, 1.0);
                update();
            });
        }
    } else {
        m_spin.cancel();
    }
    // The percent text may have changed width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

void AttachmentDownloadIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    AttachmentDownloadIndicatorPainter::paint(p, QRectF(rect()), m_state, m_tint, m_spinPhase);
}

DownloadOutcomeHost::DownloadOutcomeHost(ProviderContainer &container, QWidget *child,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"downloadOutcomeHost"_s);
    if (child) {
        child->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(QMargins());
        layout->addWidget(child);
    }
    m_subscription = m_container.listen(
        attachmentDownloadQueueProvider.select(
            [](const AttachmentDownloadQueueState &s) { return s.pendingOutcomes; }),
        [this](const QList<AttachmentDownloadOutcome> &outcomes) {
            // Firing immediately also delivers an empty list when nothing is pending, which needs
            // no presentation; outcomes that were waiting before the host existed are shown at
            // once.
            if (!outcomes.isEmpty())
                presentDownloadOutcomes(m_container, this, outcomes);
        },
        FireImmediately::Yes);
}

DownloadOutcomeHost::~DownloadOutcomeHost() = default;

// Takes the list by value, so the loop works on its own copy whatever acknowledging does to the
// queue's pending list.
void presentDownloadOutcomes(ProviderContainer &container, const QObject *context,
                             QList<AttachmentDownloadOutcome> outcomes)
{
    // Acknowledged first, so that a toast raised below can never see the same
    // outcome published twice.
    container.read(attachmentDownloadQueueProvider.notifier()).acknowledgeOutcomes(outcomes);
    const AppLocalizations *l10n = context ? AppLocalizations::find(context) : nullptr;
    // With no context or no localizations the outcomes are already acknowledged, and no toast is
    // raised for them.
    if (!l10n)
        return;
    for (const AttachmentDownloadOutcome &o : attachment_rules::outcomesInToastOrder(outcomes)) {
        // The order decides the message when several fields are set: a download error hides a save
        // failure, and success texts appear only without either.
        if (o.downloadError) {
            showAttachmentDownloadFailureToast(*l10n, *o.downloadError);
        } else if (o.saveFailure) {
            AppToast::show(failureMessage(*l10n, *o.saveFailure), attachmentErrorToast());
        } else if (o.publishedPublicly) {
            AppToast::show(l10n->attachmentFileSaved(), attachmentSuccessToast());
        } else {
            AppToast::show(l10n->attachmentSavedInApp());
        }
    }
}

const Provider<bool> downloadOutcomeToastsProvider{
    [](Ref &ref) {
        ProviderContainer *session = &ref.container();
        // Does the host's work without a widget, looking up localizations through the application
        // object. The provider's value is constant; its purpose is this listener.
        ref.listen(attachmentDownloadQueueProvider.select(
                       [](const AttachmentDownloadQueueState &s) { return s.pendingOutcomes; }),
                   [session](const QList<AttachmentDownloadOutcome> &outcomes) {
                       if (!outcomes.isEmpty())
                           presentDownloadOutcomes(*session, qApp, outcomes);
                   });
        return true;
    },
    {.name = "downloadOutcomeToastsProvider"}};

} // namespace tavrin

#include "moc_attachment_download_indicator.cpp"
