#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/time/instant.h"
#include "core/time/timer_handle.h"
#include "features/ai_settings/domain/ai_mention_repository.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;

/// The "#" picker of one composer in one conversation.
struct KeywordPickerState {
    bool isOpen = false;
    QString query;
    QList<MentionableKeyword> filtered;
    bool isLoading = false;
    std::optional<QString> error;
    /// Position of the "#" in the field; -1 while closed.
    int triggerIndex = -1;
    int selectedIndex = 0;

    bool operator==(const KeywordPickerState &) const = default;
};

/// A keyword matches when its name contains the query in any letter case;
/// an empty query matches every keyword.
[[nodiscard]] bool keywordMatches(const MentionableKeyword &keyword, const QString &query);

/// One composer's keyword picker for one conversation: the candidates come
/// from the device's copy (the whole list from the service the first time),
/// and the copy is kept fresh by a check whispered at most every 30 s, with
/// the HTTP check when no answer came within 5 s or the whisper could not
/// leave. UI thread.
class KeywordMentionInputNotifier final : public StateNotifier<KeywordPickerState> {
public:
    static constexpr std::chrono::seconds kCheckThrottle{30};
    static constexpr std::chrono::seconds kAnswerWait{5};

    struct Options {
        std::shared_ptr<AiMentionRepository> repository;
        QString slug;
        /// The signed-in user, whose private channel carries the whisper.
        QString userId;
        /// Records this conversation as the asker of the last keyword check.
        std::function<void(const QString &)> markCheckPending;
        Clock *clock = nullptr;
    };

    explicit KeywordMentionInputNotifier(Options options);
    ~KeywordMentionInputNotifier() override;

    /// The user typed "#" at `triggerIndex` followed by `query`: opens (a
    /// freshness check on opening) and filters.
    [[nodiscard]] QCoro::Task<> updateQuery(int triggerIndex, QString query);
    void close();
    void moveSelection(int delta);
    [[nodiscard]] QCoro::Task<> requestMentionableKeywordsCheck();
    [[nodiscard]] QCoro::Task<>
    applyMentionableKeywordsCheckResult(MentionableKeywordsCheckResult result);

    /// Whether a fallback timer waits for a socket answer (for tests and logs).
    [[nodiscard]] bool awaitsAnswer() const { return m_fallback.isActive(); }

private:
    [[nodiscard]] QCoro::Task<> loadCandidates();
    [[nodiscard]] QCoro::Task<> fallbackHttpRefresh();
    [[nodiscard]] QCoro::Task<> repaintIfLoaded();
    void applyFilter();

    std::shared_ptr<AiMentionRepository> m_repository;
    QString m_slug;
    QString m_userId;
    std::function<void(const QString &)> m_markCheckPending;
    Clock &m_clock;
    std::optional<QList<MentionableKeyword>> m_candidates;
    /// The last load fetched the whole list: no check needs to follow it.
    bool m_coldLoaded = false;
    bool m_checkInFlight = false;
    std::optional<Instant> m_lastCheckAt;
    TimerHandle m_fallback;
    AliveGuard m_alive;
};

/// One picker per editor ("chat_input", "chat_input_mobile", "sub_report")
/// and conversation.
struct KeywordMentionInputKey {
    QString scope;
    QString slug;

    bool operator==(const KeywordMentionInputKey &) const = default;
};

inline std::size_t qHash(const KeywordMentionInputKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.scope, key.slug);
}

/// The signed-in user's id, on whose private channel the check is whispered
/// (empty without a user: the check then goes over HTTP).
extern const Provider<QString> keywordCheckUserIdProvider;

/// Listens to the socket's keyword check answers for its conversation and
/// checks once when created; disposed with its last editor.
extern const NotifierProvider<KeywordMentionInputNotifier>::family<KeywordMentionInputKey>
    keywordMentionInputNotifierProvider;

} // namespace tavrin
