/*
 * Presents the AI summary of all notes of one minute in a side sheet, from waiting through
 * streaming to saving. The notifier selected by m_minuteId owns the state, and render() turns its
 * phase into one of three stacked pages. The retry and save buttons only call that notifier and
 * learn the outcome from the next state. The sheet therefore closes along two paths: render()
 * closes it with true once the state says saved, and requestClose() closes it without a value,
 * after a question if a summary could be lost. Both end in closeWith(), which pops the route and
 * resumes the function that opened the sheet.
 */
#include "features/meeting_minutes/presentation/detail/summarize_all_notes_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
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

// Used as indexes into m_body for inserting pages as well as selecting them, so the insertion
// order has to match.
enum AllNotesPage : quint8 { notesLoadingPage, notesResultPage, notesFailedPage };

/// 40 % of a desktop window but at least 460 pixels; the whole width otherwise.
int allNotesSheetWidth(const QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // Without a context the calculation falls back to a width of 1280.
    const int width = window ? window->width() : 1280;
    if (!ScreenSizeUtil::isDesktopSize(context))
        return width;
    // On a desktop window 1500 wide this gives 600. At 1100 the share is 440, so the minimum of
    // 460 applies. The outer min keeps the sheet from being wider than its window.
    return std::min(width, std::max(460, int(width * 0.4)));
}

} // namespace

