#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/routing/conversation_list_key.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/conversation.h"
#include "utils/timing/debouncer.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

struct ConversationSearchState {
    QList<ConversationModel> results;
    /// A search for `query` is waiting or running.
    bool isSearching = false;
    std::optional<QString> error;
    /// Trimmed.
    QString query;

    bool operator==(const ConversationSearchState &) const = default;
};

/// Searches one list by name, 300 ms after the last keystroke: on the service,
/// or in the painted rows while the device is offline. An answer for a query
/// the user has moved past is dropped.
class ConversationSearchNotifier final : public StateNotifier<ConversationSearchState> {
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{300};

    ConversationSearchNotifier(Ref ref, ConversationListKey key);
    ~ConversationSearchNotifier() override;

    void search(const QString &query);

private:
    [[nodiscard]] QCoro::Task<> run(QString query);
    void filterLocally(const QString &query);

    Ref m_ref;
    ConversationListKey m_key;
    Debouncer m_debouncer;
    quint64 m_generation = 0;
    AliveGuard m_alive;
};

/// Kept 30 s after creation even without listeners.
extern const NotifierProvider<ConversationSearchNotifier>::family<ConversationListKey>
    conversationSearchProvider;

/// The three texts the create form shows, in the user's language.
struct CreateConversationFormMessages {
    QString emptyName;
    QString tooShort;
    QString tooLong;
};

struct CreateConversationFormState {
    bool isLoading = false;
    std::optional<QString> nameError;
    bool isExternalEnabled = false;
    bool addOwner = false;

    bool operator==(const CreateConversationFormState &) const = default;
};

/// The create-group sheet's form: 2 to 50 UTF-16 code units.
class CreateConversationFormNotifier final : public StateNotifier<CreateConversationFormState> {
public:
    static constexpr int kMinNameLength = 2;
    static constexpr int kMaxNameLength = 50;
    /// Takes the name, the external flag and the include-owner flag; may throw.
    using CreateHandler = std::function<QCoro::Task<>(QString name, bool isExternalEnabled,
                                                      bool includeCompanyOwner)>;

    explicit CreateConversationFormNotifier(Ref ref);
    ~CreateConversationFormNotifier() override;

    void toggleExternal();
    void toggleAddOwner();
    /// True when the sheet may close. Validation failures never reach the service.
    [[nodiscard]] QCoro::Task<bool> submit(CreateConversationFormMessages messages, QString name,
                                           CreateHandler onCreate);

private:
    Ref m_ref;
    AliveGuard m_alive;
};

extern const NotifierProvider<CreateConversationFormNotifier> createConversationFormProvider;

} // namespace tavrin
