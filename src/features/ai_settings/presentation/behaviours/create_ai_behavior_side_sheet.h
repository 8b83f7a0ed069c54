/*
 * Declares the side sheet for creating or editing an AI behaviour, normally opened through show(),
 * which builds the widget and waits until it closes. Whether m_initial is set decides the mode for
 * the sheet's whole life, and with it which widget pointers are filled. The render methods are
 * private and driven by m_binding; the form's values live in the notifier behind form(), not in
 * these members.
 */
#pragma once

#include "core/state/subscription.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AiBehaviorFormUiNotifier;
class CommonSelectDropdown;
class CommonTextField;
class FlowLayout;
class ProviderContainer;

/// Creates an AI behaviour in two steps ("Identity & Personality", then
/// "AI Brain") beside an explanatory panel, or edits one on a single page
/// with its deactivation. A refused save keeps everything entered.
class CreateAiBehaviorSideSheet final : public QWidget {
    Q_OBJECT
public:
    CreateAiBehaviorSideSheet(ProviderContainer &container,
                              std::optional<CompanyAiBehavior> initial, QWidget *parent = nullptr);
    ~CreateAiBehaviorSideSheet() override;

    /// From the right: 800 wide on a desktop-size window, the window's width
    /// otherwise. Completes when it closes.
    [[nodiscard]] static QCoro::Task<> show(QWidget *context, ProviderContainer &container,
                                            std::optional<CompanyAiBehavior> initial);

    [[nodiscard]] AiBehaviorFormUiNotifier &form() const;
    [[nodiscard]] QLineEdit *nameEdit() const;

private:
    void render();
    void renderIdentity();
    void renderBrain();
    void renderInfo();
    void renderFooter();
    void seedOnce();
    QCoro::Task<> submit();
    QCoro::Task<> deactivate();
    void close();
    [[nodiscard]] QString key() const;

    ProviderContainer &m_container;
    // The record as it was passed in. It is not updated by edits; its id is the key for the form
    // and detail providers.
    std::optional<CompanyAiBehavior> m_initial;
    bool m_wide = true;
    bool m_seeded = false;
    // The error recorded by the last render, compared so that one failure gives one toast.
    std::optional<QString> m_shownError;
    QLabel *m_title = nullptr;
    QWidget *m_stepper = nullptr;
    QLabel *m_stepOne = nullptr;
    QLabel *m_stepTwo = nullptr;
    // Null when editing, which the render methods use to tell the modes apart. The m_edit pointers
    // are the reverse: null when creating.
    QStackedWidget *m_pages = nullptr;
    QWidget *m_identity = nullptr;
    QWidget *m_brain = nullptr;
    QWidget *m_info = nullptr;
    QVBoxLayout *m_infoColumn = nullptr;
    QWidget *m_editStatus = nullptr;
    QVBoxLayout *m_editStatusColumn = nullptr;
    QWidget *m_editContent = nullptr;
    CommonTextField *m_name = nullptr;
    CommonTextField *m_instructions = nullptr;
    QPlainTextEdit *m_instructionsEdit = nullptr;
    FlowLayout *m_tones = nullptr;
    FlowLayout *m_styles = nullptr;
    CommonSelectDropdown *m_usage = nullptr;
    QLabel *m_labels[5] = {};
    FlowLayout *m_providers = nullptr;
    QVBoxLayout *m_models = nullptr;
    QWidget *m_footer = nullptr;
    Subscription m_keepForm;
    Subscription m_keepSubmit;
    Subscription m_keepQuotas;
    Subscription m_keepOptions;
    Subscription m_keepChoices;
    Subscription m_keepDetail;
    Subscription m_keepModels;
    // The provider that m_keepModels is subscribed to, empty when there is none. Both must change
    // together.
    std::optional<QString> m_modelsFor;
    // Declared last, so it is destroyed first and stops triggering render() before the members
    // above it go.
    ViewBinding m_binding;
};

} // namespace tavrin
