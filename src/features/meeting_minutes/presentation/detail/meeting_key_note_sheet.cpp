/*
 * Edits the user's own key note of a minute, keeping unsaved text as a local draft while the
 * notifier loads, saves and submits the note. The first render after loading seeds the editor and
 * records m_baseline, the JSON against which changes are measured; until then no draft is written.
 * Typing arms a timer that stores the draft, and closing stores it too unless the user discarded
 * it. Saving leaves a snapshot in m_savingJson, which render() turns into the new baseline once
 * the notifier reports success.
 */
#include "features/meeting_minutes/presentation/detail/meeting_key_note_sheet.h"

#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_key_note_draft_service.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_note_editor_notifier.h"
#include "features/meeting_minutes/domain/member_key_note_notifier.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {

namespace {

constexpr auto kKeyNoteDraftDelay = 400ms;

/// The operations of a stored draft when it is delta JSON (a list of
/// operations, or an object holding them under "ops"), else none.
std::optional<QJsonArray> keyNoteDraftOps(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    // An object without an "ops" list yields an empty array and so counts as no delta.
    const QJsonArray ops =
        document.isObject() ? document.object().value(u"ops"_s).toArray() : document.array();
    if (ops.isEmpty())
        return std::nullopt;
    // Text a user typed can happen to be valid JSON: "[1, 2]" parses, but its items are no insert
    // operations, so the caller treats it as plain text.
    for (const QJsonValue &op : ops) {
        if (!op.isObject() || !op.toObject().contains(u"insert"_s))
            return std::nullopt;
    }
    return ops;
}

} // namespace

MeetingKeyNoteSideSheet::MeetingKeyNoteSideSheet(ProviderContainer &container, QString minuteId,
                                                 QString title, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
    , m_userId(container.read(socketSessionProvider).userId.value_or(QString()))
    , m_drafts(container.read(meetingKeyNoteDraftServiceProvider))
    , m_draftTimer(kKeyNoteDraftDelay, container.clock())
{
    // The close callback uses m_guard, which is created further down; it is only read when the
    // callback runs.
    const MinuteSheetFrame frame = buildMinuteSheetFrame(
        this, u"meetingKeyNote"_s, [this]() -> QCoro::Task<> { co_await m_guard->handleClose(); });
    setObjectName(u"meetingKeyNoteSheet"_s);
    QVBoxLayout *outer = frame.outer;
    m_title = frame.title;
    m_title->setText(title);
    m_close = frame.close;

    m_loading = new QLabel(this);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setText(u"…"_s);
    outer->addWidget(m_loading);
    m_editor = new QuillTextEdit(this);
    m_editor->setObjectName(u"meetingKeyNoteEditor"_s);
    m_editor->setCurrentUserId(m_userId);
    // Locked until the note has loaded, since seeding would overwrite anything typed before.
    m_editor->setEnabled(false);
    outer->addWidget(m_editor, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    m_saveDraft = new CommonButton(
        minuteButtonOptions(QString()), [this]() -> QCoro::Task<> { co_await save(false); }, this);
    m_saveDraft->setObjectName(u"meetingKeyNoteSaveDraft"_s);
    m_submit = new CommonButton(
        minuteButtonOptions(QString()), [this]() -> QCoro::Task<> { co_await save(true); }, this);
    m_submit->setObjectName(u"meetingKeyNoteSubmit"_s);
    footer->addWidget(m_saveDraft);
    footer->addWidget(m_submit);
    outer->addLayout(footer);

    ComposerCloseGuard::Hooks hooks;
    hooks.isMutating = [this] {
        const MeetingNoteEditorState &state =
            m_container.read(meetingNoteEditorProvider(m_minuteId));
        return state.isSavingDraft || state.isSubmitting;
    };
    hooks.canSave = [this] { return hasText(); };
    hooks.hasChanges = [this] { return hasChanges(); };
    hooks.closePrompt = [this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        return ComposerCloseGuard::ClosePrompt{l10n.minutesKeepKeyNoteTitle(),
                                               l10n.minutesKeepKeyNoteMessage(), l10n.minutesKeep(),
                                               l10n.minutesDiscard()};
    };
    // "Keep" leaves with the draft on the device; nothing goes to the service.
    hooks.onSave = [this]() -> QCoro::Task<> {
        persistDraft();
        popSelf();
        co_return;
    };
    hooks.persistDraftBeforeClose = [this] { persistDraft(); };
    // The flag matters as much as the clearing: the destructor calls persistDraft(), which would
    // otherwise store the discarded text again.
    hooks.onCloseDeclined = [this] {
        m_draftTimer.cancel();
        m_declined = true;
        m_drafts->clear(m_minuteId, m_userId);
    };
    m_guard = new ComposerCloseGuard(this, std::move(hooks));

    // While m_baseline is unset, changes come from loading the note and arm no timer. The render
    // is scheduled in either case, because the buttons depend on whether there is text.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        if (m_baseline && !m_declined)
            m_draftTimer.run([this] { persistDraft(); });
        m_binding.schedule();
    });
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingNoteEditorProvider(m_minuteId));
}

