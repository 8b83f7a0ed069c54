#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "features/chat/domain/conversation.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace tavrin {

class CommonButton;
class CommonOutlinedButton;
class ProviderContainer;

/// What a user sees of a conversation they were invited to and have not
/// joined: accept or decline through the list that holds it. On a narrow
/// window an accepted invitation replaces its page by the chat and a declined
/// one pops it; on the desktop the host's panel follows the reloaded list.
class InvitationAcceptView final : public QWidget {
    Q_OBJECT
public:
    InvitationAcceptView(ProviderContainer &container, Conversation conversation,
                         ConversationListKey listKey, std::function<void()> onAnswered = {},
                         QWidget *parent = nullptr);
    ~InvitationAcceptView() override;

    [[nodiscard]] static bool isGroup(const Conversation &conversation);

private:
    void render();
    [[nodiscard]] QCoro::Task<> answer(bool accept);

    ProviderContainer &m_container;
    Conversation m_conversation;
    ConversationListKey m_key;
    std::function<void()> m_onAnswered;
    CommonButton *m_accept;
    CommonOutlinedButton *m_decline;
    ViewBinding m_binding;
};

} // namespace tavrin
