#include "core/application/guarded_application.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Work a test leaves queued (a route's result delivered on the next turn, a
// deleteLater, a zero-delay timer) runs before the next test starts, so that
// every coroutine the test started finishes within it, even the last test's.
class FinishQueuedWork final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

// One offscreen application for every test binary, so that QSignalSpy,
// QTest::keyClick and widgets work inside TEST bodies; the program's own
// application class, so that its error hook can be tested.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tavrin::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FinishQueuedWork);
    return RUN_ALL_TESTS();
}
