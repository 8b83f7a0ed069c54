/*
 * Lets the user edit a transcription in a sheet and gives the result back to the caller without
 * storing it. Each text change replaces m_state and schedules a render, which enables or disables
 * the confirm button. The button and the close guard's save choice both end in confirm(), which
 * pops the route with the trimmed text as its result. The show function awaits that result and
 * turns it into a string or none.
 */
#include "features/meeting_minutes/presentation/detail/edit_transcription_sheet.h"

#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/sheets/right_side_sheet_route.h"
#include "shared/theme/minute_detail_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTranscriptionConfirmWidth = 140;
constexpr int kTranscriptionConfirmHeight = 44;
constexpr int kTranscriptionMinimumWidth = 460;
constexpr double kTranscriptionShare = 0.4;

} // namespace

EditTranscriptionSideSheet::EditTranscriptionSideSheet(QString transcription, QWidget *parent)
    : QWidget(parent)
    , m_initial(std::move(transcription))
    , m_state{m_initial}
{
    setObjectName(u"editTranscriptionSheet"_s);
    setAutoFillBackground(true);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    outer->setSpacing(t.spacing.md);
    // No close control: the footer confirms, Escape and the barrier ask.
    m_title = new QLabel(this);
    m_title->setObjectName(u"editTranscriptionTitle"_s);
    m_title->setTextFormat(Qt::PlainText);
    outer->addWidget(m_title);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    outer->addWidget(rule);

    QuillEditorWithToolbar::Options options;
    options.placeholder = AppLocalizations::of(this).richTextBodyPlaceholder();
    m_editor = new QuillEditorWithToolbar(options, this);
    m_editor->setObjectName(u"editTranscriptionEditor"_s);
    // The text is loaded before textChanged is connected, so loading does not replace m_state,
    // which already holds the initial text.
    m_editor->editor()->loadBody(m_initial);
    m_editor->editor()->moveCursor(QTextCursor::End);
    outer->addWidget(m_editor, 1);

    auto *footerRule = new QFrame(this);
    footerRule->setFrameShape(QFrame::HLine);
    outer->addWidget(footerRule);
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    // The label stays empty here; render() sets it from the current localization.
    CommonButton::Options confirmOptions = minuteButtonOptions(QString());
    confirmOptions.width = kTranscriptionConfirmWidth;
    confirmOptions.height = kTranscriptionConfirmHeight;
    m_confirm = new CommonButton(confirmOptions, syncAction([this] { confirm(); }), this);
    m_confirm->setObjectName(u"editTranscriptionConfirm"_s);
    footer->addWidget(m_confirm);
    outer->addLayout(footer);

    ComposerCloseGuard::Hooks hooks;
    hooks.canSave = [this] { return m_state.canConfirm(); };
    // Both sides are trimmed, so adding only a blank or a newline at either end does not count as
    // a change and raises no question on closing.
    hooks.hasChanges = [this] { return m_state.text.trimmed() != m_initial.trimmed(); };
    hooks.closePrompt = [this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        return ComposerCloseGuard::ClosePrompt{l10n.minutesSaveChangesTitle(),
                                               l10n.minutesSaveChangesMessage(),
                                               l10n.minutesConfirm(), l10n.minutesDiscard()};
    };
    hooks.onSave = [this] { return confirmFromGuard(); };
    m_guard = new ComposerCloseGuard(this, std::move(hooks));

    connect(m_editor->editor(), &QTextEdit::textChanged, this, [this] {
        m_state = EditTranscriptionState{m_editor->editor()->toPlainText()};
        m_binding.schedule();
    });
    // Bound last, because the render callback uses the title and the confirm button, which must
    // exist by then.
    m_binding = bindView(this, [this] { render(); });
}

EditTranscriptionSideSheet::~EditTranscriptionSideSheet() = default;

void EditTranscriptionSideSheet::confirm()
{
    if (m_closed || !m_state.canConfirm())
        return;
    // Set before the route is popped, so a second click or a call from the guard cannot pop again
    // with another result.
    m_closed = true;
    if (Navigator *navigator = Navigator::of(this)) {
        if (QWidget *route = navigator->routeOf(this))
            navigator->popRoute(route, QVariant(m_state.text.trimmed()));
    }
}

// The guard's save hook expects a task, while confirming is synchronous; this wraps it and
// finishes without suspending.
QCoro::Task<> EditTranscriptionSideSheet::confirmFromGuard()
{
    confirm();
    co_return;
}

void EditTranscriptionSideSheet::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    paintMinuteSheet(this, m_title, l10n.minutesEditTranscription(), QFont::Bold);
    // The title's own colour is applied after paintMinuteSheet, which also receives the label, so
    // that this colour is the one that stays.
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, minuteDetailColors().transcriptionTitle);
    m_title->setPalette(title);
    m_confirm->setLabel(l10n.minutesConfirm());
    m_confirm->setEnabled(m_state.canConfirm());
}

QCoro::Task<std::optional<QString>> showEditTranscriptionSheet(QWidget *context,
                                                               QString transcription)
{
    auto *sheet = new EditTranscriptionSideSheet(std::move(transcription));
    const QWidget *window = context ? context->window() : nullptr;
    const int width = window ? window->width() : 1280;
    // A window of 1280 gives 512 pixels; one of 1000 would give 400 and is raised to 460; one of
    // 400 limits the sheet to 400. Without a window, 1280 is assumed.
    sheet->setFixedWidth(
        std::min(width, std::max(kTranscriptionMinimumWidth, int(width * kTranscriptionShare))));
    if (window)
        sheet->setFixedHeight(window->height());
    // Showing the sheet may already destroy it together with its guard; the QPointer then turns
    // null and the attach is skipped.
    QPointer<ComposerCloseGuard> guard(sheet->guard());
    // A QCoro task starts running when it is called, so the sheet is on its way to the screen
    // before the guard attaches. Awaiting at once would delay the attach until the sheet had
    // closed.
    auto shown = showRightSideSheet(sheet, context);
    if (guard)
        guard->attach();
    const std::optional<QVariant> result = co_await std::move(shown);
    // A sheet closed without confirming yields no usable string, which the caller sees as none and
    // not as an empty text.
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrin

#include "moc_edit_transcription_sheet.cpp"
