/*
 * Pins the contract between a CancelSource, the tokens it gives out and the callbacks registered
 * on them. A token follows its source until the source cancels, restarts or is destroyed, and the
 * callbacks still registered then run inside that call. A registration owns its callback, so
 * dropping it withdraws the callback. The harder cases change this state from within a running
 * callback.
 */
#include "core/async/cancel_token.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

TEST(CancelToken, DefaultTokenIsNeverCancelled)
{
    const CancelToken token;
    bool called = false;
    const CancelRegistration registration = token.onCancel([&] { called = true; });
    EXPECT_FALSE(token.isCancelled());
    EXPECT_FALSE(called);
}

TEST(CancelToken, CancelRunsRegisteredCallbacksOnceInOrder)
{
    CancelSource source;
    const CancelToken token = source.token();
    QStringList calls;
    const CancelRegistration first = token.onCancel([&] { calls << u"first"_s; });
    const CancelRegistration second = token.onCancel([&] { calls << u"second"_s; });
    EXPECT_FALSE(token.isCancelled());

    source.cancel();
    // The second call must change nothing: the list below holds each name once.
    source.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(source.isCancelled());
    EXPECT_EQ(calls, (QStringList{u"first"_s, u"second"_s}));

    // Registering on a cancelled token runs at once.
    const CancelRegistration late = token.onCancel([&] { calls << u"late"_s; });
    EXPECT_EQ(calls.last(), u"late"_s);
}

TEST(CancelToken, DroppedRegistrationsAreNotCalled)
{
    CancelSource source;
    QStringList calls;
    // Kept in an optional so that the registration can be destroyed at a chosen point; the next
    // one is withdrawn through its own reset() instead.
    std::optional<CancelRegistration> dropped(
        source.token().onCancel([&] { calls << u"dropped"_s; }));
    dropped.reset();
    CancelRegistration reset = source.token().onCancel([&] { calls << u"reset"_s; });
    reset.reset();
    // A callback may drop a later one while cancellation runs.
    CancelRegistration later;
    // Registered before the one it drops, so it runs first. It captures the variable by reference,
    // which is why that is declared above and filled only afterwards.
    const CancelRegistration dropper = source.token().onCancel([&] {
        calls << u"dropper"_s;
        later.reset();
    });
    later = source.token().onCancel([&] { calls << u"later"_s; });

    source.cancel();
    EXPECT_EQ(calls, QStringList{u"dropper"_s});
}

TEST(CancelSource, RestartCancelsThePreviousTokenOnly)
{
    CancelSource source;
    const CancelToken first = source.token();
    const CancelToken second = source.restart();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(second.isCancelled());
    EXPECT_FALSE(source.isCancelled());

    // A callback of the old token may restart the source again.
    CancelToken third;
    const CancelRegistration restarter = second.onCancel([&] { third = source.restart(); });
    // This call cancels the second token, whose callback restarts the source again before the call
    // returns. The inner restart cancels the replacement and stores its own token in third, so the
    // outer call hands back a token that is already cancelled and the source stays on the inner
    // one.
    const CancelToken replacement = source.restart();
    EXPECT_TRUE(second.isCancelled());
    EXPECT_TRUE(replacement.isCancelled()); // superseded by the restart inside the callback
    EXPECT_FALSE(third.isCancelled());
    EXPECT_FALSE(source.token().isCancelled());
}

TEST(CancelSource, DestroyingTheSourceCancelsItsToken)
{
    // Token, flag and registration live outside the block, so they are still there when the
    // source's destructor runs the callback.
    CancelToken token;
    bool called = false;
    CancelRegistration registration;
    {
        CancelSource source;
        token = source.token();
        registration = token.onCancel([&] { called = true; });
    }
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(called);
}

} // namespace
} // namespace tavrin
