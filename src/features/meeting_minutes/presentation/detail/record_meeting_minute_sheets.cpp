/*
 * Runs the end of a recording: one side sheet walks through transcript review and the choice to
 * summarise, and a second opens over it to show the summary. Both read the same notifier, selected
 * by the same RecordMeetingMinuteArgs, so a summary started from the lower sheet is drawn by the
 * upper one. Buttons only call the notifier; the state it publishes comes back through the
 * binding, and render() redraws the widgets from it. A sheet leaves by setting m_closed and
 * popping its route, which resumes the coroutine that opened it. When the upper sheet returns
 * true, the lower one closes with true as well.
 */
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"
#include "features/meeting_minutes/presentation/detail/edit_transcription_sheet.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/right_side_sheet_route.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The values are page indexes in m_body. Both insertWidget() and setCurrentIndex() take them, so
// the pages have to be inserted in this order, starting at 0.
enum RecordSummaryPage : quint8 { recordLoadingPage, recordResultPage, recordFailedPage };

/// 40 % of the window but at least 460 pixels, the window's height.
void sizeRecordSheet(QWidget *sheet, const QWidget *context)
{
    // Without a context there is no window to measure: the width is then worked out from 1280 and
    // the height is left alone.
    const QWidget *window = context ? context->window() : nullptr;
    const int width = window ? window->width() : 1280;
    // A window 1920 wide gives 768. At 1000 the share would be 400, so the minimum raises it to
    // 460. At 400 the minimum would overshoot the window, and the outer min brings it back to 400.
    sheet->setFixedWidth(std::min(width, std::max(460, int(width * 0.4))));
    if (window)
        sheet->setFixedHeight(window->height());
}

// Looks up the sheet's own route and pops that one, rather than whatever is on top. Outside a
// navigator or a route it does nothing. Callers set m_closed first.
void popSheet(QWidget *sheet, std::optional<QVariant> result)
{
    if (Navigator *navigator = Navigator::of(sheet)) {
        if (QWidget *route = navigator->routeOf(sheet))
            navigator->popRoute(route, std::move(result));
    }
}

/// Asks before a recording's sheet closes; its draft stays either way.
QCoro::Task<bool> confirmLeaveRecording(QWidget *sheet)
{
    const AppLocalizations &l10n = AppLocalizations::of(sheet);
    // The task is kept in a local and awaited in a separate statement, so the temporaries built
    // for the call end before the coroutine suspends.
    auto asking =
        showCommonConfirmDialog(sheet, l10n.minutesLeaveRecordingTitle(),
                                l10n.minutesLeaveRecordingMessage(), l10n.minutesCloseAnyway());
    co_return co_await std::move(asking);
}

} // namespace

// ---- Summarize with AI ------------------------------------------------------

SummarizeWithAiSideSheet::SummarizeWithAiSideSheet(ProviderContainer &container,
                                                   RecordMeetingMinuteArgs args, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_args(std::move(args))
{
    setObjectName(u"summarizeWithAiSheet"_s);
    setAutoFillBackground(true);
    // Spacing is read from the theme once, here. Fonts and texts are left to render(), which sets
    // them again on each run.
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    // The click handler is itself a coroutine, so its task lasts until requestClose() has its
    // answer.
    m_close = CommonButton::square(u"assets/svgs/cross_icon.svg"_s,
                                   [this]() -> QCoro::Task<> { co_await requestClose(); });
    m_close->setParent(this);
    m_close->setObjectName(u"summarizeWithAiClose"_s);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    outer->addLayout(header);

    m_body = new QStackedWidget(this);
    m_loadingCaption = new QLabel(m_body);
    m_loadingCaption->setObjectName(u"summarizeWithAiLoading"_s);
    m_loadingCaption->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    m_summary = new SummaryView;
    scroll->setWidget(m_summary);
    // The error page gets a plain callback that asks for the summary again. Nothing awaits that
    // task, hence startDetached(); its outcome reaches the sheet as new state through render().
    m_error = new SummarizeErrorBody([this] { startDetached(notifier().summarize()); }, m_body);
    m_body->insertWidget(recordLoadingPage, m_loadingCaption);
    m_body->insertWidget(recordResultPage, scroll);
    m_body->insertWidget(recordFailedPage, m_error);
    outer->addWidget(m_body, 1);

    m_footer = new QWidget(this);
    auto *footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    m_incomplete = new QLabel(m_footer);
    m_incomplete->setObjectName(u"summarizeWithAiIncomplete"_s);
    m_incomplete->setWordWrap(true);
    auto *row = new QHBoxLayout;
    m_dot = new StreamingDot(m_footer);
    // Stores the recording and closes only if that worked. The label starts empty because render()
    // supplies the translated one.
    m_done = new CommonButton(minuteButtonOptions(QString()), [this]() -> QCoro::Task<> {
        // The sheet can be destroyed while the save is suspended, so it is watched through a
        // QPointer taken before the await.
        QPointer<SummarizeWithAiSideSheet> self(this);
        auto saving = notifier().save();
        const bool saved = co_await std::move(saving);
        // self has to be tested first: m_closed belongs to the sheet and must not be read once it
        // is gone. A failed save leaves the sheet open, and a sheet that closed in the meantime is
        // not popped twice.
        if (self && saved && !m_closed) {
            m_closed = true;
            popSheet(this, QVariant(true));
        }
    });
    m_done->setParent(m_footer);
    m_done->setObjectName(u"summarizeWithAiDone"_s);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_done);
    footer->addWidget(m_incomplete);
    footer->addLayout(row);
    outer->addWidget(m_footer);

    // render() dereferences the widgets made above, so the binding that calls it is set up after
    // them.
    m_binding = bindView(
        this, m_container, [this] { render(); }, recordMeetingMinuteNotifierProvider(m_args));
}

