#pragma once

#include "core/state/provider.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tavrin {

class ProviderContainer;

/// The sender of a message whose profile card is asked for.
struct SenderProfileRequest {
    QString conversationSlug;
    QString userId;
    QString name;
    std::optional<QString> photo;
};

/// Builds the sender's profile card (the member feature owns it); the caller
/// places and owns the widget. Empty until the composition sets it: no card.
using SenderProfileCardFactory =
    std::function<QWidget *(ProviderContainer &, const SenderProfileRequest &)>;
inline const Provider<SenderProfileCardFactory> senderProfileCardFactoryProvider{
    [](Ref &) { return SenderProfileCardFactory(); }};

} // namespace tavrin
