/*
 * Tests how a company's chatting policy is loaded, edited and saved, and how a saved policy
 * reaches the restriction gate. A scripted repository replaces the real one in the container, so
 * each test queues its reads and write failures before the code that uses them runs. The tests
 * then drive the notifier or the page, let pending work finish with settle or runTask, and check
 * the state, the writes and the toast.
 */
#include "company_fixture.h"

#include "features/company/presentation/chatting_policy_notifier.h"
#include "features/company/presentation/chatting_policy_page.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_switch.h"
#include "shared/feedback/app_toast.h"
#include "shared/lists/policy_option_card.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// The service's settings of one company: reads and writes from scripts
// (failures where scripted), each write remembered in order.
class PolicySettings final : public CompanySettingRepository {
public:
    // Answers in order. The last one stays and repeats, so a test need not know how many extra
    // reads follow; an empty queue answers with a failure.
    std::deque<Result<QList<CompanySetting>>> reads;
    // One entry is used up per write: a Failure fails it and nullopt lets it through. Once the
    // queue is empty, writes succeed.
    std::deque<std::optional<Failure>> writeFailures;
    QList<CompanySetting> written;

    QCoro::Task<Result<QList<CompanySetting>>> getSettings() override
    {
        if (reads.empty())
            co_return Failure{u"unexpected_error"_s};
        Result<QList<CompanySetting>> next = reads.front();
        // With two reads A and B queued, the first call returns A and drops it, and every later
        // call returns B.
        if (reads.size() > 1)
            reads.pop_front();
        co_return next;
    }
    QCoro::Task<Result<CompanySetting>> updateSetting(QString key, QString value) override
    {
        // Recorded before the failure is looked up, so written lists attempts, failed ones
        // included. Writes are not fed back into reads; a test must script the list it expects
        // afterwards.
        written.append(CompanySetting{key, value});
        if (!writeFailures.empty()) {
            std::optional<Failure> failure = writeFailures.front();
            writeFailures.pop_front();
            if (failure)
                co_return *failure;
        }
        co_return Result<CompanySetting>::success(CompanySetting{key, value});
    }
};

Result<QList<CompanySetting>> stored(QList<CompanySetting> settings)
{
    return Result<QList<CompanySetting>>::success(std::move(settings));
}

class ChattingPolicy : public test::CompanyFixture {
protected:
    ChattingPolicy()
    {
        themeController().setMotionEnabled(false);
        setKitClock(&m_clock);
        AppToast::reset();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        // The repository is overridden as the container is made, so no provider in it can reach
        // another one first. The test keeps m_settings to change the script later.
        makeContainer({companySettingRepositoryProvider.overrideWithValue(
            std::shared_ptr<CompanySettingRepository>(m_settings))});
        signIn({test::companyNamed(u"1"_s, u"Acme"_s, u"staff"_s)});
    }
    ~ChattingPolicy() override
    {
        AppToast::reset();
        // The kit clock is a global pointer to the fixture's m_clock. This body runs before the
        // base class destroys its members, so the pointer is cleared while the clock still exists.
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
    }

    ChattingPolicyNotifier &notifier()
    {
        return m_container->read(chattingPolicyProvider.notifier());
    }
    const ChattingPolicyState &state() { return m_container->read(chattingPolicyProvider); }

    std::unique_ptr<Navigator> m_window = std::make_unique<Navigator>();
    std::shared_ptr<PolicySettings> m_settings = std::make_shared<PolicySettings>();
};

// A stored settings list and the two modes the state must show for it.
struct StoredPolicyCase {
    const char *name;
    QList<CompanySetting> settings;
    QString mode;
    QString transparency;
};

class ChattingPolicyLoad
    : public ChattingPolicy
    , public ::testing::WithParamInterface<StoredPolicyCase> {};

TEST_P(ChattingPolicyLoad, ShowsTheSanitisedPolicyWithNothingToSave)
{
    m_settings->reads = {stored(GetParam().settings)};
    // Held to the end of the test, so the provider has a listener while settle runs the load; no
    // page is built here to do that.
    Subscription keep = m_container->listen(chattingPolicyProvider, [](const auto &) {});
    settle();
    EXPECT_FALSE(state().isFetching);
    EXPECT_TRUE(state().isLoaded);
    EXPECT_EQ(state().mode, GetParam().mode);
    EXPECT_EQ(state().transparencyMode, GetParam().transparency);
    EXPECT_FALSE(state().hasChanges());
}

