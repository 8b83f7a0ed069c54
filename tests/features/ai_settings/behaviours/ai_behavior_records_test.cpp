/*
 * Checks how behaviour and persona records are read from JSON: which answers are refused whole,
 * which oddities are tolerated and which defaults fill the gaps. The tables pair a text with
 * either an unreadable result or the few values worth comparing, and their tests stop early when
 * nothing was read. Further tests cover the small lookups: profile type names, emoji and the
 * options' categories. The categories depend on a scan of the raw text, as the parsed object no
 * longer knows the order its members were written in.
 */
#include "features/ai_settings/domain/behaviours/ai_behavior_json.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"
#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"

#include <QJsonDocument>

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Malformed text, or a body that isn't an object, gives an empty object instead of an error, so a
// typo in a case can look like a missing id.
QJsonObject object(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// When readable is false the expectations after it aren't looked at, so such cases leave them at
// their defaults.
struct BehaviorCase {
    const char *name;
    const char *json;
    bool readable;
    const char *expectName = "";
    int toneCount = -1;     // -1: no tone list
    int providerCount = -1; // -1: no provider list
};

class BehaviorRead : public ::testing::TestWithParam<BehaviorCase> {};

TEST_P(BehaviorRead, FailsWholeRecordOnWrongTypes)
{
    const BehaviorCase &c = GetParam();
    const std::optional<CompanyAiBehavior> read = CompanyAiBehavior::fromJson(object(c.json));
    // Stops the test on a mismatch, which together with the return below keeps an empty optional
    // from being dereferenced.
    ASSERT_EQ(read.has_value(), c.readable);
    if (!read)
        return;
    EXPECT_EQ(read->name, QString::fromUtf8(c.expectName));
    // Minus one keeps an absent list apart from an empty one, which would count 0.
    EXPECT_EQ(read->tone ? int(read->tone->size()) : -1, c.toneCount);
    EXPECT_EQ(read->providers ? int(read->providers->size()) : -1, c.providerCount);
}

// A wrong type in a plain field, or in a field of a provider line, refuses the whole record. Lists
// are looser: text in place of the tone list reads as no list, and elements of the wrong type are
// dropped, so ["a",1,"b"] gives 2 tones. A quota must be whole, so 1.5 is refused. For created_at
// a number is refused, but text that is no date is accepted.
INSTANTIATE_TEST_SUITE_P(
    Records, BehaviorRead,
    ::testing::Values(
        BehaviorCase{"no_name_lists_empty", R"({"id":"g1"})", true, "", -1, -1},
        BehaviorCase{"missing_id", R"({"name":"A"})", false},
        BehaviorCase{"numeric_id", R"({"id":7,"name":"A"})", false},
        BehaviorCase{"numeric_name", R"({"id":"g","name":3})", false},
        BehaviorCase{"status_not_text", R"({"id":"g","status":true})", false},
        BehaviorCase{"working_style_list", R"({"id":"g","working_style":[]})", false},
        BehaviorCase{"created_at_number", R"({"id":"g","created_at":5})", false},
        BehaviorCase{"created_at_garbage_is_none", R"({"id":"g","created_at":"soon"})", true, "",
                     -1, -1},
        BehaviorCase{"tone_text_is_none", R"({"id":"g","tone":"calm"})", true, "", -1, -1},
        BehaviorCase{"tone_keeps_texts", R"({"id":"g","tone":["a",1,"b"]})", true, "", 2, -1},
        BehaviorCase{"providers_keep_objects",
                     R"({"id":"g","providers":[{"provider":"claude"},4,{"provider":"gemini"}]})",
                     true, "", -1, 2},
        BehaviorCase{"provider_line_bad_quota",
                     R"({"id":"g","providers":[{"provider":"claude","quota":"lots"}]})", false},
        BehaviorCase{"provider_line_fraction_quota",
                     R"({"id":"g","providers":[{"provider":"claude","quota":1.5}]})", false},
        BehaviorCase{"provider_line_bad_enabled", R"({"id":"g","providers":[{"enabled":"yes"}]})",
                     false}),
    test::CaseName{});

TEST(AiBehaviorProviderLine, DefaultsWhenAbsent)
{
    const std::optional<AiBehaviorProviderDetail> line =
        AiBehaviorProviderDetail::fromJson(object(R"({"provider":"claude","model":"m"})"));
    ASSERT_TRUE(line);
    // A line that doesn't mention enabled counts as switched on, while attaching has to be granted
    // explicitly.
    EXPECT_TRUE(line->enabled);
    EXPECT_FALSE(line->canAttach);
    EXPECT_EQ(line->quota, std::nullopt);
}

TEST(AiBehaviorOptionRead, WrongTypeIsUnreadable)
{
    EXPECT_EQ(readAiBehaviorOption(object(R"({"id":"a","name":"A"})")),
              (AiBehaviorOption{u"a"_s, u"A"_s}));
    // A missing id reads as an empty one, but an id of the wrong type makes the option unreadable.
    EXPECT_EQ(readAiBehaviorOption(object(R"({"name":"A"})")), (AiBehaviorOption{{}, u"A"_s}));
    EXPECT_FALSE(readAiBehaviorOption(object(R"({"id":4,"name":"A"})")));
}

struct PersonaCase {
    const char *name;
    const char *json;
    bool readable;
    const char *personaId = "";
    bool hasGem = false;
    // Counts the elements that are objects, so the 3 in the nested case is left out; an absent
    // list counts 0.
    int providers = 0;
    bool hasProfile = false;
};

class PersonaRead : public ::testing::TestWithParam<PersonaCase> {};

TEST_P(PersonaRead, ReadsTheAnswer)
{
    const PersonaCase &c = GetParam();
    const std::optional<BotBehaviorResponse> read = BotBehaviorResponse::fromJson(object(c.json));
    ASSERT_EQ(read.has_value(), c.readable);
    if (!read)
        return;
    // The persona comes from bot_behavior when the answer has it, and otherwise from the top level
    // itself, as with "b2".
    EXPECT_EQ(read->botBehavior.id, QString::fromUtf8(c.personaId));
    EXPECT_EQ(read->gem.has_value(), c.hasGem);
    EXPECT_EQ(read->providers.size(), c.providers);
    EXPECT_EQ(read->botBehavior.profile.has_value(), c.hasProfile);
}

// The parts differ in strictness. A profile that is text reads as none, but a gem that is text, or
// whose quota is text, refuses the answer. So does a number among the tones, an element that
// CompanyAiBehavior would drop.
INSTANTIATE_TEST_SUITE_P(
    Answers, PersonaRead,
    ::testing::Values(
        PersonaCase{
            "nested",
            R"({"bot_behavior":{"id":"b1"},"gem":{"id":"g"},"providers":[{"provider":"claude"},3]})",
            true, "b1", true, 1},
        PersonaCase{"top_level_is_persona",
                    R"({"id":"b2","name":"Ava","profile":{"id":"a","url":"u"}})", true, "b2", false,
                    0, true},
        PersonaCase{"profile_text_is_none", R"({"id":"b3","profile":"x"})", true, "b3"},
        PersonaCase{"persona_without_id", R"({"bot_behavior":{"name":"x"}})", false},
        PersonaCase{"gem_quota_text", R"({"id":"b","gem":{"id":"g","quota":"many"}})", false},
        PersonaCase{"gem_not_object", R"({"id":"b","gem":"g"})", false},
        PersonaCase{"tone_element_number", R"({"id":"b","tone":[1]})", false}),
    test::CaseName{});

TEST(BotProfileTypeRead, ExactNamesOnly)
{
    EXPECT_EQ(botProfileTypeFromApi(u"avatar"_s), BotProfileType::avatar);
    EXPECT_EQ(botProfileTypeFromApi(u"attachment"_s), BotProfileType::attachment);
    // Matching is case-sensitive, and an unknown name gives no value rather than a default.
    EXPECT_EQ(botProfileTypeFromApi(u"Avatar"_s), std::nullopt);
    EXPECT_EQ(botProfileTypeFromApi(u"photo"_s), std::nullopt);
}

struct PeriodCase {
    const char *name;
    const char *key;
    // Zero marks a key that must not parse; month and day are then ignored.
    int year = 0;
    int month = 0;
    int day = 0;
};

class PeriodReset : public ::testing::TestWithParam<PeriodCase> {};

// A key names a month, and the result is that month's last day at midnight: "2024-02" gives the
// 29th because 2024 is a leap year, "2025-02" the 28th. An added day or a missing month makes the
// key unreadable.
TEST_P(PeriodReset, LastDayOfTheMonth)
{
    const PeriodCase &c = GetParam();
    const std::optional<QDateTime> date =
        ActiveAiBehavior::parsePeriodResetDate(QString::fromUtf8(c.key));
    if (c.year == 0) {
        EXPECT_EQ(date, std::nullopt);
        return;
    }
    ASSERT_TRUE(date);
    EXPECT_EQ(date->date(), QDate(c.year, c.month, c.day));
    EXPECT_EQ(date->time(), QTime(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Keys, PeriodReset,
                         ::testing::Values(PeriodCase{"leap_february", "2024-02", 2024, 2, 29},
                                           PeriodCase{"february", "2025-02", 2025, 2, 28},
                                           PeriodCase{"december", "2025-12", 2025, 12, 31},
                                           PeriodCase{"month_13", "2024-13"},
                                           PeriodCase{"year_only", "2024"},
                                           PeriodCase{"full_date", "2024-02-01"},
                                           PeriodCase{"letters", "abc-02"},
                                           PeriodCase{"empty", ""}),
                         test::CaseName{});

TEST(BotBehaviorEmoji, ExactLookupWithSparkleFallback)
{
    EXPECT_EQ(botBehaviorEmojiFor(u"professional"_s), u"\U0001F575\uFE0F"_s);
    // The capital letter alone is enough to miss the entry and land on the fallback.
    EXPECT_EQ(botBehaviorEmojiFor(u"Professional"_s), u"\u2728"_s);
    EXPECT_EQ(botBehaviorEmojiFor(u"step_by_step"_s), u"\U0001F463"_s);
    EXPECT_EQ(botBehaviorEmojiFor(QString()), u"\u2728"_s);
}

TEST(BotBehaviorOptions, CategoriesInWrittenOrder)
{
    // The members are written as working_style, message, gender, tone. QJsonObject sorts its keys
    // and would put gender first, so the expected order can come only from the list scanned out of
    // the raw text.
    const QByteArray text =
        R"({"working_style":[{"value":"concise","label":"Concise"}],"message":"ok",)"
        R"("gender":[{"value":"male","label":"Male"}],"tone":[]})";
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    const std::optional<BotBehaviorOptionsResponse> read =
        BotBehaviorOptionsResponse::fromJson(json, ai_behavior_json::memberOrder(text, false));
    ASSERT_TRUE(read);
    // Four members give three categories: message holds text, not a list, and is skipped, while
    // tone stays although its list is empty.
    ASSERT_EQ(read->categories.size(), 3);
    EXPECT_EQ(read->categories.at(0).title, u"Working Style"_s);
    EXPECT_EQ(read->categories.at(1).title, u"Gender"_s);
    EXPECT_EQ(read->categories.at(2).key, u"tone"_s);
    EXPECT_EQ(read->optionsFor(u"gender"_s).first().label, u"Male"_s);
    EXPECT_TRUE(read->optionsFor(u"unknown"_s).isEmpty());

    // One element that isn't an object refuses the whole answer, unlike a text member, which is
    // merely skipped.
    EXPECT_FALSE(BotBehaviorOptionsResponse::fromJson(object(R"({"tone":[{"value":"a"},"b"]})")));
    const std::optional<BotBehaviorOptionsResponse> single =
        BotBehaviorOptionsResponse::fromJson(object(R"({"gender":[],"message":"x"})"));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->categories.size(), 1);
}

TEST(AiJsonMemberOrder, TopLevelAndUnderData)
{
    // Built to mislead a simple scan: the value of q holds an escaped quote and a closing brace,
    // which must not end the string or the object, and the last member has "data" as its value,
    // not its name.
    const QByteArray text = R"({"z":1,"data":{"b":[{"q":"\"}"}],"a":{}},"m":"data"})";
    EXPECT_EQ(ai_behavior_json::memberOrder(text, false), (QStringList{u"z"_s, u"data"_s, u"m"_s}));
    EXPECT_EQ(ai_behavior_json::memberOrder(text, true), (QStringList{u"b"_s, u"a"_s}));
}

} // namespace
} // namespace tavrin
