#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/time/instant.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/mention_picker_state.h"
#include "features/chat/domain/mentionable_users_repository.h"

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

/// A plain-text field's new text after a mention was chosen.
struct MentionInsertion {
    QString text;
    int cursor = 0;

    bool operator==(const MentionInsertion &) const = default;
};

/// The "@" picker's members of one conversation: the cached mention
/// candidates (the whole list from the service on a cold start), filtered by
/// what follows "@", and kept fresh by a check whispered at most every 30 s
/// with HTTP after 5 s without an answer. The composer's picker builds on it.
/// UI thread.
class MentionInputNotifier final : public StateNotifier<MentionPickerState> {
public:
    static constexpr std::chrono::seconds kCheckThrottle{30};
    static constexpr std::chrono::seconds kCheckAnswerWait{5};

    struct Options {
        std::shared_ptr<MentionableUsersRepository> repository;
        QString slug;
        std::optional<QString> viewerId;
        /// Records this conversation as the asker of the last socket check.
        std::function<void(const QString &)> markCheckPending;
        Clock *clock = nullptr;
    };

    explicit MentionInputNotifier(Options options);
    ~MentionInputNotifier() override;

    /// The user typed "@" at `triggerIndex` followed by `query`: opens (and
    /// checks the list's freshness on opening) and filters.
    [[nodiscard]] QCoro::Task<> updateQuery(int triggerIndex, QString query);
    void close();
    [[nodiscard]] QCoro::Task<> requestMentionableUsersCheck();
    [[nodiscard]] QCoro::Task<>
    applyMentionableUsersCheckResult(MentionableUsersCheckResult answer);
    /// "@" + the member's name + a space in place of the typed trigger and
    /// query; closes the picker. None while closed.
    [[nodiscard]] std::optional<MentionInsertion> buildInsertion(const QString &text,
                                                                 const MentionableUser &member);

private:
    [[nodiscard]] QCoro::Task<> loadCandidates();
    [[nodiscard]] QCoro::Task<> httpRefresh();
    [[nodiscard]] QCoro::Task<> repaint();
    void applyFilter();

    std::shared_ptr<MentionableUsersRepository> m_repository;
    QString m_slug;
    std::optional<QString> m_viewerId;
    std::function<void(const QString &)> m_markCheckPending;
    Clock &m_clock;
    std::optional<QList<MentionableUser>> m_candidates;
    bool m_checkInFlight = false;
    std::optional<Instant> m_lastCheckAt;
    TimerHandle m_fallback;
    AliveGuard m_alive;
};

/// One picker per surface ("chat_input", "report_comment", ...) and conversation.
struct MentionInputKey {
    QString scope;
    QString slug;

    bool operator==(const MentionInputKey &) const = default;
};

inline std::size_t qHash(const MentionInputKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.scope, key.slug);
}

extern const NotifierProvider<MentionInputNotifier>::family<MentionInputKey>
    mentionInputNotifierProvider;

} // namespace tavrin
