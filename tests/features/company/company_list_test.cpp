/*
 * Checks the company list provider, its retries and the filtered lists by counting requests to the
 * scripted service. With no answer scripted every request fails, which sets off the fallback to
 * the session's companies and the retry schedule. Time passes only through the test clock, and
 * settle() has to follow each advance so that the work it released can run. A successful answer
 * flows back into the session, but only when it differs from what is held there.
 */
#include "company_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

class CompanyList : public test::CompanyFixture {
protected:
    const QList<Company> kStored{test::companyNamed(u"1"_s, u"One"_s),
                                 test::companyNamed(u"2"_s, u"Two"_s)};

    // Counts every list request since the test began, the first one included and whether or not it
    // succeeded.
    qsizetype fetches() const { return m_repository->asked.size(); }
};

TEST_F(CompanyList, ServesTheStoredListOfflineAndRetriesOnTheSchedule)
{
    makeContainer();
    signIn(kStored);
    // Listened to beside the list for the whole test; the schedule is checked with both
    // subscriptions alive.
    Subscription recovery =
        m_container->listen(companyListRecoveryProvider, [](const std::monostate &) {});
    Subscription list =
        m_container->listen(companyListProvider, [](const AsyncValue<QList<Company>> &) {});
    settle();
    ASSERT_EQ(fetches(), 1);
    const AsyncValue<QList<Company>> &served = m_container->read(companyListProvider);
    ASSERT_NE(served.value(), nullptr);
    EXPECT_TRUE(sameCompanies(*served.value(), kStored)) << "the stored companies are served";
    // Is 1 while the list served is the stored one after a failure, and goes back to 0 once a
    // fetch succeeds.
    EXPECT_EQ(m_container->read(companyListStaleGenProvider), 1);

    // The four retries wait 0.25–0.5 s, 0.5–1 s, 1–2 s and 2–4 s; then none.
    const std::pair<std::chrono::milliseconds, std::chrono::milliseconds> windows[] = {
        {250ms, 500ms}, {500ms, 1000ms}, {1000ms, 2000ms}, {2000ms, 4000ms}};
    // For the first window the clock goes 249 ms with no request, then 251 ms more to reach 500 ms
    // with exactly one. The next window is measured from there.
    for (const auto &[earliest, latest] : windows) {
        const qsizetype before = fetches();
        m_clock.advance(earliest - 1ms);
        settle();
        EXPECT_EQ(fetches(), before) << "not before its delay";
        m_clock.advance(latest - earliest + 1ms);
        settle();
        EXPECT_EQ(fetches(), before + 1);
    }
    m_clock.advance(60s);
    settle();
    // One first request and four retries make five.
    EXPECT_EQ(fetches(), 5) << "four retries, then nothing until a reset";

    // The connection comes back: one refetch at once, which succeeds.
    const QList<Company> fresh{test::companyNamed(u"1"_s, u"One"_s),
                               test::companyNamed(u"3"_s, u"Three"_s)};
    m_repository->lists = {Result<QList<Company>>::success(fresh)};
    // The clock is not moved here, so the sixth request comes from the connection's return and not
    // from a timer.
    m_container->read(checkHasInternetProvider.notifier()).setState(true);
    settle();
    EXPECT_EQ(fetches(), 6);
    EXPECT_EQ(m_container->read(companyListStaleGenProvider), 0);
    EXPECT_TRUE(sameCompanies(m_container->read(sessionProvider).companies, fresh))
        << "a different answer replaces the session's list";
}

TEST_F(CompanyList, FailsWithTheTextWhenNothingIsStoredAndKeepsAnIdenticalSession)
{
    makeContainer();
    // Signing in without companies leaves nothing to fall back to, so the failure itself must come
    // through.
    signIn({});
    m_repository->lists = {Failure{u"Unable to reach the server."_s}};
    Subscription list =
        m_container->listen(companyListProvider, [](const AsyncValue<QList<Company>> &) {});
    settle();
    EXPECT_EQ(m_container->read(companyListProvider).error(),
              std::optional<QString>(u"Unable to reach the server."_s));

    // Done before the listener is attached, so the change made by signing in is not counted.
    signIn(kStored);
    int sessionChanges = 0;
    Subscription session =
        m_container->listen(sessionProvider, [&](const SessionState &) { ++sessionChanges; });
    m_repository->lists = {Result<QList<Company>>::success(kStored)};
    m_container->invalidate(companyListProvider);
    settle();
    EXPECT_EQ(sessionChanges, 0) << "the same list leaves the session untouched";
}

TEST_F(CompanyList, FiltersAreSentAsGivenAndEqualFiltersShareOneList)
{
    makeContainer();
    signIn(kStored);
    m_repository->lists = {Result<QList<Company>>::success({kStored.first()})};
    const CompanyFilterParams filters{u"one"_s, u"2024-01-01"_s, std::nullopt};
    Subscription a = m_container->listen(filteredCompanyListProvider(filters),
                                         [](const AsyncValue<QList<Company>> &) {});
    // Built anew from the same values: the filters must match by value, not by being the same
    // object, for one request to serve both.
    Subscription b = m_container->listen(
        filteredCompanyListProvider(CompanyFilterParams{u"one"_s, u"2024-01-01"_s, std::nullopt}),
        [](const AsyncValue<QList<Company>> &) {});
    settle();
    ASSERT_EQ(m_repository->asked.size(), 1);
    EXPECT_EQ(m_repository->asked.first(), filters);
    // The session still holds kStored at this point, so an error here shows that the filtered list
    // does not fall back to it.
    m_repository->lists = {Failure{u"Server error"_s}};
    m_container->invalidate(filteredCompanyListProvider(filters));
    settle();
    EXPECT_EQ(m_container->read(filteredCompanyListProvider(filters)).error(),
              std::optional<QString>(u"Server error"_s))
        << "the filtered list has no stored fallback";
}

} // namespace
} // namespace tavrin
