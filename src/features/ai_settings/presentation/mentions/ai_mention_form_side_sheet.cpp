/*
 * Builds the keyword form and runs its save. The words being edited live in m_keys; addKey() and
 * removeKey() change that list, rebuild the chips and call render(), which works out again which
 * buttons are enabled. submit() locks the form through m_submitting, awaits the save, then either
 * reports the failure and unlocks or pops the sheet. Whether the form creates or updates depends
 * only on m_initial, which keeps the starting values while the user types.
 */
#include "features/ai_settings/presentation/mentions/ai_mention_form_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_mention_list_notifier.h"
#include "features/ai_settings/domain/ai_mention_repository.h"
#include "features/ai_settings/presentation/mentions/ai_mention_metrics.h"
#include "features/ai_settings/presentation/mentions/ai_mention_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// The words are read from m_initial, not from the parameter, which has been moved from by then.
// This relies on m_initial being declared before m_keys in the class, since members are
// initialised in declaration order.
AiMentionFormSideSheet::AiMentionFormSideSheet(ProviderContainer &container,
                                               std::optional<AiMention> initial, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_initial(std::move(initial))
    , m_keys(m_initial ? m_initial->relatedWords : QStringList())
{
    setObjectName(u"aiMentionFormSheet"_s);
    const AppTheme &t = theme();
    const AiMentionMetrics m = aiMentionMetrics(t);
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
    column->setSpacing(t.spacing.md);
    column->addWidget(ai_mention_view::titleRow(&m_title, this));

    m_nameLabel = ai_mention_view::label(QString(), t.text.titleSmall, this);
    column->addWidget(m_nameLabel);
    CommonTextField::Options name;
    name.hintText = l10n.aiMentionName();
    name.initialValue = m_initial ? m_initial->name : QString();
    name.fixedHeight = m.fieldHeight;
    m_name = new CommonTextField(name, this);
    m_name->setObjectName(u"aiMentionNameField"_s);
    // render() uses the add and save buttons, which are created further down, so nothing may
    // change this text before the constructor is done.
    connect(m_name, &CommonTextField::textChanged, this, [this] { render(); });
    column->addWidget(m_name);

    auto *keyRow = new QHBoxLayout;
    keyRow->setSpacing(t.spacing.sm);
    CommonTextField::Options key;
    key.hintText = l10n.aiMentionAddKeyword();
    key.fixedHeight = m.fieldHeight;
    m_key = new CommonTextField(key, this);
    m_key->setObjectName(u"aiMentionKeyField"_s);
    connect(m_key, &CommonTextField::textChanged, this, [this] { render(); });
    connect(m_key, &CommonTextField::submitted, this, [this] { addKey(); });
    keyRow->addWidget(m_key, 1);
    m_add =
        CommonButton::square(u"assets/svgs/plus_icon.svg"_s, syncAction([this] { addKey(); }),
                             m.addButton, std::nullopt, false, l10n.aiMentionAddKeyword(), this);
    m_add->setObjectName(u"aiMentionAddKey"_s);
    keyRow->addWidget(m_add);
    column->addLayout(keyRow);
    // A layout of its own keeps the place of the chips, between the key row and the stretch, each
    // time renderChips() swaps them.
    m_chipSlot = new QVBoxLayout;
    m_chipSlot->setContentsMargins(QMargins());
    column->addLayout(m_chipSlot);
    column->addStretch(1);

    // submit() is a coroutine, so its task goes to the button as it is; the plain addKey() above
    // is wrapped in syncAction().
    m_save = new CommonButton(
        {}, [this] { return submit(); }, this);
    m_save->setObjectName(u"aiMentionSave"_s);
    column->addWidget(m_save);
    renderChips();
    m_binding = bindView(this, [this] { render(); });
}

AiMentionFormSideSheet::~AiMentionFormSideSheet() = default;

bool AiMentionFormSideSheet::canSubmit() const
{
    // While a save runs this is false whatever the fields hold, which both disables the button and
    // stops a second submit().
    return !m_submitting && canSubmitMentionForm(m_initial, m_name->text(), m_keys);
}

void AiMentionFormSideSheet::addKey()
{
    // The new list is worked out first but stored only after the blank check, so a field holding
    // nothing but spaces leaves both m_keys and the field as they were.
    const QStringList next = addMentionKey(m_keys, m_key->text());
    // A key already listed only empties the field; an empty one does nothing.
    if (m_key->text().trimmed().isEmpty())
        return;
    m_keys = next;
    m_key->setText(QString());
    renderChips();
    render();
}

void AiMentionFormSideSheet::removeKey(int index)
{
    // Removals arrive queued, so an index may be out of date: with two words, a second tap queued
    // for index 1 finds a size of 1 and is dropped.
    if (index < 0 || index >= m_keys.size())
        return;
    m_keys.removeAt(index);
    renderChips();
    render();
}

void AiMentionFormSideSheet::renderChips()
{
    if (m_chips) {
        // deleteLater() leaves the old box alive until the event loop runs again; without hiding
        // it, old and new chips could show together.
        m_chips->hide();
        m_chips->deleteLater();
    }
    QPointer<AiMentionFormSideSheet> self(this);
    // Each chip carries its position in m_keys at the time of building, so the chips must be
    // rebuilt whenever the list changes.
    m_chips = ai_mention_view::chipFlow(
        m_keys,
        [self](int index) {
            // The chip that was tapped goes with the rebuild: removed on the next turn.
            QMetaObject::invokeMethod(
                self,
                [self, index] {
                    if (self)
                        self->removeKey(index);
                },
                Qt::QueuedConnection);
        },
        this);
    m_chipSlot->addWidget(m_chips);
}

void AiMentionFormSideSheet::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_title->setText(m_initial ? l10n.aiMentionEditTitle() : l10n.aiMentionCreateTitle());
    m_nameLabel->setText(l10n.aiMentionName());
    m_save->setLabel(m_initial ? l10n.aiMentionUpdate() : l10n.aiMentionCreate());
    // The same test as in addKey(), so the plus is enabled just when a tap on it would do
    // something.
    m_add->setEnabled(!m_key->text().trimmed().isEmpty());
    m_save->setEnabled(canSubmit());
    update();
}

void AiMentionFormSideSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

QCoro::Task<> AiMentionFormSideSheet::submit()
{
    if (!canSubmit())
        co_return;
    // The user may close the sheet while the save is under way. This pointer lives in the
    // coroutine frame and tells afterwards whether the members may still be touched.
    const QPointer<AiMentionFormSideSheet> formAlive(this);
    m_submitting = true;
    render();
    // The reload may run after the form is gone, so its lambda captures the container and not
    // `this`. The container has to outlive the save.
    ProviderContainer *container = &m_container;
    std::shared_ptr<AiMentionRepository> repository = container->read(aiMentionRepositoryProvider);
    // The list reloads before the sheet closes, so that it shows the save.
    std::function<QCoro::Task<>()> refreshList = [container]() -> QCoro::Task<> {
        return container->read(aiMentionListProvider.notifier()).refresh();
    };
    // The inputs are read from the form here, before the coroutine suspends. The id is what tells
    // an update from a create, and a name typed as " Acme " is passed on as "Acme".
    auto saving = submitMentionForm(
        std::move(repository), m_initial ? std::optional<QString>(m_initial->id) : std::nullopt,
        m_name->text().trimmed(), m_keys, std::move(refreshList));
    // If the form has gone by the time this resumes, the result is dropped, a failure included: no
    // toast and no pop.
    const Result<AiMention> saved = co_await std::move(saving);
    if (!formAlive)
        co_return;
    // Unlocked before render() below, which would otherwise find canSubmit() false and leave the
    // button disabled after a failure.
    m_submitting = false;
    if (const Failure *failure = saved.failure()) {
        AppToast::Options toast;
        toast.isError = true;
        AppToast::show(failure->message, toast);
        render();
        co_return;
    }
    // The route is looked up from this sheet, so the pop names the form's own route.
    if (Navigator *navigator = Navigator::of(this))
        navigator->popRoute(navigator->routeOf(this));
}

} // namespace tavrin

#include "moc_ai_mention_form_side_sheet.cpp"
