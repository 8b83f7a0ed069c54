/*
 * Drives the company settings screens from the filter and the controllers up to the page, the
 * sheets and the logo picker. The fixture signs in with three companies, the first of them
 * current, and puts scripted company and logo services behind the container. Tests script an
 * answer, act through a widget or notifier, let time pass on the test clock and call settle(),
 * then check the screen, the requests sent and the stored session. The permission set is shared
 * with the container by a lambda, so a change to it shows only after the provider is invalidated.
 * Theme, language, kit clock and toast are shared by the whole process, and the destructor puts
 * them back.
 */
#include "company_fixture.h"

#include "features/company/domain/company_list_filter.h"
#include "features/company/presentation/company_controller.h"
#include "features/company/presentation/company_info_sheets.h"
#include "features/company/presentation/company_list_settings_page.h"
#include "features/company/presentation/company_logo_picker.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// An absent role name or member count stays absent in the company, which is what the "-" checks
// rely on. The role object from companyNamed() is "staff" whatever `roleName` says; the two are
// separate fields.
Company listed(QString id, QString name, std::optional<QString> roleName,
               std::optional<qint64> members)
{
    Company company = test::companyNamed(std::move(id), std::move(name), u"staff"_s);
    company.roleName = std::move(roleName);
    company.memberCount = members;
    company.ownerName = u"Aye Aye"_s;
    company.ownerEmail = u"owner@example.test"_s;
    company.createdAt = Instant::parse(u"2025-03-04T05:06:07Z"_s);
    return company;
}

// The user's pick and the upload server, scripted; the upload takes a
// second on the test clock.
class ScriptedLogoSource final : public CompanyLogoSource {
public:
    explicit ScriptedLogoSource(Clock &clock)
        : m_clock(clock)
    {
    }
    QCoro::Task<Result<QStringList>> pickImages() override
    {
        // A copy: the task's return takes its value over.
        Result<QStringList> answer = picks;
        co_return answer;
    }
    QCoro::Task<Result<QString>> upload(QString path) override
    {
        // Recorded before the wait, so a test can see which path was sent while the upload is
        // still running.
        uploaded.append(path);
        auto waiting = m_clock.delay(1s);
        co_await std::move(waiting);
        // Copied after the wait: the answer that counts is the one set when the clock is advanced,
        // not the one set when the upload began.
        Result<QString> answer = uploadResult;
        co_return answer;
    }

    // By default the pick succeeds with no pictures; a test that wants an upload has to fill this
    // first.
    Result<QStringList> picks = Result<QStringList>::success({});
    Result<QString> uploadResult = Result<QString>::success(u"upload-1"_s);
    QStringList uploaded;

private:
    Clock &m_clock;
};

class CompanyListSettings : public test::CompanyFixture {
protected:
    CompanyListSettings()
    {
        themeController().setMotionEnabled(false);
        // Overlays then run on the same clock as the container, so one advance() moves both.
        setKitClock(&m_clock);
        AppToast::reset();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        // The lambda reads m_permissions each time it runs instead of capturing a copy, so a test
        // can change the set and invalidate the provider.
        makeContainer(
            {currentPermissionsProvider.overrideWith([this](Ref &) { return m_permissions; }),
             companyLogoSourceProvider.overrideWithValue(
                 std::shared_ptr<CompanyLogoSource>(m_logoSource))});
        // The rows cover the cases the screens tell apart: a highlighted role with a count, a
        // plain role without a count, and no role with a count. signIn() makes the first one the
        // current company.
        m_companies = {listed(u"1"_s, u"Acme Trading"_s, u"owner"_s, 12),
                       listed(u"2"_s, u"Second Works"_s, u"Staff"_s, std::nullopt),
                       listed(u"3"_s, u"Third Hall"_s, std::nullopt, 3)};
        signIn(m_companies);
        // A single scripted answer repeats, so every list request in a test gets these three until
        // the test replaces `lists`.
        m_repository->lists = {Result<QList<Company>>::success(m_companies)};
    }
    ~CompanyListSettings() override
    {
        AppToast::reset();
        // m_clock is destroyed with the fixture, so the process-wide pointer to it must be cleared
        // here, while the base's members are still alive.
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
    }

