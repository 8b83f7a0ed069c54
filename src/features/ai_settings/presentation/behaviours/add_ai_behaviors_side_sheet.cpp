/*
 * Lets the user give a company member an AI behaviour, swap it for another or remove it. The
 * field's callbacks record a pending choice in m_selectedId and m_cleared; canSave() compares it
 * with the behaviour in m_member, and render() sets the Save button accordingly. onSave() then
 * sends either a detach or a submit through the notifier of aiBehaviorAssignUsersProvider. Success
 * is taken from the awaited result, while errors come back through the provider's state and are
 * shown by render().
 */
#include "features/ai_settings/presentation/behaviours/add_ai_behaviors_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "features/ai_settings/presentation/behaviours/ai_behaviour_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/ai_behavior_type_ahead.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// currentId() reads m_member, so m_member has to be initialised before m_selectedId. Starting with
// the present behaviour as the selection means that an untouched sheet has nothing to save.
AddAiBehaviorsSideSheet::AddAiBehaviorsSideSheet(ProviderContainer &container, CompanyMember member,
                                                 std::function<void()> onSaved, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_member(std::move(member))
    , m_onSaved(std::move(onSaved))
    , m_selectedId(currentId())
{
    setObjectName(u"addAiBehaviorsSheet"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    // The callback is empty because drawing is left to the binding made at the end; this
    // subscription is simply held in m_state.
    m_state = m_container.listen(aiBehaviorAssignUsersProvider, [](const AiBehaviorCallState &) {});

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    auto *title = ai_behaviour_view::label(u"addAiBehaviorsTitle"_s, t.text.subtitle,
                                           t.colors.primaryText, this);
    title->setText(m_member.gem ? l10n.aiBehUpdateTitle() : l10n.aiBehAddTitle());
    header->addWidget(title, 1);
    auto *close = new ai_behaviour_view::IconAction(
        u"assets/svgs/cross_icon.svg"_s, t.iconSize.md, std::nullopt,
        [this] { ai_behaviour_view::closeRouteOf(this); }, this);
    close->setObjectName(u"addAiBehaviorsClose"_s);
    close->setAccessibleName(l10n.aiBehClose());
    header->addWidget(close);
    outer->addLayout(header);
    outer->addWidget(new CommonDivider(std::nullopt, this));

    auto *card = new QHBoxLayout;
    card->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.lg);
    card->setSpacing(t.spacing.md);
    CommonCachedAvatar::Options avatar;
    avatar.profile = m_member.profile;
    avatar.userName = m_member.name;
    card->addWidget(new CommonCachedAvatar(m_container, avatar, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(t.spacing.xxs);
    auto *name = ai_behaviour_view::label(u"addAiBehaviorsMemberName"_s, t.text.titleSmall,
                                          t.colors.primaryText, this);
    // The label has no final width yet, so the room for the name is reckoned from the sheet's
    // width. With a sheet of 400 and a spacing of 32, names longer than 336 pixels are cut with an
    // ellipsis.
    name->setText(name->fontMetrics().elidedText(
        m_member.name, Qt::ElideRight, aiBehaviourMetrics().narrowSheetWidth - 2 * t.spacing.xxl));
    texts->addWidget(name);
    // A role that is missing or has an empty name gets no label, so no blank line is left under
    // the member's name.
    if (m_member.role && !m_member.role->name.isEmpty()) {
        auto *role = ai_behaviour_view::label(u"addAiBehaviorsMemberRole"_s, t.text.bodySmall,
                                              t.hintColor, this);
        role->setText(m_member.role->name);
        texts->addWidget(role);
    }
    card->addLayout(texts, 1);
    outer->addLayout(card);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(t.spacing.xl, 0, t.spacing.xl, t.spacing.lg);
    AiBehaviorTypeAhead::Options field;
    field.initialText = m_member.gem ? m_member.gem->name : QString();
    // Choosing an entry also takes back an earlier clear, so clearing and then picking another
    // behaviour is saved as a replacement and not as a removal.
    field.onSelected = [this](const QString &id) {
        m_selectedId = id;
        m_cleared = false;
        render();
    };
    // The choice is dropped at once, but the field and the Save button follow in the next turn of
    // the event loop.
    field.onCleared = [this] {
        m_selectedId.reset();
        m_cleared = true;
        // Emptied after the clear button's own click has finished: emptying
        // the field replaces that button.
        QPointer<AddAiBehaviorsSideSheet> alive(this);
        QTimer::singleShot(0, this, [this, alive] {
            if (!alive)
                return;
            m_field->setText(QString());
            render();
        });
    };
    m_field = new AiBehaviorTypeAhead(m_container, field, body);
    m_field->setObjectName(u"addAiBehaviorsField"_s);
    column->addWidget(m_field);
    column->addStretch(1);
    outer->addWidget(ai_behaviour_view::scrolling(body, this), 1);

    outer->addWidget(new CommonDivider(std::nullopt, this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(t.spacing.xl, t.spacing.md, t.spacing.xl, t.spacing.lg);
    CommonButton::Options look;
    look.label = l10n.aiBehSave();
    look.height = aiBehaviourMetrics().buttonHeight;
    m_save = new CommonButton(look, {}, this);
    m_save->setObjectName(u"addAiBehaviorsSave"_s);
    footer->addWidget(m_save, 1);
    outer->addLayout(footer);

    // The binding comes last because render() works on m_save, which must exist by then.
    m_binding = bindView(
        this, m_container, [this] { render(); }, aiBehaviorAssignUsersProvider);
}

AddAiBehaviorsSideSheet::~AddAiBehaviorsSideSheet() = default;

std::optional<QString> AddAiBehaviorsSideSheet::currentId() const
{
    return m_member.gem ? std::optional<QString>(m_member.gem->id) : std::nullopt;
}

// While a call runs, nothing can be saved. For a member with behaviour "a", the untouched sheet
// gives false, since "a" equals "a"; picking "b" gives true, and so does clearing the field. For a
// member without a behaviour, clearing gives false, as there is nothing to remove.
bool AddAiBehaviorsSideSheet::canSave() const
{
    if (m_container.read(aiBehaviorAssignUsersProvider).isLoading)
        return false;
    if (m_cleared)
        return m_member.gem.has_value() && !m_selectedId;
    return m_selectedId && m_selectedId != currentId();
}

void AddAiBehaviorsSideSheet::render()
{
    const AiBehaviorCallState &state = m_container.read(aiBehaviorAssignUsersProvider);
    m_save->setLabel(AppLocalizations::of(this).aiBehSave());
    m_save->setLoading(state.isLoading);
    // The action is set afresh on each call, so Save has one exactly while canSave() holds. Any
    // change to m_selectedId or m_cleared therefore has to be followed by render().
    m_save->setAction(canSave() ? ButtonAction([this] { return onSave(); }) : ButtonAction());
    // render() also runs when the user picks or clears an entry, so the comparison with
    // m_shownError keeps such a redraw from repeating a toast. The text is resolved before
    // clearError(), while the error is still there.
    if (state.error && state.error != m_shownError) {
        AppToast::show(
            AppLocalizationsExt::resolve_api_error(AppLocalizations::of(this), *state.error),
            ai_behaviour_view::errorToast());
        m_container.read(aiBehaviorAssignUsersProvider.notifier()).clearError();
    }
    m_shownError = state.error;
}

// The sheet may be closed during either call, so `alive` is checked before any member is used
// again. When a call fails, the method returns without a message: the sheet stays open with the
// choice kept, and the error is left to render().
QCoro::Task<> AddAiBehaviorsSideSheet::onSave()
{
    QPointer<AddAiBehaviorsSideSheet> alive(this);
    AiBehaviorAssignUsersNotifier &assign =
        m_container.read(aiBehaviorAssignUsersProvider.notifier());
    QString message;
    // An empty selection counts as a removal just together with m_cleared. Without that flag it
    // ends in the other branch, which returns without a call.
    if (m_cleared && !m_selectedId) {
        const std::optional<QString> current = currentId();
        if (!current)
            co_return;
        // Detaching needs the id of the behaviour the member has now, not the pending one, which
        // is empty here.
        auto call = assign.detach(*current, m_member.id);
        const bool done = co_await std::move(call);
        if (!alive || !done)
            co_return;
        message = AppLocalizations::of(this).aiBehRemoved();
    } else {
        if (!m_selectedId)
            co_return;
        // Whether the member had a behaviour decides between the "updated" and the "added"
        // message; the request is the same for both.
        const bool hadBehavior = m_member.gem.has_value();
        auto call = assign.submit(*m_selectedId, QStringList{m_member.id});
        const bool done = co_await std::move(call);
        if (!alive || !done)
            co_return;
        message = hadBehavior ? AppLocalizations::of(this).aiBehUpdated()
                              : AppLocalizations::of(this).aiBehAdded();
    }
    // Reached after a successful call alone. The callback is optional and runs while the sheet is
    // still open.
    AppToast::show(message, ai_behaviour_view::successToast());
    if (m_onSaved)
        m_onSaved();
    ai_behaviour_view::closeRouteOf(this);
}

// Without a context the coroutine completes at once and shows nothing. The sheet is first built as
// a child of the context, from which its constructor takes the texts, and then handed to the
// presenter. It keeps a reference to the container, which must therefore outlive it.
QCoro::Task<> AddAiBehaviorsSideSheet::show(QWidget *context, ProviderContainer &container,
                                            CompanyMember member, std::function<void()> onSaved)
{
    if (!context)
        co_return;
    auto *sheet =
        new AddAiBehaviorsSideSheet(container, std::move(member), std::move(onSaved), context);
    AppSideSheet::RightOptions options;
    options.sheetBorderRadius = aiBehaviourMetrics().sheetRadius;
    auto shown =
        AppSideSheet::right(sheet, context, aiBehaviourMetrics().narrowSheetWidth, options);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_add_ai_behaviors_side_sheet.cpp"
