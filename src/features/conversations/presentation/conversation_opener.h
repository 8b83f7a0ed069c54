#pragma once

#include "core/state/provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// How the shell shows a conversation; the composition fills it.
struct ConversationOpener {
    /// Desktop windows: the chat home on `tab` (0 the chat list, 1 the client
    /// list) with the conversation selected, and the main layout on its chat tab.
    std::function<void(int tab, QString slug)> showInChatHome;
    /// Narrow windows: the conversation's page pushed over `context`.
    std::function<void(QWidget *context, QString slug, bool isExternal)> pushConversationPage;
};

extern const Provider<ConversationOpener> conversationOpenerProvider;

/// Opens a conversation in the right tab (desktop) or on its own page
/// (narrow windows). Without `isExternal`, the client list decides, reloaded
/// silently once when it does not hold the slug. Nothing when `context` goes
/// meanwhile or the slug is empty.
[[nodiscard]] QCoro::Task<> openConversationBySlug(ProviderContainer &container,
                                                   QPointer<QWidget> context, QString slug,
                                                   std::optional<bool> isExternal = std::nullopt);

} // namespace tavrin
