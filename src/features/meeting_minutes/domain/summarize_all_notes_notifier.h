#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/meeting_minutes/domain/summary_stream_controller.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

enum class SummarizePhase : quint8 { summarizing, ready, failed };

struct SummarizeAllNotesState {
    SummarizePhase phase = SummarizePhase::summarizing;
    QString summary;
    bool isStreaming = false;
    /// The stream fell silent without its end: the text may be cut short.
    bool mayBeIncomplete = false;
    bool isSaving = false;
    std::optional<QString> error;
    bool saved = false;

    [[nodiscard]] bool canSave() const
    {
        return phase == SummarizePhase::ready && !isStreaming && !summary.trimmed().isEmpty();
    }

    bool operator==(const SummarizeAllNotesState &) const = default;
};

/// One AI summary of a minute from all its members' key notes, started as
/// soon as its sheet opens and stored as the minute's summary.
class SummarizeAllNotesNotifier final : public StateNotifier<SummarizeAllNotesState> {
public:
    SummarizeAllNotesNotifier(Ref ref, QString minuteId);
    ~SummarizeAllNotesNotifier() override;

    /// Ignored while a request runs.
    QCoro::Task<> summarize();
    /// Stores the summary as it came (white space kept).
    QCoro::Task<> save();

    [[nodiscard]] const QString &minuteId() const { return m_minuteId; }
    /// A summary request is on its way (its answer has not come).
    [[nodiscard]] bool isRequestInFlight() const { return m_inFlight; }

private:
    SummaryStreamController &stream();
    void onText(const QString &text);
    void onComplete(SummaryCompleteness completeness);
    void onFailed();
    void onRestarted();

    Ref m_ref;
    QString m_minuteId;
    bool m_inFlight = false;
    std::unique_ptr<SummaryStreamController> m_stream;
    AliveGuard m_alive;
};

/// Dropped when the sheet closes, so each opening starts a new summary.
extern const NotifierProviderFamily<SummarizeAllNotesNotifier, QString>
    summarizeAllNotesNotifierProvider;

} // namespace tavrin