    /// Sheets take the theme they open in: each render builds its own.
    void renderBuilt(const std::function<QWidget *()> &build, const QString &name)
    {
        // Unlike render(), which switches one living widget, this builds a new one after each
        // switch. It gives four pictures, such as company_info_sheet_dark_my.png.
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            for (const char *language : {"en", "my"}) {
                themeController().setMode(mode);
                m_scope.setLanguageCode(QString::fromLatin1(language));
                // Owned here although the sheets are built with m_window as parent: deleting a
                // child takes it off its parent, so it is gone before the next round and is not
                // deleted twice.
                std::unique_ptr<QWidget> widget(build());
                widget->resize(400, 700);
                widget->show();
                settle();
                const QString file = test::renderOutputDir(u"company"_s) + u"/"_s + name +
                                     (mode == ThemeMode::Dark ? u"_dark_"_s : u"_light_"_s) +
                                     QString::fromLatin1(language) + u".png"_s;
                saveShowingTheCase(*widget, file, Texts::sameInBothLanguages);
            }
        }
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
        settle();
    }

    std::unique_ptr<Navigator> m_window = std::make_unique<Navigator>();
    // Holds both rights at first. After changing it, call invalidate(currentPermissionsProvider),
    // or the container keeps the earlier answer.
    QSet<QString> m_permissions{u"switch_company"_s, u"edit_company"_s};
    std::shared_ptr<ScriptedLogoSource> m_logoSource =
        std::make_shared<ScriptedLogoSource>(m_clock);
    QList<Company> m_companies;
};

// In time from the first keystroke: the second comes at 399 ms, the search is still empty at 798
// ms and " acme " lands as "acme" at 799 ms. Without the restart, " acm" would have landed at 400
// ms.
TEST_F(CompanyListSettings, TheSearchWaitsForTypingToPauseAndIsTrimmed)
{
    Subscription keep = m_container->listen(companyListFilterProvider, [](const auto &) {});
    CompanyListFilterNotifier &filter = m_container->read(companyListFilterProvider.notifier());
    filter.setSearch(u" acm"_s);
    m_clock.advance(399ms);
    filter.setSearch(u" acme "_s);
    m_clock.advance(399ms);
    EXPECT_TRUE(m_container->read(companyListFilterProvider).search.isEmpty())
        << "a keystroke within 400 ms restarts the wait";
    m_clock.advance(1ms);
    EXPECT_EQ(m_container->read(companyListFilterProvider).search, u"acme"_s);

    // Dates skip the wait: the parameters hold them with no advance of the clock, written as
    // year-month-day.
    filter.setStartDate(QDate(2025, 3, 1));
    filter.setEndDate(QDate(2025, 3, 31));
    EXPECT_EQ(m_container->read(companyListFilterProvider).params(),
              (CompanyFilterParams{u"acme"_s, u"2025-03-01"_s, u"2025-03-31"_s}));
    filter.setStartDate(std::nullopt);
    EXPECT_EQ(m_container->read(companyListFilterProvider).params().startDate, std::nullopt);

    filter.setSearch(u"later"_s);
    filter.reset();
    // Well past the 400 ms wait, so a search that had survived the reset would have landed by now.
    m_clock.advance(1s);
    EXPECT_EQ(m_container->read(companyListFilterProvider).params(), CompanyFilterParams{})
        << "reset drops the pending search too";
}

struct RoleBadgeCase {
    const char *name;
    std::optional<QString> role;
    QString text;
    bool highlighted;
};

class RoleBadgeRule : public ::testing::TestWithParam<RoleBadgeCase> {};

