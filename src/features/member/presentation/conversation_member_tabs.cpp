/*
 * Draws one tab of a conversation's member sheet (active, banned, pending or addable people) and
 * runs the actions its rows offer. The tab subscribes to the providers behind its list, the
 * search, the rights and the running actions; their changes call render(), which clears the rows
 * and builds them again from current values. Row buttons start coroutines that ask for
 * confirmation, call the shared member actions notifier and leave the redraw to those
 * subscriptions. A tab can be destroyed while a dialog or request is pending, so callbacks and
 * coroutines hold it in a QPointer and check it afterwards. The role picker at the end is a modal
 * of its own, used for inviting and for changing a role.
 */
#include "features/member/presentation/conversation_member_tabs.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/member/domain/company_members_list.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/member_providers.h"
#include "features/member/domain/member_sheet_search.h"
#include "features/member/presentation/invite_member_notifier.h"
#include "features/member/presentation/invite_member_stepper_side_sheet.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/member/presentation/profile_quick_view.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMemberTabIcon = 28;

AppToast::Options memberTabToast(bool error)
{
    AppToast::Options options;
    options.isError = error;
    options.isSuccess = !error;
    return options;
}

// A finished task, for button actions that must return one but have nothing to wait for.
QCoro::Task<> rolePickerDone()
{
    co_return;
}

// Passed to sessionProvider.select(), so the tab asks for the id alone and not the whole session.
// Without a signed-in user it is empty, which callers must not take for a real id.
QString memberTabUserId(const SessionState &session)
{
    return session.user ? session.user->id : QString();
}

// Case does not matter and a match may sit inside a word: "ANN" finds "Joanna". The text is not
// trimmed, so a space typed at the end has to match as well.
bool memberTabMatches(const QString &search, const QString &name, const QString &email)
{
    if (search.isEmpty())
        return true;
    const QString lowered = search.toLower();
    return name.toLower().contains(lowered) || email.toLower().contains(lowered);
}

// Either role is enough: an owner of the company or of this conversation counts, which keeps the
// remove button off both.
bool memberTabIsOwner(const ConversationMember &member)
{
    return member.systemRole.toLower() == u"owner"_s ||
           conversationRoleFromKey(member.conversationRole) == ConversationRole::owner;
}