// m_binding is declared last and so is destroyed first; the child widgets go later, in QWidget's
// own destructor.
SummarizeWithAiSideSheet::~SummarizeWithAiSideSheet() = default;

// Looked up through the container on each call instead of being cached. The key is m_args, which
// onSummarize() hands over from the record sheet, so both sheets talk to the same notifier.
RecordMeetingMinuteNotifier &SummarizeWithAiSideSheet::notifier()
{
    return m_container.read(recordMeetingMinuteNotifierProvider(m_args).notifier());
}

// Redraws the whole sheet from the current state, so it can run any number of times and in any
// state.
void SummarizeWithAiSideSheet::render()
{
    // Once the sheet has been told to close, later state changes no longer touch it.
    if (m_closed)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const RecordMeetingMinuteState &state =
        m_container.read(recordMeetingMinuteNotifierProvider(m_args));
    paintMinuteSheet(this, m_title, l10n.minutesSummarizeWithAi());
    m_loadingCaption->setText(l10n.minutesSummarizingWithAi());
    m_loadingCaption->setFont(t.font(t.text.caption));
    m_incomplete->setText(l10n.minutesSummaryMayBeIncomplete());
    m_incomplete->setFont(t.font(t.text.caption));
    m_done->setLabel(l10n.minutesDone());
    // The order of the tests matters. A failure wins even if an earlier summary is still in the
    // state, and a summary being asked for again shows the loading page rather than the old text.
    if (state.summarizeFailed) {
        m_body->setCurrentIndex(recordFailedPage);
        m_error->setDetail(state.error.value_or(QString()));
    } else if (state.isSummarizing || !state.summary) {
        m_body->setCurrentIndex(recordLoadingPage);
    } else {
        m_body->setCurrentIndex(recordResultPage);
        m_summary->setSummary(*state.summary);
    }
    // The same condition that selects the result page, so the footer never appears under the
    // loading or error page.
    m_footer->setVisible(!state.summarizeFailed && !state.isSummarizing && state.summary);
    m_dot->setVisible(state.isStreaming);
    // A summary that is still streaming is naturally partial, so the warning waits until the
    // stream has ended.
    m_incomplete->setVisible(state.mayBeIncomplete && !state.isStreaming);
    m_done->setLoading(state.isSaving);
    // isSaving is tested as well as canFinish(), which keeps a second press from starting another
    // save.
    m_done->setEnabled(state.canFinish() && !state.isSaving);
}

// Shared by the cross and by the route's guard. While a save runs it returns without asking,
// because the save decides whether the sheet closes.
QCoro::Task<> SummarizeWithAiSideSheet::requestClose()
{
    if (m_closed || m_container.read(recordMeetingMinuteNotifierProvider(m_args)).isSaving)
        co_return;
    QPointer<SummarizeWithAiSideSheet> self(this);
    auto asking = confirmLeaveRecording(this);
    const bool leave = co_await std::move(asking);
    // The question may stay open for long, so the sheet's existence and m_closed are both checked
    // again before popping.
    if (!self || !leave || m_closed)
        co_return;
    m_closed = true;
    // Pops without a value, unlike Done, which pops with true.
    popSheet(this, std::nullopt);
}

// ---- Record meeting minute --------------------------------------------------

