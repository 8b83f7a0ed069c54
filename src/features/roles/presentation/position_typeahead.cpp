/*
 * Lets the user pick a role option by typing part of its name, and keeps the field's text and the
 * pick in step. A query goes through positionSuggestions(), which waits for roleOptionsProvider
 * and filters its list, and positionRow() draws each match. The pick lives in m_selectedName, and
 * whatever changes it also calls updateClear(), so the clear button is there just while a name is
 * held. The order of steps matters: m_selectedName has to change before the field's text does,
 * because onTextChanged() compares the two.
 */
#include "features/roles/presentation/position_typeahead.h"

#include "core/state/provider_container.h"
#include "features/roles/domain/role_providers.h"
#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/fields/common_text_field.h"
#include "shared/menus/menu_colors.h"
#include "shared/menus/system_role_type.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/common_type_ahead.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The query is taken by value because a coroutine keeps its own copy of such a parameter across
// co_await, where a reference could dangle. The container is held only as a pointer and must
// outlive the wait.
QCoro::Task<Result<CommonTypeAhead::Suggestions>> positionSuggestions(ProviderContainer *container,
                                                                      QString query)
{
    auto settled = container->future(roleOptionsProvider);
    Result<QList<RoleOption>> all = co_await std::move(settled);
    // A failed load is handed on as a failure, so it stays distinct from a query that matches
    // nothing, which is a success with an empty list.
    if (const Failure *failure = all.failure())
        co_return *failure;
    // Each item boxes a whole RoleOption. positionRow() and onSelected unbox that same type; any
    // other type in the list would give them a default-made option.
    QList<QVariant> items;
    for (const RoleOption &option : PositionTypeahead::matching(*all.data(), query))
        items.append(QVariant::fromValue(option));
    co_return Result<CommonTypeAhead::Suggestions>::success(std::move(items));
}

// The row is returned without a parent, so the receiver has to take it over. Its labels and layout
// go with it.
QWidget *positionRow(const QVariant &item)
{
    const RoleOption option = item.value<RoleOption>();
    const AppTheme &t = theme();
    auto *row = new QWidget;
    row->setObjectName(u"positionRow"_s);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(SpacingTokens::symmetric(t.spacing.md, t.spacing.sm));
    column->setSpacing(t.spacing.xxs);
    QLabel *name = kitLabel(option.name, theme().text.caption.withWeight(QFont::Medium),
                            t.scheme.onSurface, row);
    name->setObjectName(u"positionRowName"_s);
    QLabel *type =
        kitLabel(PositionTypeahead::systemTypeLine(option.systemType),
                 theme().text.labelSmall.withWeight(QFont::Normal), t.scheme.onSurfaceVariant, row);
    type->setObjectName(u"positionRowType"_s);
    column->addWidget(name);
    column->addWidget(type);
    return row;
}

} // namespace

// The match is on any part of the name, so "man" finds both "Manager" and "Salesman". An empty
// query is contained in every name and returns the full list.
QList<RoleOption> PositionTypeahead::matching(const QList<RoleOption> &options,
                                              const QString &query)
{
    const QString q = query.toLower();
    QList<RoleOption> out;
    for (const RoleOption &option : options) {
        if (option.name.toLower().contains(q))
            out.append(option);
    }
    return out;
}

QString PositionTypeahead::systemTypeLine(const std::optional<QString> &systemType)
{
    const std::optional<SystemRoleType> type = SystemRoleType::fromKey(systemType);
    return type ? type->name : u"-"_s;
}

PositionTypeahead::PositionTypeahead(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
{
    setObjectName(u"positionTypeahead"_s);
    // A prefilled name becomes a pick without onSelected being called. An empty one leaves
    // m_selectedName unset, so the field starts without a clear button.
    if (!m_options.initialText.isEmpty())
        m_selectedName = m_options.initialText;
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    CommonTypeAhead::Options o;
    o.initialText = m_options.initialText;
    if (m_options.showLabel)
        o.label = l10n.rolesPositionLabel();
    o.hint = l10n.rolesPositionHint();
    o.borderColor = menuAccentOutlineColor(theme());
    o.fieldHeight = m_options.height;
    o.listMaxHeight = kListMaxHeight;
    o.itemBuilder = &positionRow;
    // The suggestions lambda captures the container rather than this, so a query still waiting
    // touches nothing of the widget.
    ProviderContainer *c = &m_container;
    o.suggestions = [c](QString query) { return positionSuggestions(c, std::move(query)); };
    o.onSelected = [this](const QVariant &item) {
        const RoleOption option = item.value<RoleOption>();
        // The name is stored before the text is set. With "Cook" held and "Chef" picked, setting
        // the text first could make onTextChanged() compare "Chef" with "Cook", drop the pick and
        // call onCleared.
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
    // The binding comes after m_typeAhead is created, since its lambda uses that pointer. The
    // title label is looked up and may be absent, as a label is only given with showLabel.
    bindKitTexts(this, [this](const AppLocalizations &texts) {
        m_typeAhead->field()->setHintText(texts.rolesPositionHint());
        if (auto *title = m_typeAhead->field()->findChild<QLabel *>(u"fieldTitle"_s))
            title->setText(texts.rolesPositionLabel());
    });
    connect(m_typeAhead, &CommonTypeAhead::textChanged, this, &PositionTypeahead::onTextChanged);
    // Watching keeps the fetched options while the field is shown.
    m_keepOptions =
        m_container.listen(roleOptionsProvider, [](const AsyncValue<QList<RoleOption>> &) {});
    updateClear();
}

PositionTypeahead::~PositionTypeahead() = default;

QString PositionTypeahead::text() const
{
    return m_typeAhead->text();
}

// The comparison is exact: with "Cook" picked, "cook" or "Cook " drops the pick, and typing "Cook"
// again does not bring it back. Without a pick, edits return at once, so onCleared is called once
// for a lost pick and not for each key.
void PositionTypeahead::onTextChanged(const QString &text)
{
    if (!m_selectedName || text == *m_selectedName)
        return;
    // The field no longer shows the pick: the caller must not keep it either.
    m_selectedName.reset();
    updateClear();
    if (m_options.onCleared)
        m_options.onCleared();
}

void PositionTypeahead::clearPick()
{
    // Resetting first makes onTextChanged() return early when the text is emptied. Otherwise
    // onCleared could be called there and again below.
    m_selectedName.reset();
    m_typeAhead->setText(QString());
    // The clear button is still handling its click: rebuild the suffix after.
    QTimer::singleShot(0, this, [this] { updateClear(); });
    if (m_options.onCleared)
        m_options.onCleared();
}

// An empty function takes the clear action away. The state is read at the time of the call, so the
// delayed call from clearPick() still shows the button if a new pick was made in between.
void PositionTypeahead::updateClear()
{
    if (m_selectedName)
        m_typeAhead->setOnClear([this] { clearPick(); });
    else
        m_typeAhead->setOnClear({});
}

} // namespace tavrin

#include "moc_position_typeahead.cpp"
