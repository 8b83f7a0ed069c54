/*
 * Fits the generic type-ahead field to the list of AI behaviours. The constructor wires it:
 * suggestions wait for the provider's list and filter it by name, a chosen row sets m_selectedName
 * and the text, and later text changes are checked against that name. m_selectedName is the whole
 * state of the choice, and updateClear must follow a change of it so that the clear button agrees.
 */
#include "shared/typeahead/ai_behavior_type_ahead.h"

#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/menu_colors.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/common_type_ahead.h"

#include <QJsonValue>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// A numeric id such as 7 also comes out empty, as toString does not convert numbers.
AiBehaviorOption AiBehaviorOption::fromJson(const QJsonObject &json)
{
    return {json.value(u"id"_s).toString(), json.value(u"name"_s).toString()};
}

QList<AiBehaviorOption> AiBehaviorTypeAhead::matching(const QList<AiBehaviorOption> &options,
                                                      const QString &query)
{
    // Not trimmed: spaces around the query must match too.
    const QString q = query.toLower();
    QList<AiBehaviorOption> out;
    for (const AiBehaviorOption &o : options) {
        // An empty query is contained in every name, so it returns the whole list. The query "
        // sales" finds "Team Sales" but not "Sales".
        if (o.name.toLower().contains(q))
            out.append(o);
    }
    return out;
}

AiBehaviorTypeAhead::AiBehaviorTypeAhead(ProviderContainer &container, Options options,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
{
    setObjectName(u"aiBehaviorTypeAhead"_s);
    // A non-empty initial name counts as a standing choice, although onSelected is not called for
    // it.
    if (!m_options.initialText.isEmpty())
        m_selectedName = m_options.initialText;
    const AppTheme &t = theme();
    CommonTypeAhead::Options o;
    o.initialText = m_options.initialText;
    o.label = AppLocalizations::of(parent).pickersChooseAiBehavior();
    o.borderColor = menuAccentOutlineColor(t);
    o.itemBuilder = [](const QVariant &item) -> QWidget * {
        QLabel *title = kitLabel(item.value<AiBehaviorOption>().name, theme().text.bodyMedium,
                                 theme().scheme.onSurface);
        title->setObjectName(u"aiBehaviorRow"_s);
        title->setContentsMargins(SpacingTokens::symmetric(theme().spacing.lg, theme().spacing.md));
        return title;
    };
    ProviderContainer *c = &m_container;
    // Only the container pointer is captured and a static coroutine does the waiting, so the field
    // may go during the fetch; the container has to outlive it.
    o.suggestions = [c](QString query) { return aiBehaviorSuggestions(c, std::move(query)); };
    o.onSelected = [this](const QVariant &item) {
        const AiBehaviorOption option = item.value<AiBehaviorOption>();
        // Set before the text, so that the text change finds the name equal and keeps the choice.
        m_selectedName = option.name;
        m_typeAhead->setText(option.name);
        updateClear();
        if (m_options.onSelected)
            m_options.onSelected(option.id);
    };
    m_typeAhead = new CommonTypeAhead(std::move(o), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(m_typeAhead);
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        if (auto *title = m_typeAhead->field()->findChild<QLabel *>(u"fieldTitle"_s))
            title->setText(l10n.pickersChooseAiBehavior());
    });
    connect(m_typeAhead, &CommonTypeAhead::textChanged, this, &AiBehaviorTypeAhead::onTextChanged);
    // Watching keeps the fetched list while the field is shown.
    m_keepOptions = m_container.listen(aiBehaviorOptionsProvider,
                                       [](const AsyncValue<QList<AiBehaviorOption>> &) {});
    updateClear();
}

AiBehaviorTypeAhead::~AiBehaviorTypeAhead() = default;

QCoro::Task<Result<CommonTypeAhead::Suggestions>>
AiBehaviorTypeAhead::aiBehaviorSuggestions(ProviderContainer *container, QString query)
{
    // Nothing of the field is touched after the wait: it may be gone.
    Result<QList<AiBehaviorOption>> all = co_await container->future(aiBehaviorOptionsProvider);
    // A failed fetch is passed on as it is, and the list shows it as its error state; finding no
    // match is a success with an empty list.
    if (const Failure *failure = all.failure())
        co_return *failure;
    QList<QVariant> items;
    for (const AiBehaviorOption &option : matching(*all.data(), query))
        items.append(QVariant::fromValue(option));
    co_return Result<CommonTypeAhead::Suggestions>::success(std::move(items));
}

QString AiBehaviorTypeAhead::text() const
{
    return m_typeAhead->text();
}

void AiBehaviorTypeAhead::setText(const QString &text)
{
    m_typeAhead->setText(text);
}

void AiBehaviorTypeAhead::onTextChanged(const QString &text)
{
    // With "Support" chosen, typing "Support x" drops the choice, and typing back to "Support"
    // does not restore it. Neither callback is called for the drop.
    if (m_selectedName && text != *m_selectedName) {
        m_selectedName.reset();
        updateClear();
    }
}

void AiBehaviorTypeAhead::updateClear()
{
    // An empty function takes the button away. The button itself changes neither text nor choice;
    // that is left to onCleared.
    if (m_selectedName && m_options.onCleared)
        m_typeAhead->setOnClear(m_options.onCleared);
    else
        m_typeAhead->setOnClear({});
}

} // namespace tavrin

#include "moc_ai_behavior_type_ahead.cpp"