RecordMeetingMinuteSideSheet::RecordMeetingMinuteSideSheet(ProviderContainer &container,
                                                           RecordMeetingMinuteArgs args,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_args(std::move(args))
{
    setObjectName(u"recordMeetingMinuteSheet"_s);
    setAutoFillBackground(true);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    outer->setSpacing(t.spacing.sm);
    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_close = CommonButton::square(u"assets/svgs/cross_icon.svg"_s,
                                   [this]() -> QCoro::Task<> { co_await requestClose(); });
    m_close->setParent(this);
    m_close->setObjectName(u"recordMeetingMinuteClose"_s);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    outer->addLayout(header);
    m_step = new QLabel(this);
    m_step->setObjectName(u"recordMeetingMinuteStep"_s);
    m_question = new QLabel(this);
    m_question->setWordWrap(true);
    m_subtitle = new QLabel(this);
    m_subtitle->setWordWrap(true);
    m_boxLabel = new QLabel(this);
    outer->addWidget(m_step);
    outer->addWidget(m_question);
    outer->addWidget(m_subtitle);
    outer->addWidget(m_boxLabel);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_transcript = new TranscriptParagraphs;
    // Fills the box until render() replaces the text with the transcript held in the state.
    m_transcript->setTranscript(m_args.initialTranscript);
    scroll->setWidget(m_transcript);
    outer->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    // All three buttons share the footer. render() then shows Skip with Edit in the review step,
    // and Skip with Summarize in the next.
    m_skip = new CommonButton(
        minuteButtonOptions(QString()), [this]() -> QCoro::Task<> { co_await onSkip(); }, this);
    m_skip->setObjectName(u"recordMeetingMinuteSkip"_s);
    CommonButton::Options summarize = minuteButtonOptions(QString());
    summarize.leadingIconPath = u"assets/svgs/ai_generate_icon.svg"_s;
    m_summarize = new CommonButton(
        summarize, [this]() -> QCoro::Task<> { co_await onSummarize(); }, this);
    m_summarize->setObjectName(u"recordMeetingMinuteSummarize"_s);
    CommonButton::Options edit = minuteButtonOptions(QString());
    edit.leadingIconPath = u"assets/svgs/edit.svg"_s;
    m_editTranscript = new CommonButton(
        edit, [this]() -> QCoro::Task<> { co_await onEditTranscript(); }, this);
    m_editTranscript->setObjectName(u"recordMeetingMinuteEditTranscript"_s);
    footer->addWidget(m_skip);
    footer->addWidget(m_editTranscript);
    footer->addWidget(m_summarize);
    outer->addLayout(footer);

    // Comes after the widgets are built, since render() writes to them.
    m_binding = bindView(
        this, m_container, [this] { render(); }, recordMeetingMinuteNotifierProvider(m_args));
}

RecordMeetingMinuteSideSheet::~RecordMeetingMinuteSideSheet() = default;

RecordMeetingMinuteNotifier &RecordMeetingMinuteSideSheet::notifier()
{
    return m_container.read(recordMeetingMinuteNotifierProvider(m_args).notifier());
}

// Draws either step with the same widgets: only texts, visibility and enabled state differ, so
// there are no pages to keep in step with the notifier.
void RecordMeetingMinuteSideSheet::render()
{
    if (m_closed)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const RecordMeetingMinuteState &state =
        m_container.read(recordMeetingMinuteNotifierProvider(m_args));
    // Any step other than reviewTranscript is drawn as the second one.
    const bool review = state.step == RecordMeetingMinuteStep::reviewTranscript;
    paintMinuteSheet(this, m_title, l10n.minutesRecordMeetingMinute());
    m_step->setText(review ? l10n.minutesStepOne() : l10n.minutesStepTwo());
    m_step->setFont(t.font(t.text.labelMedium));
    m_question->setText(review ? l10n.minutesEditTranscriptQuestion()
                               : l10n.minutesSummarizeQuestion());
    m_question->setFont(meetingMinuteFont(t, t.text.titleMedium, QFont::Bold));
    m_subtitle->setText(review ? l10n.minutesReviewSubtitle() : l10n.minutesSummarizeSubtitle());
    m_subtitle->setFont(t.font(t.text.caption));
    m_boxLabel->setText(review ? l10n.minutesEditTranscription() : l10n.minutesTranscription());
    m_boxLabel->setFont(t.font(t.text.labelLarge));
    m_transcript->setTranscript(state.transcript);
    m_skip->setLabel(l10n.minutesSkipForNow());
    m_summarize->setLabel(l10n.minutesSummarizeWithAi());
    m_editTranscript->setLabel(l10n.minutesEditTranscript());
    m_editTranscript->setVisible(review);
    // While a summary is asked for or streams, skipping would save the
    // transcript alone and drop the summary on its way.
    const bool busy = state.isSummarizing || state.isStreaming || state.isSaving;
    m_skip->setEnabled(!busy);
    m_summarize->setVisible(!review);
    m_summarize->setEnabled(!busy);
    // Loading is shown only while the summary is being asked for. Once it streams, the button is
    // merely disabled through busy.
    m_summarize->setLoading(state.isSummarizing);

    // render() also runs for changes unrelated to errors, so the last error is remembered and only
    // a different one raises a toast. Going from none to "x" shows it, and further runs with "x"
    // stay quiet. Once the state clears the error, m_shownError is cleared too, and a second "x"
    // is shown again.
    if (state.error != m_shownError) {
        m_shownError = state.error;
        if (state.error && !state.error->isEmpty())
            AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                           minuteToast(true));
    }
}

