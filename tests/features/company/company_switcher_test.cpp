/*
 * Tests the company switcher and the cancelling of a pending registration from it. The fixture
 * signs in three companies, two of them cancellable, and lets the repository run on the fake
 * clock, so a cancel stays under way until a test moves time on. Tests start cancels on the
 * notifier, read the result on the pills, the toast and the logout counter, and keep the task
 * themselves where it must outlive the switcher. The last test checks the state's copy rule
 * without any fixture.
 */
#include "company_fixture.h"

#include "features/company/presentation/cancel_registration_notifier.h"
#include "features/company/presentation/company_sign_out.h"
#include "features/company/presentation/company_switcher_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include <QLabel>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A free coroutine with a pointer parameter: the pointer is copied into the coroutine's frame,
// whereas the captures of a lambda coroutine would go with the lambda.
QCoro::Task<> countLogout(int *count)
{
    ++*count;
    co_return;
}

Company cancellable(QString id, QString name)
{
    Company company = test::companyNamed(std::move(id), std::move(name), u"staff"_s);
    company.canCancelRegistration = true;
    return company;
}

class CompanySwitcher : public test::CompanyFixture {
protected:
    CompanySwitcher()
    {
        themeController().setMotionEnabled(false);
        setKitClock(&m_clock);
        AppToast::reset();
        // Toasts show on the root navigator's window.
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        // Ties the repository's answers to fake time, which is why a cancel below ends after
        // advance(1s) and not by itself.
        m_repository->clock = &m_clock;
        makeContainer({companySignOutProvider.overrideWithValue(CompanySignOut([](QWidget *) {})),
                       companyLogoutProvider.overrideWithValue(
                           CompanyLogout([this] { return countLogout(&m_logouts); }))});
        // Three kinds of row: one that cannot be cancelled, one that can, and one that can but has
        // no name.
        m_companies = {test::companyNamed(u"1"_s, u"Acme Trading"_s, u"owner"_s),
                       cancellable(u"2"_s, u"Pending Works"_s), cancellable(u"3"_s, QString())};
        signIn(m_companies);
        m_repository->lists = {Result<QList<Company>>::success(m_companies)};
    }
    ~CompanySwitcher() override
    {
        AppToast::reset();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
    }

    // Looks the pills up afresh on each call, so no test relies on pill pointers from before a
    // rebuild.
    static QList<CancelRegistrationPill *> pills(QWidget &body)
    {
        return body.findChildren<CancelRegistrationPill *>(u"cancelRegistrationPill"_s);
    }

    std::unique_ptr<Navigator> m_window = std::make_unique<Navigator>();
    QList<Company> m_companies;
    int m_logouts = 0;
};

TEST_F(CompanySwitcher, RowsMarkTheCurrentCompanyAndOfferCancellingWhereAllowed)
{
    m_companies[1].profile = u"logos/pending.png"_s;
    m_repository->lists = {Result<QList<Company>>::success(m_companies)};
    CompanySwitcherBody body(*m_container, false);
    body.resize(400, 640);
    body.show();
    settle();
    const QList<QLabel *> names = body.findChildren<QLabel *>(u"switcherRowName"_s);
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[2]->text(), u"3"_s) << "a company without name shows its id";
    EXPECT_EQ(body.findChildren<QWidget *>(u"switcherRowCurrent"_s).size(), 1);
    // Three rows less the current one.
    EXPECT_EQ(body.findChildren<QWidget *>(u"switcherRowSwitchMark"_s).size(), 2);
    // A company with a logo shows it from the file cache; the others the building.
    const QList<CommonCachedAvatar *> logos =
        body.findChildren<CommonCachedAvatar *>(u"switcherRowLogo"_s);
    // Both searches use the same object name and differ in type: one avatar for the company with a
    // logo, three widgets in all, as the avatar is a QWidget too.
    ASSERT_EQ(logos.size(), 1);
    EXPECT_EQ(body.findChildren<QWidget *>(u"switcherRowLogo"_s).size(), 3);
    ASSERT_EQ(pills(body).size(), 2);
    for (CancelRegistrationPill *pill : pills(body))
        EXPECT_TRUE(pill->responds());
    render(body, u"company_switcher_side"_s);

    m_repository->lists = {Result<QList<Company>>::success({})};
    // The open switcher has to follow the change by itself; it is not built again.
    m_container->invalidate(companyListProvider);
    settle();
    EXPECT_NE(body.findChild<QLabel *>(u"companySwitcherEmpty"_s), nullptr);
}

TEST_F(CompanySwitcher, ARunningCancelDimsTheOtherPillsAndAFailureFreesThemAgain)
{
    CompanySwitcherBody body(*m_container, true);
    body.resize(480, 700);
    body.show();
    settle();
    m_repository->cancels = {Failure{u"Registration can no longer be cancelled"_s}};
    QCoro::Task<bool> first =
        m_container->read(cancelRegistrationProvider.notifier()).cancelRegistration(u"2"_s);
    // Runs the cancel up to the repository's wait; the clock stands still, so it stays there.
    settle();
    ASSERT_EQ(pills(body).size(), 2);
    EXPECT_TRUE(pills(body)[0]->isRunning());
    EXPECT_TRUE(pills(body)[1]->isDimmed());
    EXPECT_FALSE(pills(body)[1]->responds());
    render(body, u"company_switcher_bottom_cancelling"_s);
    EXPECT_FALSE(test::runTask(
        m_container->read(cancelRegistrationProvider.notifier()).cancelRegistration(u"3"_s)))
        << "one cancel at a time";

    m_clock.advance(1s);
    EXPECT_FALSE(test::runTask(std::move(first)));
    settle();
    EXPECT_EQ(AppToast::liveMessage(),
              std::optional<QString>(u"Registration can no longer be cancelled"_s));
    for (CancelRegistrationPill *pill : pills(body))
        EXPECT_TRUE(pill->responds());
    EXPECT_EQ(m_logouts, 0);
    // The refused second request, for company 3, never reached the repository.
    EXPECT_EQ(m_repository->cancelled, QStringList{u"2"_s});
}

TEST_F(CompanySwitcher, ACancelThatSucceedsAfterTheSwitcherClosedStillSignsOut)
{
    m_repository->cancels = {Result<QJsonValue>::success(QJsonValue())};
    // Declared outside the block so the running cancel is not destroyed along with the switcher.
    QCoro::Task<bool> cancelling;
    {
        CompanySwitcherBody body(*m_container, false);
        settle();
        cancelling =
            m_container->read(cancelRegistrationProvider.notifier()).cancelRegistration(u"2"_s);
        settle();
    }
    // The switcher is gone; the service withdraws the registration all the same.
    settle();
    m_clock.advance(1s);
    EXPECT_TRUE(test::runTask(std::move(cancelling)));
    EXPECT_EQ(m_logouts, 1);
    settle();
    EXPECT_FALSE(m_container->exists(cancelRegistrationProvider))
        << "the notifier is let go once its cancel ended";
}

TEST(CancelRegistrationStateCopy, ReplacesTheIdAndErrorAndKeepsTheSuccessFlag)
{
    const CancelRegistrationState running{u"7"_s, u"old"_s, true};
    // An argument left out clears the id and the error, but a missing flag keeps the old one:
    // {"7", "old", true} becomes {none, none, true}.
    EXPECT_EQ(running.copyWith(std::nullopt), (CancelRegistrationState{{}, {}, true}));
    EXPECT_EQ(running.copyWith(u"8"_s, u"new"_s, false),
              (CancelRegistrationState{u"8"_s, u"new"_s, false}));
}

} // namespace
} // namespace tavrin
