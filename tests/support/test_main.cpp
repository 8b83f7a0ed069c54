#include "core/application/guarded_application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Under CI=true a skipped test fails: there a skip (no session bus, no video
// back end, no secret service) means an install step is missing, not that the
// machine cannot run the test.
class FailSkipsUnderCi final : public ::testing::EmptyTestEventListener {
public:
    // GoogleTest allows no new failure while a result is being reported, so the
    // skip is noted here and failed at the test's end, before it is printed.
    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (result.skipped())
            m_skips.push_back(result.message());
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const std::string &reason : m_skips)
            ADD_FAILURE() << "skipped under CI=true: " << reason;
        m_skips.clear();
    }

private:
    std::vector<std::string> m_skips;
};

bool underCi()
{
    const QByteArray ci = qgetenv("CI").toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false";
}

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
    if (underCi())
        ::testing::UnitTest::GetInstance()->listeners().Append(new FailSkipsUnderCi);
    return RUN_ALL_TESTS();
}