// One button with two meanings. In the review step it only moves on, storing nothing; in the
// summarize step it saves and closes the sheet if the save succeeded.
QCoro::Task<> RecordMeetingMinuteSideSheet::onSkip()
{
    if (notifier().state().step == RecordMeetingMinuteStep::reviewTranscript) {
        notifier().goToSummarizeStep();
        co_return;
    }
    QPointer<RecordMeetingMinuteSideSheet> self(this);
    auto saving = notifier().save();
    const bool saved = co_await std::move(saving);
    if (self && saved)
        closeWith(true);
}

QCoro::Task<> RecordMeetingMinuteSideSheet::onEditTranscript()
{
    // The editor sheet may outlive this one, so the pointer is checked before the result is used.
    QPointer<RecordMeetingMinuteSideSheet> self(this);
    auto editing = showEditTranscriptionSheet(this, notifier().state().transcript);
    // The result tells "not confirmed" from "confirmed as empty": only a missing value leaves the
    // transcript alone, while an empty string is applied like any other edit.
    const std::optional<QString> edited = co_await std::move(editing);
    // Closed without confirming: the transcript stays as it was.
    if (!self || m_closed || !edited)
        co_return;
    // The edit is applied before the step changes, so the summarize step starts from the edited
    // transcript.
    notifier().applyEditedTranscript(*edited);
    notifier().goToSummarizeStep();
}

// Starts the summary and opens its sheet without waiting for the result. Awaiting summarize() here
// would hold the sheet back until the work was over, and the streaming text could not be watched.
QCoro::Task<> RecordMeetingMinuteSideSheet::onSummarize()
{
    QPointer<RecordMeetingMinuteSideSheet> self(this);
    startDetached(notifier().summarize());
    auto shown = showSummarizeWithAiSheet(this, m_container, m_args);
    const bool done = co_await std::move(shown);
    // Without a true result this sheet stays open in the same step, and the user can still skip or
    // summarise again.
    if (self && done)
        closeWith(true);
}

QCoro::Task<> RecordMeetingMinuteSideSheet::requestClose()
{
    if (m_closed || m_container.read(recordMeetingMinuteNotifierProvider(m_args)).isSaving)
        co_return;
    QPointer<RecordMeetingMinuteSideSheet> self(this);
    auto asking = confirmLeaveRecording(this);
    const bool leave = co_await std::move(asking);
    // No test of m_closed is needed after the question, because closeWith() makes it.
    if (self && leave)
        closeWith(false);
}

// The record sheet's only way out. The first caller decides the result, and later calls return at
// once, so the route is popped no more than once.
void RecordMeetingMinuteSideSheet::closeWith(bool saved)
{
    if (m_closed)
        return;
    m_closed = true;
    popSheet(this, QVariant(saved));
}

QCoro::Task<bool> showRecordMeetingMinuteSheet(QWidget *context, ProviderContainer &container,
                                               RecordMeetingMinuteArgs args)
{
    auto *sheet = new RecordMeetingMinuteSideSheet(container, std::move(args));
    // The size is fixed from the window as it is when the sheet opens, before the route shows it.
    sizeRecordSheet(sheet, context);
    // A tap beside the sheet or Escape asks as the close control does.
    QPointer<RecordMeetingMinuteSideSheet> guarded(sheet);
    // The guard callback is a plain function and cannot await, so requestClose() runs detached.
    // The QPointer covers a callback that arrives after the sheet is gone.
    auto shown = showGuardedRightSideSheet(sheet, context, [guarded] {
        if (guarded)
            startDetached(guarded->requestClose());
    });
    co_return co_await std::move(shown);
}

QCoro::Task<bool> showSummarizeWithAiSheet(QWidget *context, ProviderContainer &container,
                                           RecordMeetingMinuteArgs args)
{
    auto *sheet = new SummarizeWithAiSideSheet(container, std::move(args));
    // When called from onSummarize() the context is the record sheet. Sizing goes through its
    // window, so this sheet gets the same width and covers the one below.
    sizeRecordSheet(sheet, context);
    // A tap beside the sheet or Escape asks as the close control does.
    QPointer<SummarizeWithAiSideSheet> guarded(sheet);
    auto shown = showGuardedRightSideSheet(sheet, context, [guarded] {
        if (guarded)
            startDetached(guarded->requestClose());
    });
    co_return co_await std::move(shown);
}

} // namespace tavrin

#include "moc_record_meeting_minute_sheets.cpp"
