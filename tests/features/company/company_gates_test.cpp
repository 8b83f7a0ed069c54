/*
 * Checks how the two company policy settings become permissions: whether chatting is restricted,
 * whether an owner may be added to a group, and who may start a personal chat with whom. Each
 * parameter row feeds one scripted settings answer through the container, signs in as staff and
 * then reads the gates, so a row fixes both the answer and its expected outcome. The rank table is
 * checked apart from this, by calling its function directly with no container. The settings source
 * shares the fixture's test clock, which is how one row keeps its read pending while the gates are
 * read.
 */
#include "company_fixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Settings that arrive after an hour (loading), fail, or answer a list.
class ScriptedSettings final : public CompanySettingRepository {
public:
    enum class Mode : quint8 { Loading, Failing, Answering };
    ScriptedSettings(Mode mode, QList<CompanySetting> settings, Clock &clock)
        : m_mode(mode)
        , m_settings(std::move(settings))
        , m_clock(clock)
    {
    }
    QCoro::Task<Result<QList<CompanySetting>>> getSettings() override
    {
        // The wait is on the test clock, so settle() alone cannot finish this read. Once the hour
        // is advanced, the task passes the failure check and returns m_settings as a success.
        if (m_mode == Mode::Loading) {
            auto waiting = m_clock.delay(1h);
            co_await std::move(waiting);
        }
        if (m_mode == Mode::Failing)
            co_return Failure{u"unexpected_error"_s};
        co_return Result<QList<CompanySetting>>::success(m_settings);
    }
    QCoro::Task<Result<CompanySetting>> updateSetting(QString key, QString value) override
    {
        // Echoes the pair back without storing it, so a later getSettings() still answers the list
        // given at construction.
        co_return Result<CompanySetting>::success(CompanySetting{key, value});
    }

private:
    Mode m_mode;
    QList<CompanySetting> m_settings;
    // Held by reference: the clock must outlive the container that keeps this object. The fixture
    // declares m_clock before m_container, so it is destroyed after it.
    Clock &m_clock;
};

// One row: the scripted answer, then the expected gates. The direct chat gate has no field because
// the test expects it to be the opposite of chattingRestricted.
struct GateCase {
    const char *name;
    ScriptedSettings::Mode mode;
    QList<CompanySetting> settings;
    bool chattingRestricted;
    bool ownerAddable;
};

// CompanyFixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PolicyGates
    : public test::CompanyFixture
    , public ::testing::WithParamInterface<GateCase> {};

TEST_P(PolicyGates, AreRestrictiveUntilThePolicyIsKnown)
{
    const GateCase &c = GetParam();
    makeContainer({companySettingRepositoryProvider.overrideWithValue(
        std::shared_ptr<CompanySettingRepository>(
            std::make_shared<ScriptedSettings>(c.mode, c.settings, m_clock)))});
    signIn({test::companyNamed(u"1"_s, u"One"_s, u"staff"_s)});
    // The three subscriptions live to the end of the test, so the gates are still being listened
    // to when the delayed answer arrives.
    Subscription chatting = m_container->listen(isChattingRestrictedProvider, [](bool) {});
    Subscription owner = m_container->listen(canAddOwnerToGroupProvider, [](bool) {});
    Subscription direct =
        m_container->listen(canStartDirectChatProvider(u"supervisor"_s), [](bool) {});
    // Finishes the failing and answering reads. In the loading row the clock has not moved yet, so
    // the gates are read with the settings still unknown.
    settle();
    EXPECT_EQ(m_container->read(isChattingRestrictedProvider), c.chattingRestricted);
    EXPECT_EQ(m_container->read(canAddOwnerToGroupProvider), c.ownerAddable);
    // Staff may not reach a supervisor under restriction; anyone may without it.
    EXPECT_EQ(m_container->read(canStartDirectChatProvider(u"supervisor"_s)),
              !c.chattingRestricted);
    // The hour-long read lands before the test clock goes: nothing is left
    // waiting on a timer that would never fire.
    m_clock.advance(1h);
    settle();
}

// A missing entry and an unusable one differ: "absent" answers an empty list and opens both gates,
// while "empty_values" and "unknown_values" hold entries that match no known policy and keep both
// closed. The last argument makes the row's name the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Company, PolicyGates,
    ::testing::Values(
        GateCase{"loading", ScriptedSettings::Mode::Loading, {}, true, false},
        GateCase{"failed", ScriptedSettings::Mode::Failing, {}, true, false},
        GateCase{"absent", ScriptedSettings::Mode::Answering, {}, false, true},
        GateCase{"empty_values",
                 ScriptedSettings::Mode::Answering,
                 {{u"chatting_policy"_s, u""_s}, {u"transparency_policy"_s, u""_s}},
                 true,
                 false},
        GateCase{"unknown_values",
                 ScriptedSettings::Mode::Answering,
                 {{u"chatting_policy"_s, u"closed"_s}, {u"transparency_policy"_s, u"open"_s}},
                 true,
                 false},
        GateCase{"open",
                 ScriptedSettings::Mode::Answering,
                 {{u"chatting_policy"_s, u"non_restrict"_s},
                  {u"transparency_policy"_s, u"transparency"_s}},
                 false,
                 true},
        GateCase{"restrict_and_privacy",
                 ScriptedSettings::Mode::Answering,
                 {{u"chatting_policy"_s, u"restrict"_s}, {u"transparency_policy"_s, u"privacy"_s}},
                 true,
                 false}),
    [](const auto &row) { return std::string(row.param.name); });

// Under "restrict", row = own type, column = the other's, in the order owner,
// bod, management, supervisor, staff, contractor, entry.
TEST(PersonalChatRank, FollowsTheRankTableForEveryPairOfTypes)
{
    const QStringList types{u"owner"_s, u"bod"_s,        u"management"_s, u"supervisor"_s,
                            u"staff"_s, u"contractor"_s, u"entry"_s};
    const char *allowed[] = {
        "YYYYYYY", // owner reaches everyone, owners included
        "NYYYYYY", // bod
        "NNYYYYY", // management
        "NNNYYYY", // supervisor: peers too
        "NNNNNNY", // staff: only entry, not staff or contractors
        "NNNNNNY", // contractor
        "NNNNNNN", // entry: nobody
    };
    // The order of `types` indexes both rows and columns. For supervisor to supervisor,
    // allowed[3][3] is 'Y'; for staff to supervisor, allowed[4][3] is 'N'.
    for (int own = 0; own < types.size(); ++own) {
        for (int other = 0; other < types.size(); ++other) {
            EXPECT_EQ(companyRankAllowsPersonalChat(types[own], types[other]),
                      allowed[own][other] == 'Y')
                << types[own].toStdString() << " -> " << types[other].toStdString();
        }
    }
    EXPECT_TRUE(companyRankAllowsPersonalChat(u"Supervisor"_s, u"STAFF"_s)) << "any letter case";
    // A type outside the table is refused even to an owner, who reaches all seven known ones. A
    // missing own type is refused even towards entry, which every other known type may reach.
    EXPECT_FALSE(companyRankAllowsPersonalChat(u"owner"_s, u"guest"_s));
    EXPECT_FALSE(companyRankAllowsPersonalChat(u"owner"_s, u""_s));
    EXPECT_FALSE(companyRankAllowsPersonalChat(std::nullopt, u"entry"_s));
}

} // namespace
} // namespace tavrin
