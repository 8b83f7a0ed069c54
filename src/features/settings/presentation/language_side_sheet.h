#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class ChoiceCard;
class CommonButton;
class ProviderContainer;

/// "Language": English or Burmese, saved on the account first and then
/// applied to every open window. A save the service took is finished even
/// when the sheet closes meanwhile.
class LanguageSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSideSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~LanguageSideSheet() override;

private:
    [[nodiscard]] QCoro::Task<> onUpdate();

    ProviderContainer &m_container;
    ChoiceCard *m_cards[2];
    CommonButton *m_update;
    Subscription m_sub;
    ViewBinding m_texts;
};

void showLanguageSideSheet(ProviderContainer &container, QWidget *context);

} // namespace tavrin