/// The pale pill of a conversation role; dimmed without an action.
class MemberRoleBadge final : public QWidget {
public:
    MemberRoleBadge(QString label, bool tappable, bool busy, std::function<void()> onTap,
                    QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_tappable(tappable)
        , m_busy(busy)
        , m_onTap(std::move(onTap))
    {
        setAccessibleName(m_label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (m_tappable)
            setCursor(Qt::PointingHandCursor);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(badgeFont());
        // The text starts at x = 8, so 16 leaves equal margins. The busy mark needs more: a 50
        // wide label gives 84 instead of 66, the text ends at 58 and the mark takes 64 to 78.
        return {metrics.horizontalAdvance(m_label) + (m_busy ? 34 : 16), metrics.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so it dims the fill and the text alike.
        if (!m_tappable)
            painter.setOpacity(0.5);
        QColor fill = t.colors.brand;
        fill.setAlphaF(0.12);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(path, fill);
        painter.setPen(t.colors.brand);
        painter.setFont(badgeFont());
        painter.drawText(QRect(8, 0, width() - 16, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_label);
        if (m_busy)
            painter.drawText(QRect(width() - 20, 0, 14, height()), Qt::AlignCenter, u"…"_s);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // Callers hand over an action even for a badge that may not be used; `tappable` decides
        // whether it runs.
        if (m_tappable && m_onTap)
            m_onTap();
    }

private:
    static QFont badgeFont()
    {
        const AppTheme &t = theme();
        return t.font(t.text.labelSmall.withWeight(QFont::DemiBold));
    }
    QString m_label;
    bool m_tappable;
    bool m_busy;
    std::function<void()> m_onTap;
};

/// The amber "PENDING" pill.
class MemberPendingPill final : public QWidget {
public:
    explicit MemberPendingPill(QWidget *parent)
        : QWidget(parent)
        , m_text(AppLocalizations::of(parent).memberPending().toUpper())
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Measured with the widget's own font. A painter opened on the widget starts with that
        // font too, so paintEvent() need not set one for the text to fit.
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text) + 16, metrics.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = t.colors.warning;
        fill.setAlphaF(0.18);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(path, fill);
        painter.setPen(t.colors.warning);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Stands in for an icon button while its action runs and is as wide as the size those buttons are
// given.
QWidget *memberTabSpinner(QWidget *parent)
{
    const AppTheme &t = theme();
    QLabel *busy = member_view::label(u"…"_s, t.font(t.text.bodyMedium), t.hintColor, parent);
    busy->setObjectName(u"memberRowBusy"_s);
    busy->setFixedWidth(kMemberTabIcon);
    busy->setAlignment(Qt::AlignCenter);
    return busy;
}

// Raises the first letter and leaves the rest: "admin" becomes "Admin". "external_user" has its
// own label because its underscore would otherwise show.
QString memberSystemLabel(const QString &systemRole)
{
    if (systemRole == u"external_user"_s)
        return u"External User"_s;
    if (systemRole.isEmpty())
        return systemRole;
    return systemRole.left(1).toUpper() + systemRole.mid(1);
}

} // namespace

// Builds the scroll frame once; redraws touch only m_rows inside it. The subscriptions follow,
// each leading to render(), and the last line draws the first content.
ConversationMemberTab::ConversationMemberTab(ProviderContainer &container, QString slug,
                                             ConversationMemberTabKind kind,
                                             bool isBaseConversation, bool isExternalEnabled,
                                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_kind(kind)
    , m_base(isBaseConversation)
    , m_external(isExternalEnabled)
    , m_rows(nullptr)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(SpacingTokens::symmetric(theme().spacing.xs, theme().spacing.sm));
    m_rows->setSpacing(memberMetrics(theme()).itemGap);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    // Generic, because the providers below report values of different types and the redraw needs
    // none of them: it reads everything again.
    const auto rerender = [this](const auto &) { render(); };
    // Subscribes to the one list this kind of tab shows, with the same key its render method
    // reads. If the two keys drifted apart, the tab would show one list and follow another.
    switch (m_kind) {
    case ConversationMemberTabKind::members:
        m_rosterSub = m_container.listen(
            conversationMembersProvider({std::nullopt, m_slug, MemberStatus::active}), rerender);
        break;
    case ConversationMemberTabKind::banned:
        m_rosterSub = m_container.listen(
            conversationMembersProvider({std::nullopt, m_slug, MemberStatus::banned}), rerender);
        break;
    case ConversationMemberTabKind::pending:
        m_rosterSub = m_container.listen(pendingTabDataProvider({m_external, m_slug}), rerender);
        break;
    // The list here depends on the search text, so renderAdd() subscribes itself once it knows the
    // key.
    case ConversationMemberTabKind::add: break;
    }
    m_searchSub = m_container.listen(memberSheetSearchProvider(m_slug),
                                     [this](const MemberSheetSearchState &) { render(); });
    m_manageSub = m_container.listen(canManageConversationMembersProvider(m_slug), rerender);
    m_extraSub = m_container.listen(isCurrentUserExternalProvider(m_slug), rerender);
    m_permissionsSub = m_container.listen(currentPermissionsProvider, rerender);
    m_actionsSub =
        m_container.listen(memberActionsProvider(m_slug), [this](const MemberActionsState &state) {
            // Looks for a new error first; the redraw after it turns buttons into busy marks, or
            // back, as the ids in the state change.
            onActionsChanged(state);
            render();
        });
    render();
}

ConversationMemberTab::~ConversationMemberTab() = default;

// Looked up by slug on each call instead of being kept, so the tab holds no reference to the
// notifier between calls.
MemberActionsNotifier &ConversationMemberTab::actions()
{
    return m_container.read(memberActionsProvider(m_slug).notifier());
}

void ConversationMemberTab::onActionsChanged(const MemberActionsState &state)
{
    // A dialog only for a new error: a state that repeats it opens none.
    if (state.error && state.error != m_lastError) {
        QPointer<ConversationMemberTab> tab(this);
        const QString message = member_view::resolvedError(this, *state.error);
        // Clearing the error when the dialog is done sends another state change without an error,
        // so a later failure with the same text counts as new.
        startDetached(member_view::showInfoDialog(this, AppLocalizations::of(this).memberSorry(),
                                                  message, false),
                      this, [tab] {
                          if (tab)
                              tab->actions().clearError();
                      });
    }
    // Taken over even when empty. Without that, the same error after a clearError() would look
    // like a repeat and open no dialog.
    m_lastError = state.error;
}

void ConversationMemberTab::render()
{
    // Reading a provider may settle another and call back in here: the
    // outer pass then draws again instead of the inner one adding rows twice.
    if (m_rendering) {
        m_renderAgain = true;
        return;
    }
    m_rendering = true;
    // Limits the repeats: a provider that reports a change on every read would otherwise keep the
    // tab drawing without end.
    for (int pass = 0; pass < 3; ++pass) {
        // Reset before drawing, so that a flag found afterwards can only come from a render() call
        // made during this very pass.
        m_renderAgain = false;
        renderNow();
        if (!m_renderAgain)
            break;
    }
    m_rendering = false;
}

void ConversationMemberTab::renderNow()
{
    // Every pass starts from an empty layout, so the render methods below may return early and
    // need not remove anything.
    member_view::clear(m_rows);
    // The raw text filters lists that are already held, at each keystroke. The add tab is not
    // given it: there each text stands for another list, so it reads the debounced one.
    const QString search = m_container.read(memberSheetSearchProvider(m_slug)).raw;
    switch (m_kind) {
    case ConversationMemberTabKind::members: renderMembers(m_rows, search); break;
    case ConversationMemberTabKind::banned: renderBanned(m_rows, search); break;
    case ConversationMemberTabKind::pending: renderPending(m_rows, search); break;
    case ConversationMemberTabKind::add: renderAdd(m_rows); break;
    }
    // Takes up the free height below, so a few rows stay at the top instead of spreading.
    m_rows->addStretch(1);
}

namespace {

/// The centred loading, error or empty block of a tab.
void memberTabNotice(QVBoxLayout *rows, QWidget *owner, const QString &objectName,
                     const QString &title, const QString &subtitle = {})
{
    const AppTheme &t = theme();
    QLabel *head =
        member_view::label(title, t.font(t.text.titleSmall), t.colors.primaryText, owner);
    head->setObjectName(objectName);
    head->setAlignment(Qt::AlignCenter);
    // The space goes in front of the title, so the block sits lower than the first row of a list
    // would.
    rows->addSpacing(memberMetrics(theme()).emptyListTop);
    rows->addWidget(head);
    if (!subtitle.isEmpty()) {
        QLabel *sub = member_view::label(subtitle, t.font(t.text.bodySmall), t.hintColor, owner);
        sub->setAlignment(Qt::AlignCenter);
        sub->setWordWrap(true);
        rows->addWidget(sub);
    }
}

void memberTabEmpty(QVBoxLayout *rows, QWidget *owner, bool searching, const QString &message)
{
    // The title is the same in both cases. A search that finds nothing gets the hint about it, an
    // empty list gets `message`, and an empty `message` leaves the subtitle out.
    memberTabNotice(rows, owner, u"memberEmptyView"_s,
                    AppLocalizations::of(owner).memberPickerNoMembers(),
                    searching ? AppLocalizations::of(owner).homeNoMatchHint() : message);
}

/// Spinner or error in place of a roster that has no list yet; true when shown.
template <class T>
bool memberTabAwaiting(QVBoxLayout *rows, QWidget *owner, const AsyncValue<T> &value)
{
    // A list on hand stays visible when nothing is loading and also during a reload, so a refresh
    // does not blank the tab. Loading that is not a reload hides even an existing value. After
    // false the caller may dereference value().
    if (value.hasValue() && !(value.isLoading() && !value.isReloading()))
        return false;
    // Loading is tested before the error, so a retry shows as loading and not as the old failure.
    // A value with neither list nor error counts as loading too, which means failure() is read
    // below only when there is one.
    if (value.isLoading() || !value.hasError()) {
        memberTabNotice(rows, owner, u"memberTabLoading"_s,
                        AppLocalizations::of(owner).memberLoading());
        return true;
    }
    memberTabNotice(rows, owner, u"memberTabError"_s,
                    member_view::resolvedError(owner, value.failure()->message));
    return true;
}

/// Avatar, a title over a subtitle, and the trailing widgets.
QWidget *memberTabRow(ProviderContainer &container, QWidget *owner, const QString &objectName,
                      const std::optional<QString> &photo, const QString &initials,
                      const QString &title, QWidget *subtitle, const QList<QWidget *> &trailing)
{
    const AppTheme &t = theme();
    auto *row = new QWidget(owner);
    row->setObjectName(objectName);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(SpacingTokens::symmetric(t.spacing.sm, t.spacing.xs));
    line->setSpacing(memberMetrics(theme()).blockGap);
    CommonCachedAvatar::Options avatar;
    avatar.profile = photo;
    avatar.radius = 18;
    avatar.userName = initials;
    line->addWidget(new CommonCachedAvatar(container, avatar, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(t.spacing.xxs);
    QFont bold = t.font(t.text.bodyMedium);
    bold.setWeight(QFont::DemiBold);
    QLabel *name = member_view::label(title, bold, t.colors.primaryText, row);
    name->setObjectName(u"memberRowName"_s);
    texts->addWidget(name);
    // Callers may build the subtitle without a parent; from here on the row owns it. A null one
    // leaves the title alone in its column.
    if (subtitle) {
        subtitle->setParent(row);
        texts->addWidget(subtitle);
    }
    line->addLayout(texts, 1);
    // Some trailing widgets were created as children of the tab. Moving them into the row makes
    // them go away together with it.
    for (QWidget *each : trailing) {
        each->setParent(row);
        line->addWidget(each);
    }
    return row;
}

} // namespace

void ConversationMemberTab::renderMembers(QVBoxLayout *rows, const QString &search)
{
    const AsyncValue<QList<ConversationMember>> roster =
        m_container.read(conversationMembersProvider({std::nullopt, m_slug, MemberStatus::active}));
    // Has to come first: past this point the roster has a list, and the loop below dereferences it
    // unchecked.
    if (memberTabAwaiting(rows, this, roster))
        return;
    // Filtered before grouping, so a header counts the matches and a role without a match gets no
    // header at all.
    QList<ConversationMember> shown;
    for (const ConversationMember &member : *roster.value())
        if (memberTabMatches(search, member.name, member.email))
            shown.append(member);
    if (shown.isEmpty()) {
        memberTabEmpty(rows, this, !search.isEmpty(),
                       AppLocalizations::of(this).memberThereAreNoMembersIn());
        return;
    }
    // Groups in the order their role first occurs, members in roster order.
    QStringList order;
    // With the roles admin, member, admin the order becomes admin, member, and the groups hold two
    // and one.
    for (const ConversationMember &member : shown)
        if (!order.contains(member.conversationRole))
            order.append(member.conversationRole);
    const AppTheme &t = theme();
    // Read once for the whole draw, so all rows agree on what is running and what the user may do.
    const MemberActionsState actionState = m_container.read(memberActionsProvider(m_slug));
    const QString userId = m_container.read(sessionProvider.select(&memberTabUserId));
    const bool manage = m_container.read(canManageConversationMembersProvider(m_slug));
    const bool outsider = m_container.read(isCurrentUserExternalProvider(m_slug));
    const QSet<QString> permissions = m_container.read(currentPermissionsProvider);
    // Two different kinds of right: `manage` belongs to this conversation, these permissions to
    // the current user. Changing a role needs both.
    const bool canAssign = permissions.contains(u"user_role_assign"_s);
    const bool canRemove = permissions.contains(u"remove_user"_s);
    // The button callbacks outlive this method, so they take a guarded pointer to the tab and
    // their own copy of the member; the roster here is a local value.
    QPointer<ConversationMemberTab> tab(this);
    for (int group = 0; group < order.size(); ++group) {
        const QString role = order.at(group);
        QList<ConversationMember> members;
        for (const ConversationMember &member : shown)
            if (member.conversationRole == role)
                members.append(member);
        // A line between groups: none above the first one.
        if (group > 0)
            rows->addWidget(new CommonDivider(std::nullopt, this));
        QFont header = t.font(t.text.labelSmall);
        header.setWeight(QFont::DemiBold);
        QLabel *title = member_view::label(conversationRoleLabelFor(role) + u" ("_s +
                                               QString::number(members.size()) + u')',
                                           header, t.hintColor, this);
        title->setObjectName(u"memberGroupHeader"_s);
        rows->addWidget(title);
        for (const ConversationMember &member : members) {
            auto *subtitle = new QWidget;
            auto *sub = new QHBoxLayout(subtitle);
            sub->setContentsMargins(QMargins());
            sub->setSpacing(memberMetrics(theme()).itemGap);
            sub->addWidget(member_view::label(memberSystemLabel(member.systemRole),
                                              t.font(t.text.bodySmall), t.hintColor, subtitle));
            // Looks at the system role alone, while the remove button below uses
            // memberTabIsOwner(), which also checks the role in this conversation.
            const bool badgeTaps = member.systemRole.toLower() != u"owner"_s && manage && canAssign;
            auto *badge = new MemberRoleBadge(
                conversationRoleLabelFor(member.conversationRole), badgeTaps,
                actionState.changingRoleId == member.id,
                [tab, member] {
                    if (tab)
                        startDetached(tab->changeRole(member), tab.data(), [] {});
                },
                subtitle);
            badge->setObjectName(u"memberRoleBadge_"_s + member.id);
            sub->addWidget(badge);
            sub->addStretch(1);
            QList<QWidget *> trailing;
            // In the base conversation the conversation right is not needed, because banMember()
            // acts on the company there; elsewhere it is. remove_user is needed in both: with it
            // but without `manage`, the button shows in the base conversation and nowhere else.
            if (!memberTabIsOwner(member) && (m_base || manage) && canRemove) {
                // The busy mark replaces the button, so the same member cannot be removed twice
                // while the request runs.
                if (actionState.banningId == member.id) {
                    trailing.append(memberTabSpinner(this));
                } else {
                    CommonButton *remove = member_view::iconButton(
                        u"assets/svgs/ban_icon.svg"_s, t.scheme.error, kMemberTabIcon,
                        [tab, member] {
                            if (tab)
                                startDetached(tab->banMember(member), tab.data(), [] {});
                        });
                    remove->setObjectName(u"memberRemove_"_s + member.id);
                    trailing.append(remove);
                }
            }
            // A personal chat: not with oneself, not for an outside member,
            // and only where the company's chatting policy allows it.
            if (member.id != userId && !outsider &&
                m_container.read(canStartDirectChatProvider(member.systemRole))) {
                // Tracked apart from removing, so one row can show a busy mark for the chat while
                // its remove button stays usable.
                if (actionState.creatingChatId == member.id) {
                    trailing.append(memberTabSpinner(this));
                } else {
                    CommonButton *chat = member_view::iconButton(
                        u"assets/svgs/change_conversation_role_icon.svg"_s, t.colors.brand,
                        kMemberTabIcon, [tab, member] {
                            if (tab)
                                startDetached(tab->openPersonalChat(member), tab.data(), [] {});
                        });
                    chat->setObjectName(u"memberChat_"_s + member.id);
                    trailing.append(chat);
                }
            }
            rows->addWidget(memberTabRow(m_container, this, u"memberRow_"_s + member.id,
                                         member.profile, member.initials(), member.name, subtitle,
                                         trailing));
        }
    }
}

void ConversationMemberTab::renderBanned(QVBoxLayout *rows, const QString &search)
{
    const AsyncValue<QList<ConversationMember>> roster =
        m_container.read(conversationMembersProvider({std::nullopt, m_slug, MemberStatus::banned}));
    if (memberTabAwaiting(rows, this, roster))
        return;
    const AppTheme &t = theme();
    const MemberActionsState actionState = m_container.read(memberActionsProvider(m_slug));
    // An external user gets no restore buttons, even with the right to manage the members.
    const bool manage = m_container.read(canManageConversationMembersProvider(m_slug)) &&
                        !m_container.read(isCurrentUserExternalProvider(m_slug));
    QPointer<ConversationMemberTab> tab(this);
    int count = 0;
    for (const ConversationMember &member : *roster.value()) {
        if (!memberTabMatches(search, member.name, member.email))
            continue;
        // Counts matches, not banned members, so a search without a hit also leads to the empty
        // notice below.
        ++count;
        QList<QWidget *> trailing;
        if (manage) {
            // Restoring is tracked by banningId, the same field the members tab uses for removing.
            if (actionState.banningId == member.id) {
                trailing.append(memberTabSpinner(this));
            } else {
                CommonButton *restore = member_view::iconButton(
                    u"assets/svgs/refresh_icon.svg"_s, t.colors.brand, kMemberTabIcon,
                    [tab, member] {
                        if (tab)
                            startDetached(tab->restoreMember(member), tab.data(), [] {});
                    });
                restore->setObjectName(u"memberRestore_"_s + member.id);
                trailing.append(restore);
            }
        }
        rows->addWidget(
            memberTabRow(m_container, this, u"bannedRow_"_s + member.id, member.profile,
                         member.initials(), member.name,
                         member_view::label(conversationRoleLabelFor(member.conversationRole),
                                            t.font(t.text.bodySmall), t.hintColor),
                         trailing));
    }
    // No message of its own: an empty list shows the title alone, a fruitless search adds the
    // hint.
    if (count == 0)
        memberTabEmpty(rows, this, !search.isEmpty(), {});
}

void ConversationMemberTab::renderPending(QVBoxLayout *rows, const QString &search)
{
    // m_external is part of the key here and in the constructor's subscription, so the two must be
    // changed together.
    const AsyncValue<PendingTabData> data =
        m_container.read(pendingTabDataProvider({m_external, m_slug}));
    if (memberTabAwaiting(rows, this, data))
        return;
    const AppTheme &t = theme();
    const MemberActionsState actionState = m_container.read(memberActionsProvider(m_slug));
    const bool manage = m_container.read(canManageConversationMembersProvider(m_slug));
    const bool outsider = m_container.read(isCurrentUserExternalProvider(m_slug));
    const QString userId = m_container.read(sessionProvider.select(&memberTabUserId));
    QPointer<ConversationMemberTab> tab(this);
    // Shared by the two kinds of pending people. It captures by reference, which holds because it
    // is called only inside this method; the callbacks it creates live longer and capture copies.
    const auto addRow = [&](const QString &id, const QString &email, const QString &title,
                            const QString &subtitle, const std::optional<QString> &photo,
                            const QString &initials, bool mayManage, bool external) {
        // Everyone sees the pill; the two buttons follow only for those who may manage this entry.
        QList<QWidget *> trailing{new MemberPendingPill(this)};
        if (mayManage) {
            CommonButton *resend =
                member_view::iconButton(u"assets/svgs/refresh_icon.svg"_s, t.colors.brand,
                                        kMemberTabIcon, [tab, email, external, id] {
                                            if (tab)
                                                tab->resendInvite(email, external, id);
                                        });
            resend->setObjectName(u"pendingResend_"_s + id);
            // Disabled instead of replaced while it runs. Resending and cancelling are tracked
            // apart, so one button stays usable while the other is busy.
            resend->setEnabled(actionState.resendingId != id);
            CommonButton *cancel = member_view::iconButton(
                u"assets/svgs/cross_icon.svg"_s, t.scheme.error, kMemberTabIcon,
                [tab, email, external, id, title] {
                    if (tab)
                        startDetached(tab->cancelInvite(email, external, id, title), tab.data(),
                                      [] {});
                });
            cancel->setObjectName(u"pendingCancel_"_s + id);
            cancel->setEnabled(actionState.cancellingId != id);
            trailing << resend << cancel;
        }
        rows->addWidget(memberTabRow(
            m_container, this, u"pendingRow_"_s + id, photo, initials, title,
            member_view::label(subtitle, t.font(t.text.bodySmall), t.hintColor), trailing));
    };
    int members = 0;
    // Pending members come first. They carry `external` = false, so the actions on them need an
    // email address.
    for (const ConversationMember &member : data.value()->members) {
        if (!memberTabMatches(search, member.name, member.email))
            continue;
        ++members;
        addRow(member.id, member.email, member.name, member.email, member.profile,
               member.initials(), manage && !outsider, false);
    }
    bool divided = false;
    int external = 0;
    for (const ExternalInvitation &invitation : data.value()->externalInvitations) {
        if (!memberTabMatches(search, invitation.name, invitation.email))
            continue;
        // Drawn at the first matching invitation and only below a member row: two members and
        // three invitations give one line, invitations alone give none.
        if (members > 0 && !divided) {
            rows->addWidget(new CommonDivider(std::nullopt, this));
            divided = true;
        }
        ++external;
        // Without the first test, an invitation with no inviter would match the empty id of a
        // missing user and count as their own.
        const bool sentByUser =
            !invitation.invitedById.isEmpty() && invitation.invitedById == userId;
        // An external user who may manage can act only on invitations they sent; others who may
        // manage can act on all of them. The address serves as the title, since the subtitle names
        // the kind of user.
        addRow(invitation.id, invitation.email, invitation.email,
               AppLocalizations::of(this).memberExternalUser(), invitation.profile,
               invitation.initials(), manage && (!outsider || sentByUser), true);
    }
    if (members + external == 0)
        memberTabEmpty(rows, this, !search.isEmpty(), {});
}

void ConversationMemberTab::renderAdd(QVBoxLayout *rows)
{
    const QString debounced = m_container.read(memberSheetSearchProvider(m_slug)).debounced;
    // An empty search becomes no search, so clearing the box leads back to the key the tab opened
    // with.
    const CompanyMembersListKey key{m_slug, std::nullopt,
                                    debounced.isEmpty() ? std::nullopt
                                                        : std::optional<QString>(debounced),
                                    memberStatusWire(MemberStatus::active)};
    // render() runs for many reasons; without this test each of them would subscribe again to the
    // list already followed.
    if (!m_addKey || *m_addKey != key) {
        // A new search is another list, which starts at its first page.
        m_addKey = key;
        // Takes the place of the subscription to the previous search's list in the same member.
        m_rosterSub = m_container.listen(companyMembersListProvider(key),
                                         [this](const CompanyMembersListState &) {
                                             // Draws in a later turn of the event loop and not
                                             // inside the notification. With `this` as context, Qt
                                             // drops the call if the tab is destroyed first.
                                             QTimer::singleShot(0, this, [this] { render(); });
                                         });
    }
    const CompanyMembersListState list = m_container.read(companyMembersListProvider(key));
    const AppTheme &t = theme();
    const bool manage = m_container.read(canManageConversationMembersProvider(m_slug));
    const bool outsider = m_container.read(isCurrentUserExternalProvider(m_slug));
    const bool mayInvite = m_container.read(currentPermissionsProvider).contains(u"invite_user"_s);
    // The card needs all four: external members allowed here, the right to manage, a user who is
    // not external, and the invite_user permission.
    const bool card = m_external && manage && !outsider && mayInvite;
    QPointer<ConversationMemberTab> tab(this);
    // Only for a list with nothing to show yet: with rows on hand, neither loading nor an error
    // takes them away.
    if (list.isLoading && list.items.isEmpty()) {
        memberTabNotice(rows, this, u"memberTabLoading"_s,
                        AppLocalizations::of(this).memberLoading());
        return;
    }
    if (list.error && list.items.isEmpty()) {
        memberTabNotice(rows, this, u"memberTabError"_s,
                        AppLocalizations::of(this).memberFailedToLoadMembers());
        return;
    }
    // With the card available an empty result is no dead end, so the card is drawn and the notice
    // left out.
    if (list.items.isEmpty() && !card) {
        memberTabEmpty(rows, this, !debounced.isEmpty(), {});
        return;
    }
    if (card) {
        CommonButton::Options external;
        external.label = AppLocalizations::of(this).memberInviteExternalMember();
        external.iconPath = u"assets/svgs/user_plus_icon.svg"_s;
        auto *open = new CommonButton(
            external,
            [tab] {
                if (tab) {
                    // Everything the stepper needs is taken out first, because closing the route
                    // can destroy the tab.
                    ProviderContainer &container = tab->m_container;
                    QWidget *window = tab->window();
                    const QString slug = tab->m_slug;
                    member_view::closeRouteOf(tab);
                    return showInviteMemberStepper(container, window, slug, true);
                }
                // The tab is gone, but the action still owes its button a task.
                return rolePickerDone();
            },
            this);
        open->setObjectName(u"inviteExternalCard"_s);
        rows->addWidget(open);
    }
    const bool anyInviting = m_container.read(anyMemberInvitingProvider);
    for (const CompanyMember &member : list.items) {
        QList<QWidget *> trailing;
        // An invitation is sent to an address, so a member without one is listed but gets no
        // button.
        const QString email = member.email.value_or(QString());
        if (manage && !email.isEmpty()) {
            // The mark is kept per address, so only the row being invited shows as busy.
            if (m_container.read(memberInvitingProvider(email))) {
                trailing.append(memberTabSpinner(this));
            } else {
                // While another invitation runs the icon is only greyed, and a tap still arrives;
                // invite() then returns at once.
                CommonButton *invite = member_view::iconButton(
                    u"assets/svgs/user_plus_icon.svg"_s,
                    anyInviting ? t.disabledColor : t.colors.brand, kMemberTabIcon, [tab, member] {
                        if (tab)
                            startDetached(tab->invite(member.name, member.email.value_or(QString()),
                                                      member.role ? std::optional(member.role->id)
                                                                  : std::nullopt),
                                          tab.data(), [] {});
                    });
                invite->setObjectName(u"addMemberInvite_"_s + member.id);
                trailing.append(invite);
            }
        }
        QWidget *subtitle = nullptr;
        // Without a role name the subtitle stays null, which memberTabRow() accepts.
        if (member.role && !member.role->name.isEmpty())
            subtitle = member_view::label(member.role->name, t.font(t.text.bodySmall), t.hintColor);
        rows->addWidget(memberTabRow(m_container, this, u"addMemberRow_"_s + member.id,
                                     member.profile, member.initials(), member.name, subtitle,
                                     trailing));
    }
    // One of three endings: a mark while the next page loads, a button when there is more, nothing
    // at the end of the list.
    if (list.isLoadingMore)
        rows->addWidget(memberTabSpinner(this));
    else if (list.hasMore && !list.items.isEmpty()) {
        CommonButton::Options more;
        more.label = AppLocalizations::of(this).memberLoadMore();
        auto *next = new CommonButton(
            more,
            [tab, key] {
                // Uses the key this button was drawn with, so it extends the list on screen even
                // if the search text has moved on since.
                if (tab)
                    return tab->m_container.read(companyMembersListProvider(key).notifier())
                        .loadMore();
                return rolePickerDone();
            },
            this);
        next->setObjectName(u"addMemberLoadMore"_s);
        rows->addWidget(next);
    }
}

// Confirms, then removes. The member is taken by value, because the row and the roster it came
// from may be replaced while the dialog is open.
QCoro::Task<> ConversationMemberTab::banMember(ConversationMember member)
{
    QPointer<ConversationMemberTab> tab(this);
    ConfirmDialogOptions options;
    options.cancelText = AppLocalizations::of(this).cancel();
    options.icon = u"assets/svgs/member_ban_icon.svg"_s;
    auto asking =
        showCommonConfirmDialog(this, AppLocalizations::of(this).memberRemoveMember(),
                                AppLocalizations::of(this).memberConfirmRemoveMessage(member.name),
                                AppLocalizations::of(this).richTextRemoveAttachment(), options);
    const bool confirmed = co_await std::move(asking);
    // The tab may have been closed during the question; from here on the code goes through `tab`,
    // not `this`.
    if (!confirmed || !tab)
        co_return;
    // Leaving the base conversation means leaving the company, so that case blocks the member
    // there by id. Any other conversation bans the participant in it alone.
    if (tab->m_base) {
        auto blocking = tab->actions().blockCompanyMember(member.id);
        (void)co_await std::move(blocking);
    } else {
        auto banning = tab->actions().banMember(member.id, member.participantId);
        co_await std::move(banning);
    }
}

// Needs a company id before anything is sent; without one it shows a toast and stops. Otherwise
// the notifier creates the chat, and the returned slug is handed to the opener.
QCoro::Task<> ConversationMemberTab::openPersonalChat(ConversationMember member)
{
    QPointer<ConversationMemberTab> tab(this);
    // Taken while the tab surely exists, so nothing after the wait has to reach it through `this`.
    ProviderContainer &container = m_container;
    const std::optional<Company> company = container.read(currentCompanyProvider);
    if (!company || !company->id || company->id->isEmpty()) {
        AppToast::show(AppLocalizations::of(this).homeNoCompanyInfo(), memberTabToast(true));
        co_return;
    }
    auto creating = actions().createPersonalChat(*company->id, member.id, member.name);
    const std::optional<QString> slug = co_await std::move(creating);
    // No slug: the tab's "Sorry!" dialog gives the reason.
    if (!slug || !tab)
        co_return;
    // The opener may be unset: the chat has then been created, but nothing navigates to it.
    if (const PersonalChatOpener opener = container.read(personalChatOpenerProvider))
        opener(container, tab, *slug);
}

// The counterpart of banMember(), but without a special case for the base conversation: it lifts
// the ban of the participant by member and participant id. The wait for the answer can outlast the
// tab, hence the guard.
QCoro::Task<> ConversationMemberTab::restoreMember(ConversationMember member)
{
    QPointer<ConversationMemberTab> tab(this);
    ConfirmDialogOptions options;
    options.cancelText = AppLocalizations::of(this).cancel();
    options.icon = u"assets/svgs/member_restore_icon.svg"_s;
    auto asking =
        showCommonConfirmDialog(this, AppLocalizations::of(this).memberRestoreMember(),
                                AppLocalizations::of(this).memberConfirmRestoreMessage(member.name),
                                AppLocalizations::of(this).memberRestore(), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !tab)
        co_return;
    auto restoring = tab->actions().unbanMember(member.id, member.participantId);
    co_await std::move(restoring);
}

// Two dialogs in a row: the picker gives the role, the second one confirms it. Leaving either of
// them changes nothing. The tab is checked after each, since it can be closed during both.
QCoro::Task<> ConversationMemberTab::changeRole(ConversationMember member)
{
    QPointer<ConversationMemberTab> tab(this);
    const QString name = member.name;
    const QString current = member.conversationRole;
    // Used twice: the picker calls it at every choice and the confirmation once. Before a choice
    // it names the current role. It captures copies, so it does not depend on the tab.
    const std::function<QString(const std::optional<QString> &)> message =
        [name, current](const std::optional<QString> &picked) {
            return u"Are you sure to change "_s + name + u" to "_s +
                   conversationRoleLabelFor(picked.value_or(current)) +
                   u". Some of permission will be change."_s;
        };
    auto picking = showConversationRolePicker(
        m_container, this, AppLocalizations::of(this).memberChangeConversationRole(), message,
        AppLocalizations::of(this).uiKitConfirm(), std::nullopt, current);
    const std::optional<QString> picked = co_await std::move(picking);
    // An empty result means the picker was closed without a choice.
    if (!picked || !tab)
        co_return;
    ConfirmDialogOptions options;
    options.cancelText = AppLocalizations::of(tab).cancel();
    options.icon = u"assets/svgs/change_role_icon.svg"_s;
    auto asking =
        showCommonConfirmDialog(tab, AppLocalizations::of(tab).memberAreYouSureToChange(),
                                message(picked), AppLocalizations::of(tab).uiKitConfirm(), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !tab)
        co_return;
    auto changing = tab->actions().changeRole(member.id, member.participantId, *picked);
    co_await std::move(changing);
}

QCoro::Task<> ConversationMemberTab::cancelInvite(QString email, bool external, QString id,
                                                  QString title)
{
    // A member's invitation cannot go on without its address, so this stops before a dialog opens.
    // An external one is let through without it.
    if (!external && email.isEmpty())
        co_return;
    QPointer<ConversationMemberTab> tab(this);
    ConfirmDialogOptions options;
    options.cancelText = AppLocalizations::of(this).uiKitBack();
    options.icon = u"assets/svgs/member_ban_icon.svg"_s;
    auto asking = showCommonConfirmDialog(
        this, AppLocalizations::of(this).memberCancelInvitation(),
        AppLocalizations::of(this).memberConfirmCancelInvitationMessage(title),
        AppLocalizations::of(this).uiKitConfirm(), options);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !tab)
        co_return;
    // Passes both the address and the id along with the kind, and leaves it to the notifier which
    // of them it needs.
    auto cancelling = tab->actions().cancelConversationInvite(email, external, id);
    const bool done = co_await std::move(cancelling);
    // Only success is announced here; an error in the actions state opens the dialog in
    // onActionsChanged().
    if (done && tab)
        AppToast::show(AppLocalizations::of(tab).memberInvitationCancelledSuccessfully(),
                       memberTabToast(false));
}

void ConversationMemberTab::resendInvite(QString email, bool external, QString id)
{
    if (!external && email.isEmpty())
        return;
    QPointer<ConversationMemberTab> tab(this);
    // Sends without asking first, so no coroutine is needed: the result comes to this callback,
    // which may run after the tab is gone.
    startDetached(actions().resendConversationInvite(email, external, id), this, [tab](bool done) {
        if (done && tab)
            AppToast::show(AppLocalizations::of(tab).memberInvitationResentSuccessfully(),
                           memberTabToast(false));
    });
}

QCoro::Task<> ConversationMemberTab::invite(QString name, QString email,
                                            std::optional<QString> roleId)
{
    // One invitation at a time for the whole session: the flag is taken
    // before any dialog opens and always given back.
    if (m_container.read(anyMemberInvitingProvider))
        co_return;
    // Copied out of the tab, because the flags must be given back even when the tab is destroyed
    // during a wait.
    ProviderContainer &container = m_container;
    const QString slug = m_slug;
    // No co_await stands between the test above and this line, so a second tap cannot slip in
    // between and pass the test too.
    container.read(anyMemberInvitingProvider.notifier()).setState(true);
    QPointer<ConversationMemberTab> tab(this);
    const bool external = container.read(isCurrentUserExternalProvider(slug));
    // Three meanings: none is a cancelled question, an empty text is the yes of an external user,
    // who picks no role, and any other text is the chosen role.
    std::optional<QString> role;
    if (external) {
        ConfirmDialogOptions options;
        options.cancelText = AppLocalizations::of(this).uiKitBack();
        auto asking =
            showCommonConfirmDialog(this, AppLocalizations::of(this).memberAreYouSureToInvite(),
                                    AppLocalizations::of(this).memberConfirmInviteMessage(name),
                                    AppLocalizations::of(this).memberInvite(), options);
        if (co_await std::move(asking))
            role = QString();
    } else {
        const std::function<QString(const std::optional<QString> &)> message =
            [name](const std::optional<QString> &) {
                return u"Are you sure to invite "_s + name +
                       u" as the following conversation role?"_s;
            };
        // Starts from "observer" and names no current role, so the confirm button accepts that
        // choice as it is.
        auto picking = showConversationRolePicker(
            container, this, AppLocalizations::of(this).memberAreYouSureToInvite(), message,
            AppLocalizations::of(this).memberInvite(), u"observer"_s, std::nullopt);
        role = co_await std::move(picking);
    }
    // A cancelled question and a closed tab end the same way: nothing is sent and the flag is
    // released. The flag for the address has not been set yet.
    if (!role || !tab) {
        container.read(anyMemberInvitingProvider.notifier()).setState(false);
        co_return;
    }
    // Set once the sending is certain, so a row does not look busy while the user is still
    // choosing.
    container.read(memberInvitingProvider(email).notifier()).setState(true);
    InviteMemberNotifier &form = container.read(inviteMemberProvider.notifier());
    // The inviter decides the kind: an external user sends external invitations, without a role.
    // For all others the role goes out in lower case together with the company role id.
    auto sending = external ? form.inviteExternalMember(slug, email)
                            : form.inviteMember(role->toLower(), slug, email, roleId);
    const bool sent = co_await std::move(sending);
    // Copied before resetForm(), because the messages below still need the error or success text
    // of this attempt.
    const InviteMemberState settled = form.state();
    form.resetForm();
    // Both flags are given back before the tab is checked; after that check a closed tab would
    // leave them set and block further invitations.
    container.read(memberInvitingProvider(email).notifier()).setState(false);
    container.read(anyMemberInvitingProvider.notifier()).setState(false);
    if (!tab)
        co_return;
    // An error left in the form outweighs a positive answer. The success text passes through the
    // same lookup as errors, since it too may be a key, such as the default one here.
    if (sent && !settled.error) {
        AppToast::show(member_view::resolvedError(tab, settled.successMessage.value_or(
                                                           u"invitations_sent_successfully"_s)),
                       memberTabToast(false));
        // The new invitation can change several lists, so they are dropped and read again;
        // external invitations have a list of their own.
        invalidateMemberLists(container);
        invalidateConversationRoster(container, slug);
        if (external)
            container.invalidate(externalInvitationsProvider);
    } else {
        AppToast::show(settled.error ? member_view::resolvedError(tab, *settled.error)
                                     : AppLocalizations::of(tab).memberFailedToInvite(),
                       memberTabToast(true));
    }
    // The tab does not subscribe to the inviting flags, so it draws once more to bring the invite
    // buttons back.
    tab->render();
}

namespace {

/// The role picker's panel: title, message, the drop-down and the confirm button.
class ConversationRolePickerPanel final : public QWidget {
public:
    // Builds the fixed parts, then subscribes, then fills them once by hand. The picked role lives
    // in the selection provider and not in the panel. The panel does not close itself: it reports
    // through `done`, with a role or with none.
    ConversationRolePickerPanel(ProviderContainer &container, QString title,
                                std::function<QString(const std::optional<QString> &)> message,
                                QString confirm, std::optional<QString> initialRole,
                                std::optional<QString> currentRole,
                                std::function<void(std::optional<QString>)> done)
        : m_container(container)
        , m_message(std::move(message))
        , m_initial(initialRole.value_or(QString()))
        , m_current(std::move(currentRole))
        , m_done(std::move(done))
    {
        setObjectName(u"conversationRolePicker"_s);
        setFixedWidth(memberMetrics(theme()).rolePickerWidth);
        const AppTheme &t = theme();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(t.spacing.xl, t.spacing.lg, t.spacing.xl, t.spacing.xl);
        column->setSpacing(t.spacing.md);
        auto *top = new QHBoxLayout;
        top->addStretch(1);
        CommonButton *close =
            member_view::iconButton(u"assets/svgs/cross_icon.svg"_s, t.colors.primaryText, 24,
                                    [this] { m_done(std::nullopt); });
        close->setObjectName(u"rolePickerClose"_s);
        top->addWidget(close);
        column->addLayout(top);
        QFont bold = t.font(t.text.titleMedium);
        bold.setBold(true);
        column->addWidget(member_view::label(title, bold, t.colors.primaryText, this));
        m_text = member_view::label(QString(), t.font(t.text.bodyMedium), t.hintColor, this);
        m_text->setObjectName(u"rolePickerMessage"_s);
        m_text->setWordWrap(true);
        column->addWidget(m_text);
        CommonSelectDropdown::Options select;
        select.hint = AppLocalizations::of(this).memberConversationRole();
        // Only writes the choice; the subscription below then runs refresh(), so text, label and
        // button change together from one source.
        select.onChanged = [this](const CommonSelectOption &option) {
            m_container.read(rolePickerSelectionProvider(m_initial).notifier())
                .setState(option.value);
        };
        m_select = new CommonSelectDropdown(select, this);
        m_select->setObjectName(u"rolePickerSelect"_s);
        column->addWidget(m_select);
        CommonButton::Options button;
        button.label = confirm;
        m_confirm = new CommonButton(
            button,
            [this] {
                // Reads the provider at the time of the tap, the same value refresh() used to
                // enable the button.
                m_done(m_container.read(rolePickerSelectionProvider(m_initial)));
                return rolePickerDone();
            },
            this);
        m_confirm->setObjectName(u"rolePickerConfirm"_s);
        column->addWidget(m_confirm, 0, Qt::AlignRight);
        m_pickSub = m_container.listen(rolePickerSelectionProvider(m_initial),
                                       [this](const std::optional<QString> &) { refresh(); });
        m_rolesSub = m_container.listen(
            chatRoleListProvider,
            [this](const AsyncValue<QList<ChatRole>> &roles) { showRoles(roles); });
        // Shows what is known already; the subscription covers the changes that come later.
        showRoles(m_container.read(chatRoleListProvider));
        refresh();
    }

private:
    void showRoles(const AsyncValue<QList<ChatRole>> &roles)
    {
        m_select->setLoading(roles.isLoading());
        // A list wins over everything else: while it is read again, or after a failed reload that
        // keeps it, its options stay. The error toast appears only when there is no list and no
        // loading.
        if (const QList<ChatRole> *list = roles.value()) {
            QList<CommonSelectOption> options;
            for (const ChatRole &role : *list)
                options.append(CommonSelectOption{role.value, role.label, {}});
            m_select->setOptions(options);
        } else if (roles.hasError() && !roles.isLoading()) {
            AppToast::show(member_view::resolvedError(this, roles.failure()->message),
                           memberTabToast(true));
        }
    }
    // Brings message, label and button in line with the stored choice. Called for each change and
    // once at the end of the constructor.
    void refresh()
    {
        const std::optional<QString> picked =
            m_container.read(rolePickerSelectionProvider(m_initial));
        m_text->setText(m_message(picked));
        m_select->setSelectedLabel(picked ? std::optional(conversationRoleLabelFor(*picked))
                                          : std::nullopt);
        // A choice is needed, and it must differ from the current role if there is one: current
        // "member" with "member" picked stays off, "admin" switches it on. When inviting there is
        // no current role, so each choice will do.
        m_confirm->setEnabled(picked.has_value() && (!m_current || *m_current != *picked));
    }

    ProviderContainer &m_container;
    std::function<QString(const std::optional<QString> &)> m_message;
    // Key of the selection provider, empty when no role is preset. Reads, writes and the
    // subscription must use the same one.
    QString m_initial;
    std::optional<QString> m_current;
    std::function<void(std::optional<QString>)> m_done;
    QLabel *m_text = nullptr;
    CommonSelectDropdown *m_select = nullptr;
    CommonButton *m_confirm = nullptr;
    Subscription m_pickSub;
    Subscription m_rolesSub;
};

} // namespace

// Opens the panel as a modal and waits for its result. No role comes back when there is no
// navigator to show it, when the panel was closed, or when the result is not text.
QCoro::Task<std::optional<QString>>
showConversationRolePicker(ProviderContainer &container, QWidget *context, QString title,
                           std::function<QString(const std::optional<QString> &)> message,
                           QString confirm, std::optional<QString> initialRole,
                           std::optional<QString> currentRole)
{
    // Prefers the navigator around `context` and falls back to the root one, so a caller without a
    // context can still ask.
    Navigator *nav = context ? Navigator::of(context) : nullptr;
    if (!nav)
        nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    // The panel needs a callback that closes the route, but the route is built around the panel.
    // This shared holder is captured empty and filled afterwards.
    auto route = std::make_shared<QPointer<DialogRoute>>();
    // Held as a QWidget: the coroutine frame must not name a file-local type.
    QWidget *panel = new ConversationRolePickerPanel(
        container, std::move(title), std::move(message), std::move(confirm), std::move(initialRole),
        std::move(currentRole), [route](std::optional<QString> picked) {
            // The holder is a QPointer, so a tap that arrives after the route is gone does
            // nothing.
            if (*route)
                (*route)->close(picked ? std::optional<QVariant>(*picked) : std::nullopt);
        });
    *route = new DialogRoute(panel);
    const std::optional<QVariant> result = co_await nav->pushModal(*route);
    if (!result || !result->canConvert<QString>())
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrin

#include "moc_conversation_member_tabs.cpp"
