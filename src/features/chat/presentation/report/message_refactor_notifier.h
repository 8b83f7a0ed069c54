#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/chat_providers.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

struct MessageRefactorState {
    bool isLoading = false;
    std::optional<QString> error;
    /// A rewrite succeeded while this notifier lived.
    bool hasRefactoredOnce = false;

    bool operator==(const MessageRefactorState &) const = default;
};

/// Why an editor refuses to ask for a rewrite of its text.
enum class RewriteRefusal : quint8 { EmptyText, OverWordLimit };

/// The report and article editors' rule: no rewrite of an empty text or of more
/// than 800 words (runs of non-white-space characters). Key-note editors pass
/// `applyWordLimit` false.
[[nodiscard]] std::optional<RewriteRefusal> rewriteRefusal(const QString &plainText,
                                                           bool applyWordLimit = true);

/// The one rewrite of the application: every editor with an AI action shares
/// it, so at most one rewrite runs at a time. UI thread.
class MessageRefactorNotifier final : public StateNotifier<MessageRefactorState> {
public:
    explicit MessageRefactorNotifier(std::shared_ptr<RefactorMessageUseCase> refactor);
    ~MessageRefactorNotifier() override;

    /// The rewritten text; none at once while a rewrite runs (the state is
    /// untouched) and none on failure (its text in `error`). An answer after
    /// the notifier is gone still reaches the caller.
    [[nodiscard]] QCoro::Task<std::optional<QString>> refactor(QString text);
    void clearError();

private:
    std::shared_ptr<RefactorMessageUseCase> m_refactor;
    AliveGuard m_alive;
};

/// The report editor's translation toggle. It translates nothing in this
/// version: its state never changes, so nothing the editor derives from it
/// turns on and no request is made.
struct DraftTranslationState {
    bool isTranslating = false;
    bool showTranslated = false;
    QString translatedText;
    QString sourceText;
    QString targetLanguage;
    QString error;

    bool operator==(const DraftTranslationState &) const = default;
};

class DraftTranslationNotifier final : public StateNotifier<DraftTranslationState> {
public:
    DraftTranslationNotifier();
    /// Returns at once; the state stays as it is.
    void toggle();
};

} // namespace tavrin
