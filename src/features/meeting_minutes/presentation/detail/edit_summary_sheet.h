#pragma once

#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrin {

class CommonButton;
class ComposerCloseGuard;
class ProviderContainer;
class TemplateDocumentView;

/// Edits a minute's AI summary by hand, with a rendered preview, and saves
/// it on the service. Every way out goes through the close guard, which asks
/// before changes are lost and never closes while saving.
class EditSummarySideSheet final : public QWidget {
    Q_OBJECT
public:
    EditSummarySideSheet(ProviderContainer &container, QString minuteId, QString aiSummary,
                         QWidget *parent = nullptr);
    ~EditSummarySideSheet() override;

    /// The size the sheet was opened at: the route lays it out by its hint.
    [[nodiscard]] QSize sizeHint() const override
    {
        return minimumSize().expandedTo(QWidget::sizeHint());
    }

    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] CommonButton *saveButton() const { return m_save; }
    [[nodiscard]] ComposerCloseGuard *guard() const { return m_guard; }
    [[nodiscard]] bool isPreviewing() const { return m_preview; }
    void setPreviewing(bool preview);
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool hasText() const;

private:
    void render();
    QCoro::Task<> save();

    ProviderContainer &m_container;
    QString m_minuteId;
    QString m_baseline;
    QLabel *m_title;
    CommonButton *m_close;
    CommonButton *m_editMode;
    CommonButton *m_previewMode;
    QStackedWidget *m_body;
    QPlainTextEdit *m_editor;
    TemplateDocumentView *m_document;
    QLabel *m_previewHint;
    CommonButton *m_save;
    ComposerCloseGuard *m_guard;
    bool m_preview = false;
    bool m_closed = false;
    std::optional<QString> m_shownError;
    ViewBinding m_binding;
};

/// Opens the sheet on the right, 55 % of a desktop window wide.
QCoro::Task<> showEditSummarySheet(QWidget *context, ProviderContainer &container, QString summary,
                                   QString minuteId);

} // namespace tavrin