// A missing setting and an unknown one fall opposite ways: with nothing stored the policy is
// non_restrict and transparency, while a stored "sometimes" is read as the stricter restrict.
INSTANTIATE_TEST_SUITE_P(
    Stored, ChattingPolicyLoad,
    ::testing::Values(StoredPolicyCase{"none", {}, u"non_restrict"_s, u"transparency"_s},
                      StoredPolicyCase{"restrict_privacy",
                                       {{u"chatting_policy"_s, u"restrict"_s},
                                        {u"transparency_policy"_s, u"privacy"_s}},
                                       u"restrict"_s,
                                       u"privacy"_s},
                      StoredPolicyCase{"unknown_values",
                                       {{u"chatting_policy"_s, u"sometimes"_s},
                                        {u"transparency_policy"_s, u""_s}},
                                       u"restrict"_s,
                                       u"privacy"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(ChattingPolicy, AFailedLoadOffersARetryAndNeverSavesTheDefaults)
{
    // A single read repeats, so any further load would fail too until the script is replaced
    // below.
    m_settings->reads = {Failure{u"No connection"_s}};
    ChattingPolicyPage page(*m_container, false, m_window.get());
    page.resize(1100, 760);
    page.show();
    settle();
    EXPECT_TRUE(state().loadFailed());
    EXPECT_NE(page.findChild<QWidget *>(u"chattingPolicyLoadFailed"_s), nullptr);
    EXPECT_EQ(page.findChild<QWidget *>(u"chattingPolicySave"_s), nullptr)
        << "no save while the policy in force is unknown";
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Error"_s));

    // Choosing and saving do nothing: the company's real policy stays.
    notifier().selectMode(u"restrict"_s);
    notifier().toggleTransparency(false);
    test::runTask(notifier().confirmUpdate());
    EXPECT_TRUE(m_settings->written.isEmpty());
    // Still the default the state began with: selectMode was ignored, not merely left unsaved.
    EXPECT_EQ(state().mode, u"non_restrict"_s);

    // Replacing the queue makes the retry succeed. Restrict differs from the default, so the check
    // below can only pass if the stored value was taken over.
    m_settings->reads = {stored({{u"chatting_policy"_s, u"restrict"_s}})};
    QTest::mouseClick(page.findChild<QAbstractButton *>(u"chattingPolicyRetry"_s), Qt::LeftButton);
    settle();
    EXPECT_TRUE(state().isLoaded);
    EXPECT_EQ(state().mode, u"restrict"_s);
    EXPECT_NE(page.findChild<QWidget *>(u"chattingPolicySave"_s), nullptr);
}

TEST_F(ChattingPolicy, SavesOnlyWhatChangedChattingFirstAndKeepsAFailedChoice)
{
    m_settings->reads = {stored({})};
    ChattingPolicyPage page(*m_container, false, m_window.get());
    page.resize(1100, 760);
    page.show();
    settle();
    ASSERT_TRUE(state().isLoaded);
    render(page, u"chatting_policy_page"_s);

    // Choosing a card and then the first again leaves nothing to save.
    notifier().selectMode(u"restrict"_s);
    EXPECT_TRUE(state().hasChanges());
    // hasChanges compares the choice with the baseline, not with whether anything was clicked, so
    // going back to the stored mode clears it.
    notifier().selectMode(u"non_restrict"_s);
    EXPECT_FALSE(state().hasChanges());

    notifier().toggleTransparency(false);
    test::runTask(notifier().confirmUpdate());
    // The mode is back at its baseline, so only the transparency key is written.
    ASSERT_EQ(m_settings->written.size(), 1);
    EXPECT_EQ(m_settings->written[0], (CompanySetting{u"transparency_policy"_s, u"privacy"_s}));
    settle();
    EXPECT_EQ(AppToast::liveMessage(),
              std::optional<QString>(u"Chatting Policy updated successfully"_s));
    EXPECT_FALSE(state().hasChanges());

    // Both change; the first write fails and the second is saved.
    m_settings->written.clear();
    // The queue follows the order of the writes: the failure meets chatting_policy, and nullopt
    // lets transparency_policy through.
    m_settings->writeFailures = {Failure{u"unexpected_error"_s}, std::nullopt};
    notifier().selectMode(u"restrict"_s);
    // The earlier save moved the transparency baseline to privacy, so switching back to
    // transparency counts as a change and gives a second write.
    notifier().toggleTransparency(true);
    test::runTask(notifier().confirmUpdate());
    ASSERT_EQ(m_settings->written.size(), 2);
    EXPECT_EQ(m_settings->written[0].key, u"chatting_policy"_s);
    EXPECT_EQ(m_settings->written[1].key, u"transparency_policy"_s);
    EXPECT_EQ(state().mode, u"restrict"_s) << "the failed choice stays for a retry";
    // Each baseline moves only when its own write succeeds. Transparency went from privacy to
    // transparency, while the mode's stayed at non_restrict, so the mode alone keeps hasChanges
    // true and a retry possible.
    EXPECT_EQ(state().baselineMode, u"non_restrict"_s);
    EXPECT_EQ(state().baselineTransparencyMode, u"transparency"_s);
    EXPECT_TRUE(state().hasChanges());
    settle();
    // One failed write is enough for the error toast, even though the other setting was saved.
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"Error"_s));
}

TEST_F(ChattingPolicy, ASavedPolicyReachesTheGatesAndTheInfoSheetOpens)
{
    // The gates' list, the page's own load, then the list again after the save.
    m_settings->reads = {stored({}), stored({}), stored({{u"chatting_policy"_s, u"restrict"_s}})};
    // Subscribed and settled before the page exists, so the gate takes the first scripted read and
    // the page the second.
    Subscription gate = m_container->listen(isChattingRestrictedProvider, [](bool) {});
    settle();
    EXPECT_FALSE(m_container->read(isChattingRestrictedProvider));
    auto page = std::make_unique<ChattingPolicyPage>(*m_container, true, m_window.get());
    page->resize(1100, 760);
    page->show();
    settle();
    notifier().selectMode(u"restrict"_s);
    // A QCoro task starts running when called, so the save is under way before the page is
    // destroyed; runTask then waits for the rest of it.
    QCoro::Task<> saving = notifier().confirmUpdate();
    // Closing the page during the save does not cancel it.
    page.reset();
    test::runTask(std::move(saving));
    settle();
    // The fake does not apply writes to its reads, so restrict comes to the gate from the third
    // scripted list, read after the save.
    EXPECT_TRUE(m_container->read(isChattingRestrictedProvider));

    auto shown = showTransparencyModeInfoSheet(m_window.get(), false);
    settle();
    QWidget *sheet = m_window->findChild<QWidget *>(u"transparencyModeInfoSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // findChild returns a single match, so this checks one card of the sheet and not the others.
    EXPECT_EQ(sheet->findChild<PolicyOptionCard *>()->isChosen(), true);
    render(*sheet, u"transparency_mode_info_sheet"_s);
}

} // namespace
} // namespace tavrin