TEST_P(RoleBadgeRule, ShowsTheRoleInCapitals)
{
    // The text and the highlight are checked on the raw role name. An absent role and an empty one
    // both give "-", and the highlight ignores letter case, as "Manager" shows.
    EXPECT_EQ(CompanyListSettingsPage::roleBadgeText(GetParam().role), GetParam().text);
    EXPECT_EQ(CompanyListSettingsPage::isHighlightedRole(GetParam().role), GetParam().highlighted);
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleBadgeRule,
                         ::testing::Values(RoleBadgeCase{"none", std::nullopt, u"-"_s, false},
                                           RoleBadgeCase{"empty", u""_s, u"-"_s, false},
                                           RoleBadgeCase{"owner", u"owner"_s, u"OWNER"_s, true},
                                           RoleBadgeCase{"manager_any_case", u"Manager"_s,
                                                         u"MANAGER"_s, true},
                                           RoleBadgeCase{"staff", u"Staff"_s, u"STAFF"_s, false}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CompanyListSettings, ShowsATableOrCardsAndRefreshClearsEveryFilter)
{
    // The page starts wide enough for the table. The same page is narrowed later, so the change to
    // cards is checked on a living page rather than a new one.
    CompanyListSettingsPage page(*m_container, true, m_window.get());
    page.resize(1280, 700);
    page.show();
    settle();
    ASSERT_NE(page.findChild<QWidget *>(u"companyListTable"_s), nullptr);
    EXPECT_NE(page.findChild<QWidget *>(u"roleBadgeHighlighted"_s), nullptr);
    EXPECT_NE(page.findChild<QWidget *>(u"roleBadgePlain"_s), nullptr);
    // render() ends in the light theme and English, which the English texts checked further down
    // depend on.
    render(page, u"company_list_settings_table"_s);

    auto *search = page.findChild<CommonSearchField *>(u"companyListSearch"_s);
    ASSERT_NE(search, nullptr);
    // Typed into the inner line edit, so the text takes the user's way through the search field to
    // the filter. The 400 ms that follow are the filter's wait.
    QTest::keyClicks(search->findChild<QLineEdit *>(), u" Acme "_s);
    m_clock.advance(400ms);
    settle();
    m_container->read(companyListFilterProvider.notifier()).setEndDate(QDate(2025, 12, 31));
    settle();
    ASSERT_FALSE(m_repository->asked.isEmpty());
    EXPECT_EQ(m_repository->asked.last(),
              (CompanyFilterParams{u"Acme"_s, std::nullopt, u"2025-12-31"_s}));

    // The count is taken first because the last request alone proves little: an unfiltered one may
    // have been sent before. Only a larger count shows that refresh asked again.
    const qsizetype before = m_repository->asked.size();
    page.refresh();
    settle();
    EXPECT_EQ(m_container->read(companyListFilterProvider), CompanyListFilterState{});
    EXPECT_TRUE(page.findChild<CommonSearchField *>(u"companyListSearch"_s)->text().isEmpty());
    ASSERT_GT(m_repository->asked.size(), before);
    EXPECT_EQ(m_repository->asked.last(), CompanyFilterParams{}) << "the full list anew";

    // A narrow window: cards, "-" for a missing member count.
    m_window->resize(700, 800);
    page.resize(700, 800);
    settle();
    const QList<QLabel *> members = page.findChildren<QLabel *>(u"companyListCardMembers"_s);
    // One card for each listed company, in list order; index 1 is Second Works, the one without a
    // member count.
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[1]->text(), u"Members: -"_s);
    render(page, u"company_list_settings_cards"_s);

    // Without "switch_company" there is no add button; refresh stays.
    m_permissions = {};
    // Changing the set does not reach the container by itself; this makes the provider run its
    // lambda again, and settle() lets the open page follow.
    m_container->invalidate(currentPermissionsProvider);
    settle();
    EXPECT_FALSE(page.findChild<PermissionGate *>()->isGranted());
    EXPECT_NE(page.findChild<QWidget *>(u"companyListRefresh"_s), nullptr);
}

TEST_F(CompanyListSettings, AFailedListShowsTheErrorPanelAndAnEmptyOneTheNoDataText)
{
    // Scripted before the page is built, so that its first request already fails. The session
    // holds three companies here, yet the page must show the error instead of falling back to
    // them.
    m_repository->lists = {Failure{u"No connection"_s}};
    CompanyListSettingsPage page(*m_container, false, m_window.get());
    page.resize(1280, 700);
    page.show();
    settle();
    auto *text = page.findChild<QLabel *>(u"companyListSettingsErrorText"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"Failed to load companies: No connection"_s);

    // Replaces the failure, which would otherwise repeat for the refresh too. An empty success
    // must lead to the no-data text and not to the error panel.
    m_repository->lists = {Result<QList<Company>>::success({})};
    page.refresh();
    settle();
    EXPECT_NE(page.findChild<QWidget *>(u"companyListSettingsEmpty"_s), nullptr);
}

