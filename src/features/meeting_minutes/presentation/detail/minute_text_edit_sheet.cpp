/*
 * Edits one text of a minute in a side sheet, with a Markdown preview for the kinds that want one.
 * The Kind supplies everything specific: names, title, hint, state, saving and the binding.
 * Typing, resizing and switching modes only schedule render(), which works out the buttons and the
 * visible page afresh. Saving reports through the kind's state, and render() reacts to it by
 * telling an error or by closing the sheet. The cross goes through the close guard, which uses the
 * hooks set here.
 */
#include "features/meeting_minutes/presentation/detail/minute_text_edit_sheet.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMinuteEditSaveHeight = 44;
constexpr int kMinuteEditSaveDesktopWidth = 150;
constexpr double kMinuteEditDesktopShare = 0.55;

} // namespace

MinuteTextEditSheet::MinuteTextEditSheet(ProviderContainer &container, Kind kind, QString baseline,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_kind(std::move(kind))
    , m_baseline(std::move(baseline))
{
    // m_guard doesn't exist yet at this point; the lambda reads it only when the cross is pressed.
    const MinuteSheetFrame frame = buildMinuteSheetFrame(
        this, m_kind.name, [this]() -> QCoro::Task<> { co_await m_guard->handleClose(); });
    // Replaces the name the frame gave the sheet. With the kind name "note" the sheet is
    // "noteSheet", while its title stays "noteTitle".
    setObjectName(m_kind.name + u"Sheet"_s);
    QVBoxLayout *outer = frame.outer;
    m_title = frame.title;

    if (m_kind.withPreview) {
        auto *modes = new QHBoxLayout;
        m_editMode = new CommonButton(minuteButtonOptions(QString()),
                                      syncAction([this] { setPreviewing(false); }), this);
        m_editMode->setObjectName(m_kind.name + u"ModeEdit"_s);
        m_previewMode = new CommonButton(minuteButtonOptions(QString()),
                                         syncAction([this] { setPreviewing(true); }), this);
        m_previewMode->setObjectName(m_kind.name + u"ModePreview"_s);
        modes->addWidget(m_editMode);
        modes->addWidget(m_previewMode);
        modes->addStretch(1);
        outer->addLayout(modes);
    }

    m_body = new QStackedWidget(this);
    m_editor = new QPlainTextEdit(m_body);
    m_editor->setObjectName(m_kind.name + u"Editor"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    // Filled before textChanged is connected, so loading the baseline doesn't count as typing.
    m_editor->setPlainText(m_baseline);
    m_body->addWidget(m_editor);
    // The editor was added first and the preview second, so they are pages 0 and 1, the indexes
    // render() switches between.
    if (m_kind.withPreview) {
        auto *preview = new QScrollArea(m_body);
        preview->setWidgetResizable(true);
        // Needs no parent: setWidget() below hands it to the scroll area.
        auto *previewHost = new QWidget;
        auto *previewLayout = new QVBoxLayout(previewHost);
        m_document = new TemplateDocumentView(previewHost);
        m_previewHint = new QLabel(previewHost);
        m_previewHint->setObjectName(m_kind.name + u"PreviewHint"_s);
        previewLayout->addWidget(m_document);
        previewLayout->addWidget(m_previewHint);
        previewLayout->addStretch(1);
        preview->setWidget(previewHost);
        m_body->addWidget(preview);
    }
    outer->addWidget(m_body, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    CommonButton::Options saveOptions = minuteButtonOptions(QString());
    saveOptions.height = kMinuteEditSaveHeight;
    m_save = new CommonButton(
        saveOptions, [this]() -> QCoro::Task<> { co_await save(); }, this);
    m_save->setObjectName(m_kind.name + u"Save"_s);
    footer->addWidget(m_save, 1, Qt::AlignRight);
    outer->addLayout(footer);

    ComposerCloseGuard::Hooks hooks;
    hooks.isMutating = [this] { return m_kind.state(m_container).isSaving; };
    // Tests only for text; whether anything changed is the separate hook below.
    hooks.canSave = [this] { return hasText(); };
    hooks.hasChanges = [this] { return hasChanges(); };
    hooks.closePrompt = [this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        return ComposerCloseGuard::ClosePrompt{l10n.minutesSaveChangesTitle(),
                                               l10n.minutesSaveChangesMessage(), l10n.minutesSave(),
                                               l10n.minutesDiscard()};
    };
    hooks.onSave = [this] { return save(); };
    m_guard = new ComposerCloseGuard(this, std::move(hooks));

    // Save depends on the editor's current text, which no provider knows about, so each edit has
    // to schedule a render.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_binding.schedule(); });
    // Bound last, because render() uses the title, editor, body and Save button created above.
    m_binding = m_kind.bind(this, m_container, [this] { render(); });
}

MinuteTextEditSheet::~MinuteTextEditSheet() = default;

bool MinuteTextEditSheet::hasText() const
{
    return !m_editor->toPlainText().trimmed().isEmpty();
}

bool MinuteTextEditSheet::hasChanges() const
{
    // Both sides are trimmed, as is the text that gets saved, so adding a newline after "abc" is
    // no change.
    return m_editor->toPlainText().trimmed() != m_baseline.trimmed();
}

void MinuteTextEditSheet::setPreviewing(bool preview)
{
    if (!m_kind.withPreview)
        return;
    // Keeps further key presses from going to the editor once its page is hidden.
    if (preview)
        m_editor->clearFocus();
    m_preview = preview;
    m_binding.schedule();
}

// Doesn't check the text itself: the disabled Save button and the guard's hooks do that. It
// doesn't close the sheet either; render() does so when the state says saved. Nothing after the
// await touches the sheet, which may be closing by then.
QCoro::Task<> MinuteTextEditSheet::save()
{
    auto saving = m_kind.save(m_container, m_editor->toPlainText().trimmed());
    co_await std::move(saving);
}

void MinuteTextEditSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The Save button's width and the desktop test both depend on the sheet's size.
    m_binding.schedule();
}

void MinuteTextEditSheet::render()
{
    // After a save the state may still say saved, and another pass would show the toast and pop
    // the route again.
    if (m_closed)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const MinuteTextEditState state = m_kind.state(m_container);
    paintMinuteSheet(this, m_title, m_kind.title(l10n));
    if (m_kind.withPreview) {
        m_editMode->setLabel(l10n.minutesModeEdit());
        m_previewMode->setLabel(l10n.minutesModePreview());
        // The current mode's button is the disabled one, so only the other mode can be chosen.
        m_editMode->setEnabled(m_preview);
        m_previewMode->setEnabled(!m_preview);
    }
    QPalette field = m_editor->palette();
    field.setColor(QPalette::Base, t.scheme.surface);
    field.setColor(QPalette::Text, t.colors.primaryText);
    field.setColor(QPalette::PlaceholderText, t.hintColor);
    m_editor->setPalette(field);
    m_editor->setPlaceholderText(m_kind.hint(l10n));
    m_editor->setFont(t.font(t.text.bodyMedium));
    // Kinds without a preview stay on page 0, since setPreviewing() returns early for them.
    m_body->setCurrentIndex(m_preview ? 1 : 0);
    if (m_preview) {
        const QString text = m_editor->toPlainText();
        // A text of nothing but whitespace shows the hint in place of an empty document.
        const bool blank = text.trimmed().isEmpty();
        m_document->setVisible(!blank);
        m_previewHint->setVisible(blank);
        m_previewHint->setText(m_kind.hint(l10n));
        if (!blank)
            m_document->setMarkdown(text);
    }
    // The sheet's width on a narrow window, a fixed button on a desktop one.
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    // With a margin of 16, a narrow sheet 400 wide gives 400 - 32 = 368. A sheet only 20 wide
    // would give -12, which is raised to 1.
    const int saveWidth =
        desktop ? kMinuteEditSaveDesktopWidth : std::max(1, width() - 2 * t.spacing.lg);
    if (m_save->width() != saveWidth)
        m_save->setFixedWidth(saveWidth);
    m_save->setLabel(l10n.minutesSave());
    m_save->setLoading(state.isSaving);
    m_save->setEnabled(hasText() && hasChanges() && !state.isSaving);

    if (state.error && state.error != m_shownError) {
        // Remembered so that one error gives one toast, and forgotten when the state has none. The
        // sheet stays open with the text intact, so the user can save again.
        m_shownError = state.error;
        AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                       minuteToast(true));
        m_kind.notifier(m_container).clearError();
    } else if (!state.error) {
        m_shownError.reset();
    }
    if (state.saved) {
        // Set before the toast and the pop, so a render they set off stops at the check at the
        // top.
        m_closed = true;
        AppToast::show(m_kind.savedToast(l10n), minuteToast(false));
        popMinuteSheet(this);
    }
}

QCoro::Task<> showMinuteTextEditSheet(MinuteTextEditSheet *sheet, QWidget *context)
{
    // Passing the guard along makes closing the window ask about unsaved text too.
    co_await showMinuteSideSheet(sheet, context, kMinuteEditDesktopShare, sheet->guard());
}

} // namespace tavrin

#include "moc_minute_text_edit_sheet.cpp"