// Saves what was typed since the timer last ran. The editor can still be read here, because
// QWidget deletes its children only after this body has finished. The timer is cancelled first so
// that its callback cannot reach a destroyed sheet.
MeetingKeyNoteSideSheet::~MeetingKeyNoteSideSheet()
{
    m_draftTimer.cancel();
    persistDraft();
}

QString MeetingKeyNoteSideSheet::currentJson() const
{
    return QString::fromUtf8(m_editor->bodyJson());
}

bool MeetingKeyNoteSideSheet::hasText() const
{
    return !m_editor->toPlainText().trimmed().isEmpty();
}

// Compares the JSON and not the plain text, so a change of formatting alone counts. Before the
// note has loaded there is nothing to compare, hence no change.
bool MeetingKeyNoteSideSheet::hasChanges() const
{
    return m_baseline && currentJson() != *m_baseline;
}

// Brings the stored draft in line with the editor: text that differs from the baseline is saved,
// while unchanged or blank text removes the draft, so a note typed back to its old form leaves
// none behind.
void MeetingKeyNoteSideSheet::persistDraft()
{
    if (m_declined || !m_baseline)
        return;
    const QString json = currentJson();
    if (json != *m_baseline && hasText())
        m_drafts->save(json, m_minuteId, m_userId);
    else
        m_drafts->clear(m_minuteId, m_userId);
}

void MeetingKeyNoteSideSheet::seed(const std::optional<QString> &initialContent)
{
    m_editor->loadBody(initialContent.value_or(QString()));
    // Read back from the editor instead of taken from the loaded string, because the editor may
    // write the same content as different JSON, which would look like a change.
    m_baseline = currentJson();
    const std::optional<QString> draft = m_drafts->load(m_minuteId, m_userId);
    if (!draft || *draft == *m_baseline)
        return;
    // The draft replaces the text after the baseline was taken, so a restored draft counts as an
    // unsaved change. The plain-text fallback appends a newline because a delta document ends with
    // one.
    if (const std::optional<QJsonArray> ops = keyNoteDraftOps(*draft))
        m_editor->loadOps(*ops);
    else
        // A draft that is not delta JSON is still what the user wrote.
        m_editor->loadOps(QJsonArray{QJsonObject{{u"insert"_s, *draft + u'\n'}}});
    AppToast::show(AppLocalizations::of(this).minutesKeyNoteDraftRestored(), minuteToast(false));
}

