#pragma once

#include "core/state/provider.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QString>

#include <memory>

namespace tavrin {

/// What the bubbles read of the translation service, one message at a time.
/// Translation comes later: until then the stand-in shows every message
/// untranslated and never pending.
class MessageTranslationPort {
public:
    virtual ~MessageTranslationPort() = default;
    /// The translation of `body` kept for `messageId` (only when it was made
    /// from that same body), whether the original is shown, whether one is pending.
    [[nodiscard]] virtual BubbleTranslationView viewFor(const QString &body,
                                                        const QString &messageId) const = 0;
    /// Shows the original when the translation is shown, and back.
    virtual void toggleOriginal(const QString &messageId) = 0;
};

/// The stand-in: no translations.
class NoMessageTranslations final : public MessageTranslationPort {
public:
    BubbleTranslationView viewFor(const QString &, const QString &) const override { return {}; }
    void toggleOriginal(const QString &) override {}
};

/// The session's translations for the bubbles (the stand-in until the
/// translation area overrides it).
extern const Provider<std::shared_ptr<MessageTranslationPort>> messageTranslationPortProvider;

} // namespace tavrin
