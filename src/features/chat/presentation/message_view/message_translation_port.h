#pragma once

#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QString>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// What the conversation page reads and asks of the translation service, one
/// message at a time (keyed by its id, made from its stored body).
class MessageTranslationPort {
public:
    virtual ~MessageTranslationPort() = default;
    /// The translation of `body` kept for `messageId` (only when it was made
    /// from that same body), whether the original is shown, whether one is pending.
    [[nodiscard]] virtual BubbleTranslationView viewFor(const QString &body,
                                                        const QString &messageId) const = 0;
    /// Shows the original when the translation is shown, and back.
    virtual void toggleOriginal(const QString &messageId) = 0;
    /// Translates `readableText` (the body as plain text) into `languageCode`;
    /// a failure is told to the user, and the body stays as it is.
    virtual void translate(const QString &messageId, const QString &body,
                           const QString &readableText, const QString &languageCode) = 0;
    /// Lets the user choose the language, then translates into it.
    virtual void chooseLanguage(QWidget *context, const QString &messageId, const QString &body,
                                const QString &readableText) = 0;
    /// `changed` runs after every change of any message's translation.
    [[nodiscard]] virtual Subscription listen(std::function<void()> changed) = 0;
};

/// Without the translation service (screens tested alone): no translations.
class NoMessageTranslations final : public MessageTranslationPort {
public:
    BubbleTranslationView viewFor(const QString &, const QString &) const override { return {}; }
    void toggleOriginal(const QString &) override {}
    void translate(const QString &, const QString &, const QString &, const QString &) override {}
    void chooseLanguage(QWidget *, const QString &, const QString &, const QString &) override {}
    Subscription listen(std::function<void()>) override { return {}; }
};

/// The session's translations (the composition sets the service's).
extern const Provider<std::shared_ptr<MessageTranslationPort>> messageTranslationPortProvider;

} // namespace tavrin
