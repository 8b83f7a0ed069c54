#pragma once

#include "core/state/subscription.h"
#include "features/member/domain/company_members_list.h"
#include "features/member/domain/conversation_member.h"
#include "features/member/domain/member_actions_notifier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// Which roster a tab shows.
enum class ConversationMemberTabKind : std::uint8_t { members, banned, pending, add };

/// One tab of the member sheets. Everything it shows comes from the roster
/// providers and the slug's member actions; a failed action opens "Sorry!".
class ConversationMemberTab final : public QWidget {
    Q_OBJECT
public:
    ConversationMemberTab(ProviderContainer &container, QString slug,
                          ConversationMemberTabKind kind, bool isBaseConversation,
                          bool isExternalEnabled, QWidget *parent = nullptr);
    ~ConversationMemberTab() override;

    /// Rebuilds the rows from the providers.
    void render();

private:
    void renderNow();
    QCoro::Task<> banMember(ConversationMember member);
    QCoro::Task<> restoreMember(ConversationMember member);
    QCoro::Task<> openPersonalChat(ConversationMember member);
    QCoro::Task<> changeRole(ConversationMember member);
    QCoro::Task<> cancelInvite(QString email, bool external, QString id, QString title);
    void resendInvite(QString email, bool external, QString id);
    QCoro::Task<> invite(QString name, QString email, std::optional<QString> roleId);
    void renderMembers(QVBoxLayout *rows, const QString &search);
    void renderBanned(QVBoxLayout *rows, const QString &search);
    void renderPending(QVBoxLayout *rows, const QString &search);
    void renderAdd(QVBoxLayout *rows);
    void onActionsChanged(const MemberActionsState &state);
    [[nodiscard]] MemberActionsNotifier &actions();

    ProviderContainer &m_container;
    QString m_slug;
    ConversationMemberTabKind m_kind;
    bool m_base;
    bool m_external;
    QVBoxLayout *m_rows;
    std::optional<QString> m_lastError;
    std::optional<CompanyMembersListKey> m_addKey;
    Subscription m_rosterSub;
    Subscription m_extraSub;
    Subscription m_searchSub;
    Subscription m_actionsSub;
    Subscription m_manageSub;
    Subscription m_permissionsSub;
    bool m_rendering = false;
    bool m_renderAgain = false;
};

/// The conversation-role picker: the chat roles in a drop-down, confirm
/// enabled once a role is picked that differs from `currentRole`. Completes
/// with the picked key, or none when closed.
[[nodiscard]] QCoro::Task<std::optional<QString>>
showConversationRolePicker(ProviderContainer &container, QWidget *context, QString title,
                           std::function<QString(const std::optional<QString> &)> message,
                           QString confirm, std::optional<QString> initialRole,
                           std::optional<QString> currentRole);

} // namespace tavrin