SummarizeAllNotesSideSheet::SummarizeAllNotesSideSheet(ProviderContainer &container,
                                                       QString minuteId,
                                                       QList<MeetingMinuteMember> members,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
    , m_members(std::move(members))
{
    setObjectName(u"summarizeAllNotesSheet"_s);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    const AppTheme &t = theme();
    outer->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    outer->setSpacing(t.spacing.md);

    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_close = CommonButton::square(u"assets/svgs/cross_icon.svg"_s,
                                   [this]() -> QCoro::Task<> { co_await requestClose(); });
    m_close->setParent(this);
    m_close->setObjectName(u"summarizeAllNotesClose"_s);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    outer->addLayout(header);

    m_body = new QStackedWidget(this);
    // The loading page explains what is summarised and whose notes are involved. Equal stretches
    // around the caption centre it in the space left below the names.
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    m_explain = new QLabel(loading);
    m_explain->setWordWrap(true);
    m_memberNames = new QLabel(loading);
    m_memberNames->setObjectName(u"summarizeAllNotesMembers"_s);
    m_memberNames->setWordWrap(true);
    m_loadingCaption = new QLabel(loading);
    m_loadingCaption->setObjectName(u"summarizeAllNotesLoading"_s);
    m_loadingCaption->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(m_explain);
    loadingLayout->addWidget(m_memberNames);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(m_loadingCaption);
    loadingLayout->addStretch(1);

    auto *scroll = new QScrollArea(m_body);
    scroll->setObjectName(u"summarizeAllNotesScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    // The summary and the "nothing yet" label share one scrolled page, and render() shows exactly
    // one of them. The stretch at the end keeps either at the top.
    auto *resultHost = new QWidget;
    auto *resultLayout = new QVBoxLayout(resultHost);
    m_summary = new SummaryView(resultHost);
    m_empty = new QLabel(resultHost);
    m_empty->setObjectName(u"summarizeAllNotesEmpty"_s);
    m_empty->setWordWrap(true);
    resultLayout->addWidget(m_summary);
    resultLayout->addWidget(m_empty);
    resultLayout->addStretch(1);
    scroll->setWidget(resultHost);

    // Asks for the summary again from the error page. The task is detached because the callback is
    // a plain function; its progress arrives as state changes.
    m_error = new SummarizeErrorBody(
        [this] {
            startDetached(m_container.read(summarizeAllNotesNotifierProvider(m_minuteId).notifier())
                              .summarize());
        },
        m_body);
    m_body->insertWidget(notesLoadingPage, loading);
    m_body->insertWidget(notesResultPage, scroll);
    m_body->insertWidget(notesFailedPage, m_error);
    outer->addWidget(m_body, 1);

    m_footer = new QWidget(this);
    auto *footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    m_incomplete = new QLabel(m_footer);
    m_incomplete->setObjectName(u"summarizeAllNotesIncomplete"_s);
    m_incomplete->setWordWrap(true);
    auto *row = new QHBoxLayout;
    m_dot = new StreamingDot(m_footer);
    m_streamingCaption = new QLabel(m_footer);
    m_streamingCaption->setObjectName(u"summarizeAllNotesStreaming"_s);
    m_save = new CommonButton(
        minuteButtonOptions(QString(), std::nullopt, std::nullopt, 150),
        [this]() -> QCoro::Task<> {
            // The outcome is deliberately left to render(), which closes on state.saved and
            // reports state.error. Nothing touches the sheet after the await, so no QPointer is
            // needed here.
            auto saving =
                m_container.read(summarizeAllNotesNotifierProvider(m_minuteId).notifier()).save();
            co_await std::move(saving);
        },
        m_footer);
    m_save->setObjectName(u"summarizeAllNotesSave"_s);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_streamingCaption, 1);
    row->addWidget(m_save);
    footer->addWidget(m_incomplete);
    footer->addLayout(row);
    outer->addWidget(m_footer);

    // Bound after the widgets exist, because render() writes to them.
    m_binding = bindView(
        this, m_container, [this] { render(); }, summarizeAllNotesNotifierProvider(m_minuteId));
}

SummarizeAllNotesSideSheet::~SummarizeAllNotesSideSheet() = default;

// Sets texts, fonts and colours as well as the page on each run, so the widgets follow whatever
// theme, language and state are current.
void SummarizeAllNotesSideSheet::render()
{
    // Matters most after a save: state.saved can still be true on a later run, and without this
    // return the success toast would appear again.
    if (m_closed)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const SummarizeAllNotesState &state =
        m_container.read(summarizeAllNotesNotifierProvider(m_minuteId));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    setPalette(palette);

    m_title->setText(l10n.minutesSummarizeWithAi());
    m_title->setFont(meetingMinuteFont(t, t.text.subtitle, QFont::DemiBold));
    m_explain->setText(l10n.minutesAllNotesExplain());
    m_explain->setFont(t.font(t.text.bodyMedium));
    // Two members named A and B give "A · B". With no members the label is hidden, so it leaves no
    // gap in the layout.
    QStringList names;
    for (const MeetingMinuteMember &member : m_members)
        names.append(member.user.name);
    m_memberNames->setText(names.join(u" · "_s));
    m_memberNames->setVisible(!names.isEmpty());
    m_memberNames->setFont(t.font(t.text.labelLarge));
    m_loadingCaption->setText(l10n.minutesSummarizingWithAi());
    m_loadingCaption->setFont(t.font(t.text.caption));
    m_empty->setText(l10n.minutesNoSummaryYet());
    m_streamingCaption->setText(l10n.minutesSummarizingWithAi());
    m_streamingCaption->setFont(t.font(t.text.caption));
    m_incomplete->setText(l10n.minutesSummaryMayBeIncomplete());
    m_incomplete->setFont(t.font(t.text.caption));
    // Starts from the label's own palette so that only the text colour changes.
    QPalette warning = m_incomplete->palette();
    warning.setColor(QPalette::WindowText, t.colors.warning);
    m_incomplete->setPalette(warning);
    m_save->setLabel(l10n.minutesSave());

    switch (state.phase) {
    case SummarizePhase::summarizing: m_body->setCurrentIndex(notesLoadingPage); break;
    case SummarizePhase::ready: {
        m_body->setCurrentIndex(notesResultPage);
        // Text made only of spaces or line breaks counts as blank and shows the empty label.
        // Trimming is for this test alone; the view receives the text unchanged.
        const bool blank = state.summary.trimmed().isEmpty();
        m_summary->setVisible(!blank);
        m_empty->setVisible(blank);
        m_summary->setSummary(state.summary);
        break;
    }
    case SummarizePhase::failed:
        m_body->setCurrentIndex(notesFailedPage);
        m_error->setDetail(state.error.value_or(QString()));
        break;
    }
    // The footer belongs to the ready phase, so streaming progress and Save are seen only together
    // with the summary page.
    m_footer->setVisible(state.phase == SummarizePhase::ready);
    m_dot->setVisible(state.isStreaming);
    m_streamingCaption->setVisible(state.isStreaming);
    // Held back while streaming, when an unfinished text is to be expected.
    m_incomplete->setVisible(state.mayBeIncomplete && !state.isStreaming);
    m_save->setLoading(state.isSaving);
    m_save->setEnabled(state.canSave() && !state.isSaving);

    // Raises a toast only when the error differs from the last one seen, since render() runs for
    // other changes too. Outside the failed phase this toast is the only place the error is shown;
    // in that phase the error page carries it as well.
    if (state.error != m_shownError) {
        m_shownError = state.error;
        if (state.error && !state.error->isEmpty())
            AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                           minuteToast(true));
    }
    // Kept last because it closes the sheet: nothing after it draws into a sheet that is leaving.
    if (state.saved) {
        AppToast::show(l10n.minutesSummarySaved(), minuteToast(false));
        closeWith(QVariant(true));
    }
}

