/*
 * Connects the recording, the restorable draft and the session to what the user sees in one
 * window. Each recording state passes through onLiveState(), which updates the panel first, then
 * reports new failures, and finally opens the sheet for a finished recording. Finished and
 * restored drafts are both copied, consumed at their notifier and handed to openSheet(). The panel
 * is created on the first active state and afterwards hidden and shown again.
 */
#include "features/meeting_minutes/presentation/recording/live_recording_overlay_host.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/domain/logging.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/recording/live_recording_panel.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kHostLogName = u"LiveRecordingOverlayHost";

} // namespace

LiveRecordingOverlayHost::LiveRecordingOverlayHost(ProviderContainer &container, QWidget *window)
    : QObject(window)
    , m_container(container)
    , m_window(window)
{
    setObjectName(u"liveRecordingOverlayHost"_s);
    // Read before the subscriptions so that onSignedIn() has a value to compare with. A session
    // already signed in here is no sign-in; the timer at the end makes the first restore attempt.
    m_signedIn = m_container.read(sessionProvider).isAuthenticated();
    m_live = m_container.listen(liveRecordingNotifierProvider,
                                [this](const LiveRecordingState &state) { onLiveState(state); });
    m_restore = m_container.listen(
        transcriptDraftRestoreProvider,
        [this](const std::optional<TranscriptDraft> &draft) { onRestore(draft); });
    m_session = m_container.listen(
        sessionProvider.select([](const SessionState &state) { return state.isAuthenticated(); }),
        [this](bool signedIn) { onSignedIn(signedIn); });
    // Hidden or about to end: what the recording holds in memory goes to disk now.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(
            app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Merely losing the focus (ApplicationInactive) writes nothing; the draft is
                // flushed when the application is hidden or suspended.
                if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
                    startDetached(
                        m_container.read(liveRecordingNotifierProvider.notifier()).flushDraft());
            });
    }
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // Called directly and not as a detached task: the event loop is ending and may not run
            // a task's later steps.
            m_container.read(liveRecordingNotifierProvider.notifier()).flushDraftNow();
        });
    }
    // After the first frame: the draft's sheet opens over a window on screen.
    QTimer::singleShot(0, this, [this] { maybeRestore(); });
}

LiveRecordingOverlayHost::~LiveRecordingOverlayHost() = default;

void LiveRecordingOverlayHost::maybeRestore()
{
    startDetached(m_container.read(transcriptDraftRestoreProvider.notifier()).maybeRestore());
}

void LiveRecordingOverlayHost::onSignedIn(bool signedIn)
{
    // Only the change from signed out to signed in counts: a repeated true does nothing, while
    // true, false, true looks for a draft again.
    const bool rising = signedIn && !m_signedIn;
    m_signedIn = signedIn;
    if (rising)
        maybeRestore();
}

bool LiveRecordingOverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    // The panel is a child of the window and moves along with it, so only a new size requires
    // placing it again. The event is passed on, not consumed.
    if (watched == m_window && event->type() == QEvent::Resize)
        placePanel();
    return QObject::eventFilter(watched, event);
}

void LiveRecordingOverlayHost::renderPanel(const LiveRecordingState &state)
{
    if (!state.isActive()) {
        if (m_panel)
            m_panel->hide();
        return;
    }
    // m_panel is a QPointer, so a panel destroyed elsewhere is built anew here. Installing the
    // same event filter twice does not make it run twice.
    if (!m_panel) {
        // The three actions keep this raw pointer, so the notifier has to outlive the panel.
        LiveRecordingNotifier *recorder =
            &m_container.read(liveRecordingNotifierProvider.notifier());
        m_panel = new LiveRecordingPanel(
            LiveRecordingPanel::Actions{[recorder] { recorder->pause(); },
                                        [recorder] { recorder->resume(); },
                                        [recorder] { startDetached(recorder->stop()); }},
            m_window);
        m_window->installEventFilter(this);
    }
    // The order matters: render() sets the texts and visible rows that decide the size,
    // placePanel() needs that size, and only then is the panel shown, above its siblings.
    m_panel->render(state);
    m_panel->adjustSize();
    placePanel();
    m_panel->show();
    m_panel->raise();
}

