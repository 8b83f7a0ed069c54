/*
 * Opens a company screen, switches the language or the theme while it is open, and compares a
 * record of its looks with that of a second copy built after the switch. Each row of the table
 * brings the switch, a builder and a window size; the fixture supplies the signed-in container and
 * keeps the windows. The order carries the proof: start state, first screen, record, switch,
 * record, and only then the second screen. Theme, toast and overlay clock are shared by the whole
 * process, so the fixture sets them up and puts them back.
 */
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

#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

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
    // Echoes the pair as saved without keeping it, so a later getSettings still answers with an
    // empty list.
    QCoro::Task<Result<CompanySetting>> updateSetting(QString key, QString value) override
    {
        co_return Result<CompanySetting>::success(CompanySetting{key, value});
    }
};

enum class Switch : quint8 { language, theme };

struct LiveSwitchCase {
    const char *name;
    Switch change;
    // Gets the container and the window; the window becomes the parent of the new screen and so
    // owns it.
    std::function<QWidget *(ProviderContainer &, QWidget *)> build;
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
        // With motion on, the looks could be recorded halfway through a transition.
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
        // The kit would otherwise keep a pointer to m_clock, a member of the base fixture that
        // dies after this body.
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
    }

    /// The screen in a window of the row's size, as it is laid out in the
    /// program: forms that follow the window's width are built in theirs.
    QWidget *open()
    {
        // Kept until the fixture ends, so the first screen is still open when the second is built.
        // The reference holds for this call only: the next emplace_back may move the elements.
        auto &window = m_windows.emplace_back(std::make_unique<QWidget>());
        window->resize(GetParam().size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(QMargins());
        window->show();
        QWidget *screen = GetParam().build(*m_container, window.get());
        layout->addWidget(screen);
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

    // Destroyed after the destructor's body but before the base fixture's members, so the screens
    // go while the container they were built on still exists.
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

TEST_P(CompanyLiveSwitch, ShowsWhatAScreenBuiltAfterTheChangeShows)
{
    // Set outright and not assumed, because both are global and a switch to a value already in
    // force would change nothing.
    themeController().setMode(ThemeMode::Light);
    m_scope.setLanguageCode(u"en");
    settle();
    QWidget *screen = open();
    const QStringList before = test::shownLooks(screen);
    change(GetParam().change);
    const QStringList after = test::shownLooks(screen);
    // Guards the comparison below: if the record held nothing that depends on the switch, both
    // records would match and prove nothing.
    EXPECT_NE(after, before) << "the change shows on the open screen";
    EXPECT_EQ(after, test::shownLooks(open()));
}

// Makes a builder for one screen type. The arguments are copied into the closure and go between
// the container and the window: screen<CompanyPage>(true) later runs new CompanyPage(c, true,
// window), and screen<CompanyHeaderCard>() runs new CompanyHeaderCard(c, window).
template <class Screen, class... Args>
std::function<QWidget *(ProviderContainer &, QWidget *)> screen(Args... args)
{
    return [=](ProviderContainer &c, QWidget *window) { return new Screen(c, args..., window); };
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
