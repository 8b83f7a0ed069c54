#include "core/application/font_warm_up.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

QFont sansFont()
{
    QFont font;
    font.setFamilies({u"No Such Family"_s, u"Noto Sans"_s, u"DejaVu Sans"_s});
    font.setPixelSize(14);
    return font;
}

// The process's first use of the font database comes while the warm-up fills
// it: the main thread gets the whole database and the font it would get on its
// own (the family that resolves now is the one every later lookup gives).
TEST(FontWarmUp, TheMainThreadReadsTheDatabaseWhileItIsFilled)
{
    QStringList duringFill;
    QString familyDuringFill;
    {
        FontWarmUp warmUp;
        const FontWarmUp::DatabaseFill fill = warmUp.fillDatabase();
        duringFill = QFontDatabase::families();
        familyDuringFill = QFontInfo(sansFont()).family();
    }
    EXPECT_FALSE(duringFill.isEmpty());
    EXPECT_EQ(QFontDatabase::families(), duringFill);
    EXPECT_FALSE(familyDuringFill.isEmpty());
    EXPECT_EQ(QFontInfo(sansFont()).family(), familyDuringFill);
}

// A start that stops before its application object is ready (a refused
// configuration) ends the warm-up without filling anything, and a second fill
// request after a first one is harmless.
TEST(FontWarmUp, EndsWhetherOrNotTheDatabaseWasFilled)
{
    {
        FontWarmUp unfilled;
    }
    std::optional<FontWarmUp> twice(std::in_place);
    {
        const FontWarmUp::DatabaseFill first = twice->fillDatabase();
    }
    {
        const FontWarmUp::DatabaseFill again = twice->fillDatabase();
    }
    twice.reset();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

} // namespace
} // namespace tavrin
