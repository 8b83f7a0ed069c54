#pragma once

#include "features/conversations/presentation/conversation_search.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class CommonTextField;
class ProviderContainer;

/// The form that names a new group and sets its two options, then hands them
/// to the opener's create operation and closes once it has run. The name is
/// checked trimmed, 2 to 50 characters. On desktop windows the name, the
/// external box and the button are steps of the "create_conversation" tour.
class CreateConversationSideSheet final : public QWidget {
    Q_OBJECT
public:
    CreateConversationSideSheet(ProviderContainer &container,
                                CreateConversationFormNotifier::CreateHandler create, bool desktop,
                                QWidget *parent = nullptr);
    ~CreateConversationSideSheet() override;

    /// A 400-wide right sheet on desktop windows, else a bottom sheet of 55 %
    /// of the window's height; completes when it closes.
    [[nodiscard]] static QCoro::Task<> show(QWidget *context, ProviderContainer &container,
                                            CreateConversationFormNotifier::CreateHandler create);

    static const QString kTourScope;

private:
    void render();
    [[nodiscard]] QCoro::Task<> handleCreate();

    ProviderContainer &m_container;
    CreateConversationFormNotifier::CreateHandler m_create;
    CommonTextField *m_name;
    QWidget *m_nameError;
    CommonCheckBox *m_external;
    CommonCheckBox *m_addOwner;
    CommonButton *m_submit;
    CommonButton *m_close;
    ViewBinding m_binding;
};

} // namespace tavrin