void LiveRecordingOverlayHost::placePanel()
{
    if (!m_panel || !m_window)
        return;
    const int margin = theme().spacing.lg;
    const QSize size = m_panel->sizeHint().expandedTo(m_panel->minimumSizeHint());
    // The width is the panel's own fixed one, the height comes from its hint. With a margin of 16,
    // a panel 320 by 140 in a window of 1200 by 800 lands at x = 864, y = 644.
    m_panel->setGeometry(m_window->width() - m_panel->width() - margin,
                         m_window->height() - size.height() - margin, m_panel->width(),
                         size.height());
}

void LiveRecordingOverlayHost::onLiveState(const LiveRecordingState &state)
{
    if (!m_window)
        return;
    renderPanel(state);
    const AppLocalizations &l10n = AppLocalizations::of(m_window);
    // A failure is shown once for as long as it stays in the state. The remembered value is also
    // reset when the failure clears, so the sequence A, A, none, A gives two toasts.
    if (state.recorderFailure && state.recorderFailure != m_shownFailure)
        AppToast::show(state.recorderFailure->localizedMessage(l10n), minuteToast(true));
    m_shownFailure = state.recorderFailure;
    if (state.liveCaptionsError && state.liveCaptionsError != m_shownCaptionsError) {
        // An error without text gets the general message that captions are unavailable; otherwise
        // its text is resolved to a localized one.
        AppToast::show(state.liveCaptionsError->isEmpty()
                           ? l10n.minutesLiveCaptionsUnavailable()
                           : AppLocalizationsExt::resolve_api_error(l10n, *state.liveCaptionsError),
                       minuteToast(true));
    }
    m_shownCaptionsError = state.liveCaptionsError;
    if (state.finished) {
        // Copied first, because consuming may change the state this reference points to. Without
        // consuming, the next state that still carried the draft would open a second sheet.
        const TranscriptDraft draft = *state.finished;
        m_container.read(liveRecordingNotifierProvider.notifier()).consumeFinished();
        openSheet(draft);
    }
}

void LiveRecordingOverlayHost::onRestore(const std::optional<TranscriptDraft> &draft)
{
    if (!draft)
        return;
    // A copy for the same reason as in onLiveState(): `draft` refers to the provider's value,
    // which consumeRestore() may replace.
    const TranscriptDraft offered = *draft;
    m_container.read(transcriptDraftRestoreProvider.notifier()).consumeRestore();
    if (!m_window) {
        devLog(lcMeetingMinuteState(), kHostLogName, u"no window — draft restore sheet skipped"_s);
        return;
    }
    AppToast::show(AppLocalizations::of(m_window).minutesTranscriptRestored(), minuteToast(false));
    openSheet(offered);
}

void LiveRecordingOverlayHost::openSheet(const TranscriptDraft &draft)
{
    Navigator *root = Navigator::root();
    // The sheet opens over the root navigator if there is one, otherwise over the window itself.
    QWidget *context = root ? static_cast<QWidget *>(root) : m_window.data();
    if (!context) {
        devLog(lcMeetingMinuteState(), kHostLogName,
               u"navigatorKey.currentContext is null — draft restore sheet skipped"_s);
        return;
    }
    // The arguments are filled by position, so their order must stay as it is. The sheet's result
    // is not needed here, hence the empty callback.
    startDetached(
        showRecordMeetingMinuteSheet(
            context, m_container,
            RecordMeetingMinuteArgs{draft.audioPath, draft.id, draft.eventId, draft.transcript,
                                    draft.meetingMinuteId, draft.recordingSeconds}),
        this, [](bool) {});
}

} // namespace tavrin

#include "moc_live_recording_overlay_host.cpp"