TEST_F(CompanyListSettings, RenamingTheCurrentCompanyPatchesTheOneHolderAndTheStoredCopy)
{
    CompanyUpdateController &controller = m_container->read(companyUpdateProvider.notifier());
    // Three blanks trim to nothing, so the controller refuses on its own: it returns false and
    // leaves the reason in its state.
    EXPECT_FALSE(test::runTask(controller.updateCompany(u"1"_s, u"   "_s)));
    EXPECT_EQ(m_container->read(companyUpdateProvider).error,
              std::optional<QString>(u"Company name cannot be empty"_s));
    EXPECT_TRUE(m_repository->updated.isEmpty()) << "a blank name is never sent";

    // A refusal by the service must change nothing: the current company keeps its old name, so the
    // new one is not applied ahead of the answer.
    m_repository->updates = {Failure{u"unexpected_error"_s}};
    EXPECT_FALSE(test::runTask(controller.updateCompany(u"1"_s, u"Acme Renamed"_s)));
    EXPECT_EQ(m_container->read(currentCompanyProvider)->name,
              std::optional<QString>(u"Acme Trading"_s));

    // The service's answer is scripted as a copy of the listed company with only the name changed,
    // so its id matches the current company.
    Company renamed = m_companies[0];
    renamed.name = u"Acme Renamed"_s;
    m_repository->updates = {Result<Company>::success(renamed)};
    EXPECT_TRUE(test::runTask(controller.updateCompany(u"1"_s, u"  Acme Renamed  "_s)));
    EXPECT_EQ(m_repository->updated.last(), (QPair<QString, QString>{u"1"_s, u"Acme Renamed"_s}))
        << "sent trimmed";
    EXPECT_EQ(m_container->read(currentCompanyProvider)->name,
              std::optional<QString>(u"Acme Renamed"_s));
    EXPECT_TRUE(m_container->read(currentCompanyProvider)->role) << "the role is kept";
    // The copy in the preferences must follow as well, or a session restored from it would bring
    // the old name back.
    EXPECT_TRUE(m_prefs.prefs->getString(u"current_company"_s)
                    .value_or(QString())
                    .contains(u"Acme Renamed"_s));

    // Another company's rename leaves the current one alone.
    Company other = m_companies[1];
    other.name = u"Second Renamed"_s;
    // The update succeeds, but its id "2" is not the current company's, so the answer must not be
    // written into the current one.
    m_repository->updates = {Result<Company>::success(other)};
    EXPECT_TRUE(test::runTask(controller.updateCompany(u"2"_s, u"Second Renamed"_s)));
    EXPECT_EQ(m_container->read(currentCompanyProvider)->id, std::optional<QString>(u"1"_s));
    EXPECT_EQ(m_container->read(currentCompanyProvider)->name,
              std::optional<QString>(u"Acme Renamed"_s));
}

