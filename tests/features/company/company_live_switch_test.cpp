#include "company_fixture.h"

#include "features/company/domain/company_settings.h"
#include "features/company/presentation/chatting_policy_page.h"
#include "features/company/presentation/company_header_card.h"
#include "features/company/presentation/company_list_settings_page.h"
#include "features/company/presentation/company_page.h"
#include "features/company/presentation/company_sign_out.h"
#include "features/company/presentation/company_switcher_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/shown_looks.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The company's settings as the service keeps them: none set, so every
// policy shows its default.
class DefaultPolicySettings final : public CompanySettingRepository {
public:
    QCoro::Task<Result<QList<CompanySetting>>> getSettings() override
    {
        co_return Result<QList<CompanySetting>>::success({});
    }
    QCoro::Task<Result<CompanySetting>> updateSetting(QString key, QString value) override
    {
        co_return Result<CompanySetting>::success(CompanySetting{key, value});
    }
};

enum class Switch : quint8 { language, theme };

struct LiveSwitchCase {
    const char *name;
    Switch change;
    std::function<std::unique_ptr<QWidget>(ProviderContainer &)> build;
    QSize size;
};

// A screen open while the theme or the language changes shows what the same
// screen built afterwards shows, and the change shows on it.
class CompanyLiveSwitch
    : public test::CompanyFixture
    , public ::testing::WithParamInterface<LiveSwitchCase> {
protected:
    CompanyLiveSwitch()
    {
        themeController().setMotionEnabled(false);
        setKitClock(&m_clock);
        AppToast::reset();
        makeContainer({companySettingRepositoryProvider.overrideWithValue(
                           std::shared_ptr<CompanySettingRepository>(
                               std::make_shared<DefaultPolicySettings>())),
                       companySignOutProvider.overrideWithValue(CompanySignOut([](QWidget *) {}))});
        const QList<Company> companies{test::companyNamed(u"1"_s, u"Acme Trading"_s, u"owner"_s),
                                       test::companyNamed(u"2"_s, u"Second Works"_s, u"staff"_s)};
        m_repository->lists = {Result<QList<Company>>::success(companies)};
        signIn(companies);
    }
    ~CompanyLiveSwitch() override
    {
        AppToast::reset();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
    }

    std::unique_ptr<QWidget> open()
    {
        std::unique_ptr<QWidget> screen = GetParam().build(*m_container);
        screen->resize(GetParam().size);
        screen->show();
        settle();
        return screen;
    }

    void change(Switch what)
    {
        switch (what) {
        case Switch::language: m_scope.setLanguageCode(u"my"); break;
        case Switch::theme: themeController().setMode(ThemeMode::Dark); break;
        }
        settle();
    }
};

TEST_P(CompanyLiveSwitch, ShowsWhatAScreenBuiltAfterTheChangeShows)
{
    themeController().setMode(ThemeMode::Light);
    m_scope.setLanguageCode(u"en");
    settle();
    const std::unique_ptr<QWidget> open = this->open();
    const QStringList before = test::shownLooks(open.get());
    change(GetParam().change);
    const QStringList after = test::shownLooks(open.get());
    EXPECT_NE(after, before) << "the change shows on the open screen";
    const std::unique_ptr<QWidget> fresh = this->open();
    EXPECT_EQ(after, test::shownLooks(fresh.get()));
}

template <class Screen, class... Args>
std::function<std::unique_ptr<QWidget>(ProviderContainer &)> screen(Args... args)
{
    return [=](ProviderContainer &c) { return std::make_unique<Screen>(c, args...); };
}

INSTANTIATE_TEST_SUITE_P(
    Company, CompanyLiveSwitch,
    ::testing::Values(LiveSwitchCase{"company_page_language", Switch::language,
                                     screen<CompanyPage>(true), QSize(900, 700)},
                      LiveSwitchCase{"company_page_theme", Switch::theme, screen<CompanyPage>(true),
                                     QSize(900, 700)},
                      LiveSwitchCase{"switcher_language", Switch::language,
                                     screen<CompanySwitcherBody>(false), QSize(400, 640)},
                      LiveSwitchCase{"switcher_theme", Switch::theme,
                                     screen<CompanySwitcherBody>(false), QSize(400, 640)},
                      LiveSwitchCase{"company_list_settings_language", Switch::language,
                                     screen<CompanyListSettingsPage>(true), QSize(1280, 800)},
                      LiveSwitchCase{"company_list_settings_theme", Switch::theme,
                                     screen<CompanyListSettingsPage>(true), QSize(1280, 800)},
                      LiveSwitchCase{"chatting_policy_language", Switch::language,
                                     screen<ChattingPolicyPage>(true), QSize(1280, 800)},
                      LiveSwitchCase{"chatting_policy_theme", Switch::theme,
                                     screen<ChattingPolicyPage>(true), QSize(1280, 800)},
                      // The card shows only the company's name: nothing to translate.
                      LiveSwitchCase{"header_card_theme", Switch::theme,
                                     screen<CompanyHeaderCard>(), QSize(320, 80)}),
    test::CaseName{});

} // namespace
} // namespace tavrin