QCoro::Task<> SummarizeAllNotesSideSheet::requestClose()
{
    // The state is read only before the question. It can change while the dialog is open, so
    // nothing after the await relies on it.
    const SummarizeAllNotesState &state =
        m_container.read(summarizeAllNotesNotifierProvider(m_minuteId));
    if (state.isSaving)
        co_return;
    // A summary still on its way or shown unsaved would be lost: ask first.
    if (state.phase != SummarizePhase::failed) {
        // The sheet may be destroyed while the question is open; self is checked before the code
        // goes on to closeWith().
        QPointer<SummarizeAllNotesSideSheet> self(this);
        const AppLocalizations &l10n = AppLocalizations::of(this);
        auto asking =
            showCommonConfirmDialog(this, l10n.minutesLeaveSummaryTitle(),
                                    l10n.minutesLeaveSummaryMessage(), l10n.minutesCloseAnyway());
        const bool leave = co_await std::move(asking);
        if (!self || !leave)
            co_return;
    }
    // Reached directly in the failed phase, where there is no summary to lose. If a save finished
    // while the question was open, render() has already closed the sheet with true and this call
    // changes nothing.
    closeWith(std::nullopt);
}

// Pops the sheet's own route with the given result. m_closed is set before popping, so a second
// call, or a render() set off by the pop, returns early.
void SummarizeAllNotesSideSheet::closeWith(std::optional<QVariant> result)
{
    if (m_closed)
        return;
    m_closed = true;
    if (Navigator *navigator = Navigator::of(this)) {
        if (QWidget *route = navigator->routeOf(this))
            navigator->popRoute(route, std::move(result));
    }
}

QCoro::Task<bool> showSummarizeAllNotesSheet(QWidget *context, ProviderContainer &container,
                                             QList<MeetingMinuteMember> members, QString minuteId)
{
    auto *sheet =
        new SummarizeAllNotesSideSheet(container, std::move(minuteId), std::move(members));
    // Width and height are fixed before the route shows the sheet. Without a window the height is
    // left to the layout.
    sheet->setFixedWidth(allNotesSheetWidth(context));
    if (QWidget *window = context ? context->window() : nullptr)
        sheet->setFixedHeight(window->height());
    // A tap beside the sheet or Escape asks as the close control does.
    QPointer<SummarizeAllNotesSideSheet> guarded(sheet);
    // Runs requestClose() detached, since the guard callback cannot await. The QPointer makes a
    // late callback harmless once the sheet is deleted.
    auto shown = showGuardedRightSideSheet(sheet, context, [guarded] {
        if (guarded)
            startDetached(guarded->requestClose());
    });
    co_return co_await std::move(shown);
}

} // namespace tavrin

#include "moc_summarize_all_notes_sheet.cpp"
