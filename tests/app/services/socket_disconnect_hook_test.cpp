/*
 * Checks the hook that closes a session's socket when the session ends: with a live connection,
 * and with no connection at all.
 */
#include "app/services/socket_disconnect_hook.h"

#include "core/socket/reverb_fixture.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using SocketDisconnectHook = test::ReverbFixture;

TEST_F(SocketDisconnectHook, ClosesTheSessionsConnectionForGood)
{
    connectNow();
    const auto hook = socketDisconnectHook([this] { return m_reverb.get(); });
    const VoidResult closed = test::runTask(hook());
    EXPECT_TRUE(closed.isSuccess());
    EXPECT_FALSE(m_reverb->isConnected());
    EXPECT_FALSE(m_reverb->isReconnectScheduled());
    // The service notices the closed connection on its own side a little later, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return m_service.pusher().socketIds().isEmpty(); }));
}

TEST(SocketDisconnectHookWithoutSocket, ASessionThatNeverMadeOneHasNothingToClose)
{
    // Both a getter that returns null and an empty getter count as success.
    EXPECT_TRUE(test::runTask(socketDisconnectHook([] { return nullptr; })()).isSuccess());
    EXPECT_TRUE(test::runTask(socketDisconnectHook({})()).isSuccess());
}

} // namespace
} // namespace tavrin
