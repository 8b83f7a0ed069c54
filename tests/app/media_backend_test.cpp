#include "app/start_up.h"
#include "support/log_capture.h"

#include <clocale>
#include <cstring>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The real library: a player is created and started with no outputs, and the
// numeric locale it needs is left in place for the players made later.
TEST(MediaBackend, StartsLibmpvAndLeavesTheNumericLocaleItNeeds)
{
    test::LogCapture log;
    useMediaBackendLocale();
    EXPECT_TRUE(probeMediaBackend());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_TRUE(log.contains(u"[MediaBackend] libmpv "_s));
    EXPECT_TRUE(log.contains(u" ready"_s));
}

} // namespace
} // namespace tavrin
