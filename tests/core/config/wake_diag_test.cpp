/*
 * Checks the text of a wake tick line, with and without a note at its end.
 */
#include "core/logging/wake_diag.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tavrin;

TEST(WakeDiag, LineHasLocalIsoTimeWithMicrosecondsAndNoZone)
{
    const QDateTime t(QDate(2026, 12, 15), QTime(3, 4, 5, 120), Qt::LocalTime);
    // The fraction comes from the third argument alone: 7 prints as .000007 although t carries 120
    // ms.
    EXPECT_EQ(wakeTickLine(u"appStart"_s, t, 120034),
              u"WakeDiag: appStart at 2026-12-15T03:04:05.120034"_s);
    EXPECT_EQ(wakeTickLine(u"lifecycle"_s, t, 7, u"resumed"_s),
              u"WakeDiag: lifecycle at 2026-12-15T03:04:05.000007 — resumed"_s);
}
