#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;

/// The profile form: the name, which is what the service takes, and, in the
/// full form, the e-mail, phone and role shown read-only (the service keeps
/// them). "Save" is offered only after a change; a blank name is refused
/// before anything is sent; a failed save keeps what was typed.
class ProfileNameEditor final : public QWidget {
    Q_OBJECT
public:
    enum class Form : quint8 { nameOnly, full };

    struct Fields {
        QString name;
        QString email;
        QString phone;
        QString role;
    };

    ProfileNameEditor(ProviderContainer &container, Form form, Fields fields,
                      QWidget *parent = nullptr);
    ~ProfileNameEditor() override;

    [[nodiscard]] bool hasChanges() const;

private:
    [[nodiscard]] QCoro::Task<> save();
    void refreshSave();

    ProviderContainer &m_container;
    Fields m_fields;
    CommonTextField *m_name;
    CommonButton *m_save;
    Subscription m_sub;
    ViewBinding m_texts;
};

/// The name editor at the right of the window.
void showEditNameSideSheet(ProviderContainer &container, QWidget *context, QString name);
/// The full profile form at the right of the window (420 wide on a desktop).
void showProfileEditForm(ProviderContainer &container, QWidget *context);

} // namespace tavrin
