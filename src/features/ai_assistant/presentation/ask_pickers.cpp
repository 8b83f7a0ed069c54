/*
 * Two flat buttons that each open a popup menu and write the choice into provider state. Neither
 * keeps the choice itself: a menu entry sets a provider, the binding made in the constructor
 * watches that provider together with the list of offers, and render() rebuilds the label and
 * enabled state from both. Each menu is built afresh on a click from the same providers, so its
 * check marks follow the stored state. State is keyed by slug for scan areas and by provider key
 * for models.
 */
#include "features/ai_assistant/presentation/ask_pickers.h"

#include "core/state/provider_container.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "l10n/app_localizations.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

AskScanTypePicker::AskScanTypePicker(ProviderContainer &container, QString slug, QWidget *parent)
    : QPushButton(parent)
    , m_container(container)
    , m_slug(std::move(slug))
{
    setObjectName(u"askScanTypePicker"_s);
    setFlat(true);
    connect(this, &QPushButton::clicked, this, &AskScanTypePicker::openMenu);
    // Bound last, because render() needs m_slug. The key comes from the member, since the
    // constructor argument has already been moved from.
    m_binding = bindView(
        this, m_container, [this] { render(); }, askScanTypesProvider,
        askScanTypeSelectionProvider(m_slug));
}

AskScanTypePicker::~AskScanTypePicker() = default;

void AskScanTypePicker::render()
{
    const QStringList chosen = m_container.read(askScanTypeSelectionProvider(m_slug));
    const AsyncValue<QList<AskScanType>> &types = m_container.read(askScanTypesProvider);
    QStringList labels;
    // value() is null while there is no list to show. The outer loop runs over the chosen values,
    // so labels keep the order of choice: chosen {b, a} reads "B, A" even if a is offered first. A
    // chosen value no longer offered adds no label, and if none is left the button shows the "all"
    // text.
    if (const QList<AskScanType> *offered = types.value()) {
        for (const QString &value : chosen) {
            for (const AskScanType &type : *offered)
                if (type.value == value)
                    labels.append(type.label);
        }
    }
    setText(labels.isEmpty() ? AppLocalizations::of(this).askScanAll() : labels.join(u", "_s));
    setEnabled(types.value() && !types.value()->isEmpty());
}

void AskScanTypePicker::toggle(const QString &value)
{
    // Works out the new selection from the stored one and writes it back through the notifier. The
    // label is not touched here; it follows through the binding.
    auto &selection = m_container.read(askScanTypeSelectionProvider(m_slug).notifier());
    selection.setState(
        toggledScanTypes(m_container.read(askScanTypeSelectionProvider(m_slug)), value));
}

void AskScanTypePicker::openMenu()
{
    const AsyncValue<QList<AskScanType>> &types = m_container.read(askScanTypesProvider);
    if (!types.value())
        return;
    const QStringList chosen = m_container.read(askScanTypeSelectionProvider(m_slug));
    auto *menu = new QMenu(this);
    menu->setObjectName(u"askScanTypeMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const AskScanType &type : *types.value()) {
        QAction *entry = menu->addAction(type.label);
        entry->setCheckable(true);
        // "All" is stored as an empty selection, so its entry is checked exactly when nothing else
        // is chosen.
        entry->setChecked(type.isAll() ? chosen.isEmpty() : chosen.contains(type.value));
        // popup() returns at once and the entry fires later, so the handler holds its own copy of
        // the value and not a reference into the provider's list.
        const QString value = type.value;
        connect(entry, &QAction::triggered, this, [this, value] { toggle(value); });
    }
    menu->popup(mapToGlobal(QPoint(0, height())));
}

LlmModelPicker::LlmModelPicker(ProviderContainer &container, QString providerKey, QWidget *parent)
    : QPushButton(parent)
    , m_container(container)
    , m_providerKey(std::move(providerKey))
{
    setObjectName(u"askModelPicker"_s);
    setFlat(true);
    connect(this, &QPushButton::clicked, this, &LlmModelPicker::openMenu);
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiBehaviorModelsProvider(m_providerKey),
        selectedLlmModelProvider(m_providerKey));
}

LlmModelPicker::~LlmModelPicker() = default;

// render() and openMenu() both go through this, so the label and the checked entry agree on the
// default. With models {x, y} and no pick it gives x; after picking y it gives y. The result is
// empty when nothing is picked and the list is absent or empty.
std::optional<QString> LlmModelPicker::effectiveModel(ProviderContainer &container,
                                                      const QString &providerKey)
{
    if (const std::optional<QString> picked = container.read(selectedLlmModelProvider(providerKey)))
        return picked;
    const AsyncValue<QStringList> &models = container.read(aiBehaviorModelsProvider(providerKey));
    if (!models.value() || models.value()->isEmpty())
        return std::nullopt;
    return models.value()->first();
}

void LlmModelPicker::pick(const QString &model)
{
    m_container.read(selectedLlmModelProvider(m_providerKey).notifier()).setState(model);
}

void LlmModelPicker::render()
{
    const std::optional<QString> model = effectiveModel(m_container, m_providerKey);
    setText(model ? *model + u"  \u25BE"_s : AppLocalizations::of(this).askModel());
    const AsyncValue<QStringList> &models =
        m_container.read(aiBehaviorModelsProvider(m_providerKey));
    setEnabled(models.value() && !models.value()->isEmpty());
}

void LlmModelPicker::openMenu()
{
    const AsyncValue<QStringList> &models =
        m_container.read(aiBehaviorModelsProvider(m_providerKey));
    if (!models.value())
        return;
    const std::optional<QString> current = effectiveModel(m_container, m_providerKey);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"askModelPickerMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &model : *models.value()) {
        QAction *entry = menu->addAction(model);
        entry->setCheckable(true);
        // Comparing with an empty optional gives false, so no entry is checked when there is no
        // effective model.
        entry->setChecked(model == current);
        connect(entry, &QAction::triggered, this, [this, model] { pick(model); });
    }
    menu->popup(mapToGlobal(QPoint(0, height())));
}

} // namespace tavrin::ai_assistant

#include "moc_ask_pickers.cpp"
