#pragma once

#include "shared/states/view_binding.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {
class ProviderContainer;
}

namespace tavrin::ai_assistant {

/// Beside the built-in composer: the scan areas a question is narrowed to.
/// A tap opens the areas the service offers; each choice comes or goes in
/// the order chosen, "all" clears them. The label names the choice.
class AskScanTypePicker final : public QPushButton {
    Q_OBJECT
public:
    AskScanTypePicker(ProviderContainer &container, QString slug, QWidget *parent = nullptr);
    ~AskScanTypePicker() override;

    /// Taps the area `value`, as its menu entry does.
    void toggle(const QString &value);

private:
    void render();
    void openMenu();

    ProviderContainer &m_container;
    QString m_slug;
    ViewBinding m_binding;
};

/// Beside a provider's composer while members use their own keys: the
/// provider's models as the service lists them; the pick is kept per
/// provider for the session.
class LlmModelPicker final : public QPushButton {
    Q_OBJECT
public:
    LlmModelPicker(ProviderContainer &container, QString providerKey, QWidget *parent = nullptr);
    ~LlmModelPicker() override;

    /// The model a question sends: the one picked, else the first listed.
    [[nodiscard]] static std::optional<QString> effectiveModel(ProviderContainer &container,
                                                               const QString &providerKey);
    void pick(const QString &model);

private:
    void render();
    void openMenu();

    ProviderContainer &m_container;
    QString m_providerKey;
    ViewBinding m_binding;
};

} // namespace tavrin::ai_assistant
