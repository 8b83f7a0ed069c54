/*
 * Keeps the company list's search text and date range and converts them into request parameters. A
 * date changes the state at once, while search text passes through the debouncer and reaches the
 * state when the delayed action runs.
 */
#include "features/company/domain/company_list_filter.h"

#include "core/state/ref.h"
#include "utils/datetime/util_date_time_parser.h"

namespace tavrin {

namespace {

std::optional<QString> apiDay(const std::optional<QDate> &date)
{
    if (!date)
        return std::nullopt;
    return UtilDateTimeParser::formatDateOnlyForApi(QDateTime(*date, QTime(0, 0)));
}

} // namespace

CompanyFilterParams CompanyListFilterState::params() const
{
    return CompanyFilterParams{search.isEmpty() ? std::nullopt : std::optional<QString>(search),
                               apiDay(startDate), apiDay(endDate)};
}

CompanyListFilterNotifier::CompanyListFilterNotifier(Clock &clock)
    : StateNotifier(CompanyListFilterState{})
    , m_search(kSearchDebounce, clock)
{
}

CompanyListFilterNotifier::~CompanyListFilterNotifier() = default;

void CompanyListFilterNotifier::setSearch(QString text)
{
    // The action captures `this`, so the token is tested before the state is touched.
    m_search.run([this, alive = m_alive.token(), text = std::move(text)] {
        if (!alive)
            return;
        const QString trimmed = text.trimmed();
        // Compared after trimming: with "north" stored, typing "north " sets no new state.
        if (trimmed == state().search)
            return;
        // The state is copied when the action runs, so a date chosen during the wait is kept.
        auto next = state();
        next.search = trimmed;
        setState(std::move(next));
    });
}

void CompanyListFilterNotifier::setStartDate(std::optional<QDate> date)
{
    auto next = state();
    next.startDate = date;
    setState(std::move(next));
}

void CompanyListFilterNotifier::setEndDate(std::optional<QDate> date)
{
    auto next = state();
    next.endDate = date;
    setState(std::move(next));
}

void CompanyListFilterNotifier::reset()
{
    // Cancelled first, or a waiting search would put its text back into the emptied filter.
    m_search.cancel();
    setState(CompanyListFilterState{});
}

const NotifierProvider<CompanyListFilterNotifier> companyListFilterProvider{
    [](Ref &ref) { return std::make_unique<CompanyListFilterNotifier>(ref.clock()); },
    {.autoDispose = true, .name = "companyListFilterProvider"}};

} // namespace tavrin
