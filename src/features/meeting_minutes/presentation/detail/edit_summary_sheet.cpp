#include "features/meeting_minutes/presentation/detail/edit_summary_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_summary_edit_notifier.h"
#include "features/meeting_minutes/presentation/detail/minute_sheet_frame.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/modal_route.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/sheets/right_side_sheet_route.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

EditSummarySideSheet::EditSummarySideSheet(ProviderContainer &container, QString minuteId,
                                           QString aiSummary, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
    , m_baseline(std::move(aiSummary))
{
    const MinuteSheetFrame frame = buildMinuteSheetFrame(
        this, u"editSummary"_s, [this]() -> QCoro::Task<> { co_await m_guard->handleClose(); });
    setObjectName(u"editSummarySheet"_s);
    QVBoxLayout *outer = frame.outer;
    m_title = frame.title;
    m_close = frame.close;

    auto *modes = new QHBoxLayout;
    m_editMode = new CommonButton(minuteButtonOptions(QString()),
                                  syncAction([this] { setPreviewing(false); }), this);
    m_editMode->setObjectName(u"editSummaryModeEdit"_s);
    m_previewMode = new CommonButton(minuteButtonOptions(QString()),
                                     syncAction([this] { setPreviewing(true); }), this);
    m_previewMode->setObjectName(u"editSummaryModePreview"_s);
    modes->addWidget(m_editMode);
    modes->addWidget(m_previewMode);
    modes->addStretch(1);
    outer->addLayout(modes);

    m_body = new QStackedWidget(this);
    m_editor = new QPlainTextEdit(m_body);
    m_editor->setObjectName(u"editSummaryEditor"_s);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setPlainText(m_baseline);
    auto *preview = new QScrollArea(m_body);
    preview->setWidgetResizable(true);
    auto *previewHost = new QWidget;
    auto *previewLayout = new QVBoxLayout(previewHost);
    m_document = new TemplateDocumentView(previewHost);
    m_previewHint = new QLabel(previewHost);
    m_previewHint->setObjectName(u"editSummaryPreviewHint"_s);
    previewLayout->addWidget(m_document);
    previewLayout->addWidget(m_previewHint);
    previewLayout->addStretch(1);
    preview->setWidget(previewHost);
    m_body->addWidget(m_editor);
    m_body->addWidget(preview);
    outer->addWidget(m_body, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    CommonButton::Options saveOptions = minuteButtonOptions(QString());
    saveOptions.height = 44;
    saveOptions.width = 150;
    m_save = new CommonButton(
        saveOptions, [this]() -> QCoro::Task<> { co_await save(); }, this);
    m_save->setObjectName(u"editSummarySave"_s);
    footer->addWidget(m_save);
    outer->addLayout(footer);

    ComposerCloseGuard::Hooks hooks;
    hooks.isMutating = [this] {
        return m_container.read(meetingMinuteSummaryEditProvider(m_minuteId)).isSaving;
    };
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

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_binding.schedule(); });
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteSummaryEditProvider(m_minuteId));
}

EditSummarySideSheet::~EditSummarySideSheet() = default;

bool EditSummarySideSheet::hasText() const
{
    return !m_editor->toPlainText().trimmed().isEmpty();
}

bool EditSummarySideSheet::hasChanges() const
{
    return m_editor->toPlainText().trimmed() != m_baseline.trimmed();
}

void EditSummarySideSheet::setPreviewing(bool preview)
{
    if (preview)
        m_editor->clearFocus();
    m_preview = preview;
    m_binding.schedule();
}

QCoro::Task<> EditSummarySideSheet::save()
{
    auto saving = m_container.read(meetingMinuteSummaryEditProvider(m_minuteId).notifier())
                      .save(m_editor->toPlainText().trimmed());
    co_await std::move(saving);
}

void EditSummarySideSheet::render()
{
    if (m_closed)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const SummaryEditState &state = m_container.read(meetingMinuteSummaryEditProvider(m_minuteId));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    setPalette(palette);
    m_title->setText(l10n.minutesEditSummary());
    m_title->setFont(meetingMinuteFont(t, t.text.subtitle, QFont::DemiBold));
    m_editMode->setLabel(l10n.minutesModeEdit());
    m_previewMode->setLabel(l10n.minutesModePreview());
    m_editMode->setEnabled(m_preview);
    m_previewMode->setEnabled(!m_preview);
    m_editor->setPlaceholderText(l10n.minutesWriteSummaryHere());
    m_editor->setFont(t.font(t.text.bodyMedium));
    m_body->setCurrentIndex(m_preview ? 1 : 0);
    if (m_preview) {
        const QString text = m_editor->toPlainText();
        const bool blank = text.trimmed().isEmpty();
        m_document->setVisible(!blank);
        m_previewHint->setVisible(blank);
        m_previewHint->setText(l10n.minutesWriteSummaryHere());
        if (!blank)
            m_document->setMarkdown(text);
    }
    m_save->setLabel(l10n.minutesSave());
    m_save->setLoading(state.isSaving);
    m_save->setEnabled(hasText() && hasChanges() && !state.isSaving);

    if (state.error && state.error != m_shownError) {
        m_shownError = state.error;
        AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                       minuteToast(true));
        m_container.read(meetingMinuteSummaryEditProvider(m_minuteId).notifier()).clearError();
    } else if (!state.error) {
        m_shownError.reset();
    }
    if (state.saved) {
        m_closed = true;
        AppToast::show(l10n.minutesSummarySaved(), minuteToast(false));
        popMinuteSheet(this);
    }
}

QCoro::Task<> showEditSummarySheet(QWidget *context, ProviderContainer &container, QString summary,
                                   QString minuteId)
{
    auto *sheet = new EditSummarySideSheet(container, std::move(minuteId), std::move(summary));
    co_await showMinuteSideSheet(sheet, context, 0.55, sheet->guard());
}

} // namespace tavrin

#include "moc_edit_summary_sheet.cpp"
