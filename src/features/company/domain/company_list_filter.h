#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/company/domain/company_repository.h"
#include "utils/timing/debouncer.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tavrin {

class Clock;

/// The company list's search text and creation-date range.
struct CompanyListFilterState {
    QString search;
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;

    /// The request form: no search for an empty text, dates as "yyyy-MM-dd".
    [[nodiscard]] CompanyFilterParams params() const;

    bool operator==(const CompanyListFilterState &) const = default;
};

/// Holds the filter; the search waits 400 ms for typing to pause and is
/// trimmed, so a burst of keystrokes asks the service once.
class CompanyListFilterNotifier final : public StateNotifier<CompanyListFilterState> {
public:
    /// `clock` must outlive the notifier.
    explicit CompanyListFilterNotifier(Clock &clock);
    ~CompanyListFilterNotifier() override;

    void setSearch(QString text);
    void setStartDate(std::optional<QDate> date);
    void setEndDate(std::optional<QDate> date);
    /// Drops a pending search and returns to the empty filter.
    void reset();

    static constexpr std::chrono::milliseconds kSearchDebounce{400};

private:
    Debouncer m_search;
    AliveGuard m_alive;
};

/// Lives while the company list settings page watches it.
extern const NotifierProvider<CompanyListFilterNotifier> companyListFilterProvider;

} // namespace tavrin
