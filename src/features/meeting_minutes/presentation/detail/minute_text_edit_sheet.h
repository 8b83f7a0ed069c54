#pragma once

#include "features/meeting_minutes/domain/minute_text_edit_notifier.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrin {

class AppLocalizations;
class CommonButton;
class ComposerCloseGuard;
class ProviderContainer;
class TemplateDocumentView;

/// A minute's text edited by hand in a right side sheet and saved on the
/// service: a title with the close cross, optionally an Edit/Preview toggle
/// over a rendered preview, the editor, and "Save". Every way out goes
/// through the close guard, which asks before changes are lost and never
/// closes while saving; a failed save keeps the sheet open with its text.
class MinuteTextEditSheet : public QWidget {
    Q_OBJECT
public:
    /// What differs between the summary's and the transcript's sheet.
    struct Kind {
        /// Object names: name, name + "Editor", "Save", "Close", "Title", ...
        QString name;
        bool withPreview = false;
        std::function<QString(const AppLocalizations &)> title;
        std::function<QString(const AppLocalizations &)> hint;
        std::function<QString(const AppLocalizations &)> savedToast;
        std::function<MinuteTextEditState(ProviderContainer &)> state;
        std::function<MinuteTextEditNotifier &(ProviderContainer &)> notifier;
        /// Saves the trimmed text.
        std::function<QCoro::Task<>(ProviderContainer &, QString)> save;
        /// Binds the sheet to its notifier's state (and the theme and language).
        std::function<ViewBinding(QWidget *, ProviderContainer &, std::function<void()>)> bind;
    };

    ~MinuteTextEditSheet() override;

    /// The size the sheet was opened at: the route lays it out by its hint.
    [[nodiscard]] QSize sizeHint() const override
    {
        return minimumSize().expandedTo(QWidget::sizeHint());
    }

    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] CommonButton *saveButton() const { return m_save; }
    [[nodiscard]] ComposerCloseGuard *guard() const { return m_guard; }
    [[nodiscard]] bool isPreviewing() const { return m_preview; }
    /// Only on a sheet with a preview.
    void setPreviewing(bool preview);
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool hasText() const;

protected:
    MinuteTextEditSheet(ProviderContainer &container, Kind kind, QString baseline, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QCoro::Task<> save();

    ProviderContainer &m_container;
    Kind m_kind;
    QString m_baseline;
    QLabel *m_title;
    CommonButton *m_editMode = nullptr;
    CommonButton *m_previewMode = nullptr;
    QStackedWidget *m_body;
    QPlainTextEdit *m_editor;
    TemplateDocumentView *m_document = nullptr;
    QLabel *m_previewHint = nullptr;
    CommonButton *m_save;
    ComposerCloseGuard *m_guard;
    bool m_preview = false;
    bool m_closed = false;
    std::optional<QString> m_shownError;
    ViewBinding m_binding;
};

/// Opens `sheet` on the right, 55 % of a desktop window wide (else the
/// window's width), behind its guard; completes when it closes.
QCoro::Task<> showMinuteTextEditSheet(MinuteTextEditSheet *sheet, QWidget *context);

} // namespace tavrin
