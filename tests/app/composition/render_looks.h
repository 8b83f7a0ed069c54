#pragma once

#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace tavrin::test {

/// One look a render is taken in: a theme and a language.
struct RenderLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

/// Both themes in both languages, named "light_en" … "dark_my".
inline auto allRenderLooks()
{
    return ::testing::Values(RenderLook{"light_en", ThemeMode::Light, "en"},
                             RenderLook{"dark_en", ThemeMode::Dark, "en"},
                             RenderLook{"light_my", ThemeMode::Light, "my"},
                             RenderLook{"dark_my", ThemeMode::Dark, "my"});
}

inline std::string renderLookName(const ::testing::TestParamInfo<RenderLook> &info)
{
    return info.param.name;
}

/// A composition fixture whose tests run once per look and save what they
/// render into `area`'s render folder, as "<screen>_<look>.png". The look is
/// put on at the start of each test and taken off at its end.
template <class Fixture>
class LookRenders
    : public Fixture
    , public ::testing::WithParamInterface<RenderLook> {
protected:
    /// Puts on the look; false (with a failure) when the window has no
    /// language scope.
    bool applyLook()
    {
        themeController().setMode(GetParam().mode);
        LocalizationScope *texts = LocalizationScope::of(this->m_app->window());
        EXPECT_NE(texts, nullptr);
        if (!texts)
            return false;
        texts->setLanguageCode(QString::fromLatin1(GetParam().language));
        return true;
    }

    void save(QWidget *what, const QString &area, const QString &screen)
    {
        const QString path = renderOutputDir(area) + u'/' + screen + u'_' +
                             QString::fromLatin1(GetParam().name) + QStringLiteral(".png");
        EXPECT_TRUE(what->grab().save(path)) << path.toStdString();
    }

    void TearDown() override
    {
        if (LocalizationScope *texts =
                this->m_app ? LocalizationScope::of(this->m_app->window()) : nullptr)
            texts->setLanguageCode(QStringLiteral("en"));
        themeController().setMode(ThemeMode::Light);
        Fixture::TearDown();
    }
};

} // namespace tavrin::test
