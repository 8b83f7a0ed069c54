#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class ChoiceCard;
class CommonButton;
class ProviderContainer;

/// "Interface Setup": light, dark or the system's theme. A choice previews at
/// once on the whole application; "Update" saves it; closing the sheet
/// without a save returns to the saved theme.
class InterfaceSetupSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit InterfaceSetupSideSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~InterfaceSetupSideSheet() override;

private:
    [[nodiscard]] QCoro::Task<> onUpdate();

    ProviderContainer &m_container;
    ChoiceCard *m_cards[3];
    CommonButton *m_update;
    Subscription m_sub;
    ViewBinding m_texts;
};

/// Opens the sheet at the right of `context`'s window.
void showInterfaceSetupSideSheet(ProviderContainer &container, QWidget *context);

} // namespace tavrin