// The text is captured once, and the same JSON goes to the notifier and into m_savingJson. The
// editor stays enabled during the save, so the text may move on while the request runs. The
// pending draft timer is cancelled first; render() brings the draft up to date after a success.
QCoro::Task<> MeetingKeyNoteSideSheet::save(bool submit)
{
    if (!hasText())
        co_return;
    m_draftTimer.cancel();
    const QString json = currentJson();
    m_savingJson = json;
    MeetingNoteEditorNotifier &notifier =
        m_container.read(meetingNoteEditorProvider(m_minuteId).notifier());
    auto saving = submit ? notifier.submit(json) : notifier.saveDraft(json);
    co_await std::move(saving);
}

// The flag makes later renders return early, so a sheet on its way out shows no further toast and
// is not popped twice.
void MeetingKeyNoteSideSheet::popSelf()
{
    m_closed = true;
    popMinuteSheet(this);
}

void MeetingKeyNoteSideSheet::render()
{
    if (m_closed)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const MeetingNoteEditorState &state = m_container.read(meetingNoteEditorProvider(m_minuteId));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    setPalette(palette);
    m_title->setFont(meetingMinuteFont(t, t.text.subtitle, QFont::DemiBold));
    m_editor->setPlaceholderText(l10n.minutesWriteKeyNoteHere());
    // m_baseline is empty only before the first seeding, so later renders never load over the
    // user's text.
    if (state.loaded && !m_baseline)
        seed(state.initialContent);
    m_loading->setVisible(!state.loaded);
    m_editor->setEnabled(state.loaded);
    // Either request blocks both buttons, so a draft save and a submit cannot be started side by
    // side from here.
    const bool busy = state.isSavingDraft || state.isSubmitting;
    m_saveDraft->setLabel(l10n.minutesSaveDraft());
    m_submit->setLabel(l10n.minutesSubmit());
    m_saveDraft->setLoading(state.isSavingDraft);
    m_submit->setLoading(state.isSubmitting);
    m_saveDraft->setEnabled(state.loaded && !busy && hasText());
    m_submit->setEnabled(state.loaded && !busy && hasText());

    // The error is remembered before clearError() runs, so a render in between does not show it
    // twice. Once the state has no error the memory is reset, and the same failure can be shown
    // again on the next attempt.
    if (state.error && state.error != m_shownError) {
        m_shownError = state.error;
        AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                       minuteToast(true));
        m_container.read(meetingNoteEditorProvider(m_minuteId).notifier()).clearError();
    } else if (!state.error) {
        m_shownError.reset();
    }
    // Taking m_savingJson out makes this run once per save, even if savedStatus stays set over
    // several renders.
    if (state.savedStatus && m_savingJson) {
        // The stored note is now the baseline: the next write clears the draft.
        m_baseline = std::exchange(m_savingJson, std::nullopt);
        // If the user typed on during the save, the text differs from the new baseline and is kept
        // as a draft; otherwise the draft is removed.
        persistDraft();
        // The minute's detail and the user's own note are invalidated so that their readers get
        // the saved note. Without a user id there is no key for the second.
        m_container.invalidate(meetingMinuteDetailProvider(m_minuteId));
        if (!m_userId.isEmpty())
            m_container.invalidate(
                memberKeyNoteNotifierProvider(MemberKeyNoteKey{m_minuteId, m_userId}));
        const bool submitted = *state.savedStatus == MeetingNoteStatus::submitted;
        AppToast::show(submitted ? l10n.minutesKeyNoteSubmitted() : l10n.minutesKeyNoteSaved(),
                       minuteToast(false));
        // Only a submitted note closes the sheet; after a draft save the user can go on writing.
        if (submitted)
            popSelf();
    }
}

QCoro::Task<> showMeetingKeyNoteSheet(QWidget *context, ProviderContainer &container,
                                      QString minuteId, QString title)
{
    auto *sheet = new MeetingKeyNoteSideSheet(container, std::move(minuteId), std::move(title));
    // The guard belongs to the sheet and is passed along with it, so closing the sheet can go
    // through the guard's question.
    co_await showMinuteSideSheet(sheet, context, 0.45, sheet->guard());
}

} // namespace tavrin

#include "moc_meeting_key_note_sheet.cpp"