TEST_F(CompanyListSettings, TheSheetsShowTheCompanyAndTheEditSheetRefusesABlankName)
{
    // Has no role, owner or member count. This sheet shows a missing count as "0", while the cards
    // of the list show "-".
    Company bare = test::companyNamed(u"9"_s, u"Bare Company"_s);
    CompanyInfoSideSheet info(*m_container, bare, {}, m_window.get());
    info.resize(400, 700);
    info.show();
    settle();
    EXPECT_EQ(info.findChild<QLabel *>(u"companyInfoOwner"_s)->text(), u"-"_s);
    EXPECT_EQ(info.findChild<QLabel *>(u"companyInfoMemberCount"_s)->text(), u"0"_s);
    EXPECT_TRUE(info.findChild<PermissionGate *>()->isGranted());

    // Stays open to the end of the test, so that the loss of the right is checked on a sheet
    // already on screen.
    CompanyInfoSideSheet full(*m_container, m_companies[0], {}, m_window.get());
    full.resize(400, 700);
    full.show();
    renderBuilt(
        [this] {
            return new CompanyInfoSideSheet(*m_container, m_companies[0], {}, m_window.get());
        },
        u"company_info_sheet"_s);

    CompanyEditSideSheet edit(*m_container, m_companies[0], m_window.get());
    edit.resize(400, 700);
    edit.show();
    settle();
    // Saves pictures of sheets of its own, then returns to English; `edit` stays untouched for the
    // clicks below.
    renderBuilt(
        [this] { return new CompanyEditSideSheet(*m_container, m_companies[0], m_window.get()); },
        u"company_edit_sheet"_s);
    auto *name = edit.findChild<QWidget *>(u"companyEditName"_s)->findChild<QLineEdit *>();
    name->clear();
    // Two blanks rather than an empty field, so the refusal has to judge the trimmed name.
    QTest::keyClicks(name, u"  "_s);
    QTest::mouseClick(edit.findChild<QAbstractButton *>(u"companyEditUpdate"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Company name cannot be empty"_s));
    // The refusal speaks the window's language, not English whatever it is.
    AppToast::reset();
    m_scope.setLanguageCode(u"my");
    settle();
    QTest::mouseClick(edit.findChild<QAbstractButton *>(u"companyEditUpdate"_s), Qt::LeftButton);
    settle();
    EXPECT_EQ(AppToast::liveMessage(),
              std::optional<QString>(AppLocalizations::of(&edit).companyNameCannotBeEmpty()));
    // Needed beside the check above, which would also pass if the Burmese text were the English
    // one.
    EXPECT_NE(AppToast::liveMessage(), std::optional<QString>(u"Company name cannot be empty"_s));
    m_scope.setLanguageCode(u"en");
    settle();
    // Covers both clicks: neither blank name reached the service.
    EXPECT_TRUE(m_repository->updated.isEmpty());

    m_permissions = {};
    m_container->invalidate(currentPermissionsProvider);
    settle();
    EXPECT_FALSE(full.findChild<PermissionGate *>()->isGranted()) << "no Edit without the right";
}

TEST_F(CompanyListSettings, ANewLogoIsUploadedLinkedAndAppliedWithoutLosingARename)
{
    // The picker reads the same container as the controllers, so its badge and its upload follow
    // the permissions and scripted answers set below.
    CompanyLogoPicker picker(*m_container, 26, theme().colors.mutedSurface,
                             theme().colors.primaryText, m_window.get());
    picker.show();
    settle();
    EXPECT_TRUE(picker.showsBadge());

    // A rename first: the logo must not write the old name back.
    Company renamed = m_companies[0];
    renamed.name = u"Acme Renamed"_s;
    m_repository->updates = {Result<Company>::success(renamed)};
    ASSERT_TRUE(test::runTask(m_container->read(companyUpdateProvider.notifier())
                                  .updateCompany(u"1"_s, u"Acme Renamed"_s)));

    // Built from the listed company, so this answer still carries the old name "Acme Trading"
    // beside the new logo. The name check further down passes only if the logo alone is taken over
    // from it.
    Company linked = m_companies[0];
    linked.profile = u"logos/acme.png"_s;
    m_repository->updates = {Result<Company>::success(linked)};
    m_logoSource->picks =
        Result<QStringList>::success({u"/tmp/a.png"_s, u"/tmp/b.png"_s, u"/tmp/c.png"_s});
    CompanyLogoUploadNotifier &notifier = m_container->read(companyLogoUploadProvider.notifier());
    // The task is kept and not awaited: after settle() it stands in the upload's one-second wait,
    // which is the moment the second attempt needs.
    QCoro::Task<bool> attempt = notifier.pickAndUpload(u"Failed to select image"_s);
    settle();
    EXPECT_TRUE(m_container->read(companyLogoUploadProvider).isUploading);
    // Comes back false with the clock standing still, so it never reaches an upload of its own.
    EXPECT_FALSE(test::runTask(notifier.pickAndUpload(u"Failed to select image"_s)))
        << "a second tap while one runs starts nothing";
    // Ends the upload's wait; after that the task can link the picture to the company and finish
    // with true.
    m_clock.advance(1s);
    EXPECT_TRUE(test::runTask(std::move(attempt)));
    EXPECT_EQ(m_logoSource->uploaded, QStringList{u"/tmp/a.png"_s}) << "only the first picture";
    ASSERT_FALSE(m_repository->updated.isEmpty());
    const std::optional<Company> current = m_container->read(currentCompanyProvider);
    EXPECT_EQ(current->profile, std::optional<QString>(u"logos/acme.png"_s));
    EXPECT_EQ(current->name, std::optional<QString>(u"Acme Renamed"_s));
    // Both changes must be in the stored copy together; either one alone would mean that one write
    // undid the other.
    const QString stored = m_prefs.prefs->getString(u"current_company"_s).value_or(QString());
    EXPECT_TRUE(stored.contains(u"Acme Renamed"_s) && stored.contains(u"logos/acme.png"_s));
    EXPECT_EQ(m_container->read(companyLogoUploadProvider).localPath,
              std::optional<QString>(u"/tmp/a.png"_s));

    // A refused upload: its text, and the logo from the service again.
    m_logoSource->uploadResult = Failure{u"File too large"_s};
    QCoro::Task<> tap = picker.onTapPick();
    m_clock.advance(1s);
    test::runTask(std::move(tap));
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"File too large"_s));
    // The local preview is dropped on failure, so the picture that was not accepted does not stay
    // on display.
    EXPECT_EQ(m_container->read(companyLogoUploadProvider).localPath, std::nullopt);

    m_permissions = {};
    m_container->invalidate(currentPermissionsProvider);
    EXPECT_FALSE(picker.showsBadge()) << "no camera badge without the right to edit";
}

} // namespace
} // namespace tavrin
