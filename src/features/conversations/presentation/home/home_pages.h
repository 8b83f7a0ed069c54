#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/conversation.h"

#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// The pages the home opens, shared by the list, the chat search page and the
// invitation view.

namespace tavrin {

class ProviderContainer;

/// The conversation's page through chatDetailPageBuilderProvider, or, when the
/// session has none of that kind, the empty detail view.
[[nodiscard]] QWidget *buildHomeDetailPage(ProviderContainer &container, ChatDetailRequest request,
                                           QWidget *parent);
/// The request for a conversation opened as a chat (or a report) row.
[[nodiscard]] ChatDetailRequest homeDetailRequest(const Conversation &conversation, bool isReport,
                                                  std::optional<QString> collectionId = {});
/// A page for narrow windows: `body` under a bar with a back button.
[[nodiscard]] QWidget *homePushedPage(QWidget *body, const QString &objectName);
/// A conversation's page for a narrow window: the builder's page, else the
/// empty detail under a bar with a back button.
[[nodiscard]] QWidget *buildHomePushedPage(ProviderContainer &container, ChatDetailRequest request);
/// Pushes what a tap on a row opens on a narrow window: the report page for a
/// report, the invitation view for a pending conversation, else the chat.
void pushHomeConversation(ProviderContainer &container, QWidget *context,
                          const Conversation &conversation, bool isReport,
                          std::optional<QString> collectionId = {});

} // namespace tavrin
