/*
 * Shows how a coroutine can notice that the object it belongs to has been destroyed during a wait.
 * The owner holds an AliveGuard, the coroutine takes a token from it before suspending and tests
 * the token after resuming. A fake clock decides whether the owner dies before or after the delay
 * ends, and a shared log records what happened in which order.
 */
#include "core/async/alive_guard.h"

#include "core/time/fake_clock.h"
#include "support/run_task.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// An owner whose coroutine outlives it: it must notice and leave its members alone.
class RefreshingOwner final {
public:
    explicit RefreshingOwner(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {
    }
    ~RefreshingOwner() { m_log->append(u"owner destroyed"_s); }

    QCoro::Task<> refresh(Clock &clock)
    {
        // Taken before the first suspension, while the owner surely exists. After the wait,
        // reading m_alive would itself touch an object that may be gone.
        const AliveToken alive = m_alive.token();
        // The log is copied into the frame: it must stay usable after the owner died.
        const std::shared_ptr<QStringList> log = m_log;
        co_await clock.delay(50ms);
        if (!alive) {
            log->append(u"stopped"_s);
            co_return;
        }
        ++m_refreshes;
        m_log->append(u"refreshed %1"_s.arg(m_refreshes));
    }

private:
    std::shared_ptr<QStringList> m_log;
    int m_refreshes = 0;
    // Declared last and so destroyed first: tokens turn false before the other members go.
    AliveGuard m_alive;
};

TEST(AliveGuard, CoroutineStopsWhenItsOwnerDiedMeanwhile)
{
    FakeClock clock;
    auto log = std::make_shared<QStringList>();
    auto owner = std::make_unique<RefreshingOwner>(log);
    QCoro::Task<> task = owner->refresh(clock);
    // The delay lasts 50 ms. The owner goes at 10 ms, and the next 40 ms bring the coroutine back
    // exactly when its timer is due.
    clock.advance(10ms);
    owner.reset();
    clock.advance(40ms);
    test::runTask(std::move(task));
    EXPECT_EQ(*log, (QStringList{u"owner destroyed"_s, u"stopped"_s}));
}

TEST(AliveGuard, CoroutineContinuesWhileItsOwnerLives)
{
    FakeClock clock;
    auto log = std::make_shared<QStringList>();
    RefreshingOwner owner(log);
    QCoro::Task<> task = owner.refresh(clock);
    clock.advance(50ms);
    test::runTask(std::move(task));
    EXPECT_EQ(*log, QStringList{u"refreshed 1"_s});
}

TEST(AliveGuard, TokensFollowTheGuardTheyCameFrom)
{
    std::optional<AliveGuard> guard(std::in_place);
    const AliveToken token = guard->token();
    EXPECT_TRUE(token);

    // A copy of the owner has a guard of its own.
    std::optional<AliveGuard> copy(*guard);
    const AliveToken copyToken = copy->token();
    copy.reset();
    EXPECT_TRUE(token);
    EXPECT_FALSE(copyToken);

    // Ends the tokens given out so far but not the guard, which goes on to give valid ones.
    guard->invalidate();
    EXPECT_FALSE(token);
    const AliveToken fresh = guard->token();
    EXPECT_TRUE(fresh);
    guard.reset();
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(AliveToken());
}

} // namespace
} // namespace tavrin
