/*
 * Checks the rules of the behaviour form's state through a table of cases, from seeding to the
 * JSON it writes. Each case starts from an empty state, as when creating, or from one seeded out
 * of a service detail, applies its edit, and compares the flags, the shown provider and model, and
 * the write body. The state's limit is a key into the quota options, so the helpers turn it into a
 * number with the same list that seeding used. Two smaller tests pin the key order of the sent
 * text and the lookups between keys and quotas.
 */
#include "features/ai_settings/domain/behaviours/ai_behavior_form.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

namespace form = ai_behavior_form;
using State = AiBehaviorFormUiState;

// The unlimited entry has no value, which is written as a null quota. The order counts too: one
// case takes the first entry as its limit, so moving 10k would break its expected 10000.
const QList<QuotaOption> kOptions{{u"10k"_s, 10000}, {u"50k"_s, 50000}, {u"unlimited"_s, {}}};

// The detail of a behaviour with three lines whose quotas differ, and a
// description and extra set elsewhere.
const char *const kThreeLines = R"({"id":"g1","name":"Coach","description":"set elsewhere",
    "instruction":"Help","tone":["friendly"],"working_style":"concise","extra":{"k":1},
    "providers":[{"provider":"claude","model":"c1","quota":10000,"can_attach":true},
                 {"provider":"gemini","model":"g1","quota":50000},
                 {"provider":"chatgpt","model":"o1","quota":null},
                 {"provider":"mimo","model":"","quota":7}]})";

// Builds the state an edit starts from. The detail must be readable, with a text id, because the
// optional is dereferenced without a check.
State seeded(const char *detail)
{
    const std::optional<CompanyAiBehavior> read =
        CompanyAiBehavior::fromJson(QJsonDocument::fromJson(QByteArray(detail)).object());
    return form::seed(State{}, *read, kOptions);
}

// Fills the text fields of a new behaviour. What the state calls description goes out as the
// instruction: "I" here becomes "instruction":"I" in the body, while the body's own description
// stays null.
State identity(State s)
{
    s.name = u"N"_s;
    s.description = u"I"_s;
    s.tone = u"friendly"_s;
    s.workingStyle = u"concise"_s;
    return s;
}

// Gives no value in three cases that the result can't tell apart: no limit chosen, a key missing
// from kOptions, and the unlimited option.
std::optional<qint64> limitOf(const State &s)
{
    return quotaFor(kOptions, s.usageLimit);
}

// Chooses a provider and then, if one is given, its model. The provider comes first because a
// model belongs to the provider selected at that moment. Without a model only the selection moves,
// which lets a case see what the state remembers for that provider.
State pick(State s, const char *provider, const char *model = nullptr)
{
    s = form::setProvider(std::move(s), QString::fromUtf8(provider), limitOf(s));
    if (model)
        s = form::setModel(std::move(s), QString::fromUtf8(model), limitOf(s));
    return s;
}

struct FormCase {
    const char *name;
    const char *detail; // none: creating
    // Gets the start state and returns the one to check; it may hold expectations of its own on
    // the seeded values.
    std::function<State(State)> edit;
    // Independent of canSubmit: edit_unchanged can be submitted without changes, and a changed
    // form may still be incomplete. It is false in the creating cases even after edits.
    bool hasChanges;
    bool canSubmit;
    std::optional<QString> provider;
    std::optional<QString> model;
    /// The JSON of the write the state makes.
    const char *body;
};

class FormRules : public ::testing::TestWithParam<FormCase> {};

TEST_P(FormRules, StateAndBody)
{
    const FormCase &c = GetParam();
    const State start = c.detail ? seeded(c.detail) : State{};
    const State s = c.edit(start);
    EXPECT_EQ(s.hasChanges(), c.hasChanges);
    EXPECT_EQ(s.canSubmit(), c.canSubmit);
    EXPECT_EQ(s.provider, c.provider);
    EXPECT_EQ(s.modelKey, c.model);
    const QByteArray sent = aiBehaviorWriteFrom(s, limitOf(s)).toJsonText();
    // Both sides are parsed, so whitespace and key order don't matter, but the order of the
    // provider lines does, and an absent key differs from a null one. Thus a detail without extra
    // expects no extra key, while a new behaviour expects "extra":null.
    EXPECT_EQ(QJsonDocument::fromJson(sent), QJsonDocument::fromJson(QByteArray(c.body)))
        << sent.toStdString();
}

// When no line has can_attach, seeding shows the first one: seed_no_attachable_line_takes_first
// gives gemini with g1, and its quota of 3 is sent back untouched although no option has that
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormRules,
    ::testing::Values(
        FormCase{"create_a_b_a_restores_a_and_sends_both", nullptr,
                 [](State s) {
                     s = identity(std::move(s));
                     s.usageLimit = u"50k"_s;
                     // Claude gets c1, gemini gets g1, and the last step returns to claude without
                     // naming a model. The state must show c1 again and still send both lines in
                     // the order they were first picked.
                     return pick(pick(pick(std::move(s), "claude", "c1"), "gemini", "g1"),
                                 "claude");
                 },
                 false, true, u"claude"_s, u"c1"_s,
                 R"({"name":"N","description":null,"instruction":"I","tone":["friendly"],
                     "working_style":"concise","extra":null,"quota":50000,"providers":[
                     {"provider":"claude","model":"c1","quota":50000,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":50000,"enabled":true}]})"},
        FormCase{"create_new_provider_shows_no_model", nullptr,
                 [](State s) { return pick(pick(std::move(s), "claude", "c1"), "gemini"); }, false,
                 false, u"gemini"_s, std::nullopt,
                 R"({"name":"","description":null,"instruction":null,"tone":[],
                     "working_style":null,"extra":null,"quota":null,"providers":[
                     {"provider":"claude","model":"c1","quota":null,"enabled":true}]})"},
        FormCase{"create_spaces_only_instruction_blocks", nullptr,
                 [](State s) {
                     s = identity(std::move(s));
                     // Three spaces count as no instruction, so the body holds null rather than
                     // blank text.
                     s.description = u"   "_s;
                     return s;
                 },
                 false, false, std::nullopt, std::nullopt,
                 R"({"name":"N","description":null,"instruction":null,"tone":["friendly"],
                     "working_style":"concise","extra":null,"quota":null,"providers":[]})"},
        FormCase{"edit_unchanged", kThreeLines, [](State s) { return s; }, false, true, u"claude"_s,
                 u"c1"_s,
                 R"({"name":"Coach","description":"set elsewhere","instruction":"Help",
                     "tone":["friendly"],"working_style":"concise","extra":{"k":1},"quota":10000,
                     "providers":[
                     {"provider":"claude","model":"c1","quota":10000,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":50000,"enabled":true},
                     {"provider":"chatgpt","model":"o1","quota":null,"enabled":true},
                     {"provider":"mimo","model":"","quota":7,"enabled":true}]})"},
        FormCase{"edit_rename_keeps_each_line_quota", kThreeLines,
                 [](State s) {
                     // Outer spaces are dropped in the body. The limit wasn't touched, so the four
                     // lines keep 10000, 50000, null and 7, while the top-level quota is the 10000
                     // of the claude line, the one that can attach.
                     s.name = u"  Sales Coach "_s;
                     return s;
                 },
                 true, true, u"claude"_s, u"c1"_s,
                 R"({"name":"Sales Coach","description":"set elsewhere","instruction":"Help",
                     "tone":["friendly"],"working_style":"concise","extra":{"k":1},"quota":10000,
                     "providers":[
                     {"provider":"claude","model":"c1","quota":10000,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":50000,"enabled":true},
                     {"provider":"chatgpt","model":"o1","quota":null,"enabled":true},
                     {"provider":"mimo","model":"","quota":7,"enabled":true}]})"},
        FormCase{"edit_typed_back_is_no_change", kThreeLines,
                 [](State s) {
                     // The change flag compares with the seeded name and ignores outer spaces:
                     // "Coachx" is overwritten, and " Coach" trims to "Coach", so nothing counts
                     // as changed.
                     s.name = u"Coachx"_s;
                     s.name = u" Coach"_s;
                     return s;
                 },
                 false, true, u"claude"_s, u"c1"_s,
                 R"({"name":"Coach","description":"set elsewhere","instruction":"Help",
                     "tone":["friendly"],"working_style":"concise","extra":{"k":1},"quota":10000,
                     "providers":[
                     {"provider":"claude","model":"c1","quota":10000,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":50000,"enabled":true},
                     {"provider":"chatgpt","model":"o1","quota":null,"enabled":true},
                     {"provider":"mimo","model":"","quota":7,"enabled":true}]})"},
        FormCase{"edit_changed_limit_applies_to_every_line", kThreeLines,
                 [](State s) {
                     // Changing the limit replaces the quota of every line, unlike a rename.
                     // Unlimited has no value, so 10000, 50000 and 7 all become null.
                     s.usageLimit = u"unlimited"_s;
                     return s;
                 },
                 true, true, u"claude"_s, u"c1"_s,
                 R"({"name":"Coach","description":"set elsewhere","instruction":"Help",
                     "tone":["friendly"],"working_style":"concise","extra":{"k":1},"quota":null,
                     "providers":[
                     {"provider":"claude","model":"c1","quota":null,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":null,"enabled":true},
                     {"provider":"chatgpt","model":"o1","quota":null,"enabled":true},
                     {"provider":"mimo","model":"","quota":null,"enabled":true}]})"},
        FormCase{"edit_switch_off_and_new_model", kThreeLines,
                 [](State s) {
                     // Switching off keeps the gemini line in the body, with enabled false and its
                     // model and quota as they were.
                     s.enabledProviders.insert(u"gemini"_s, false);
                     // A new model on an existing line keeps that line's quota, so chatgpt goes to
                     // o2 with null. Deepseek has no line in the detail, so it is appended last
                     // with the form's limit, 10000.
                     return pick(pick(std::move(s), "chatgpt", "o2"), "deepseek", "d1");
                 },
                 true, true, u"deepseek"_s, u"d1"_s,
                 R"({"name":"Coach","description":"set elsewhere","instruction":"Help",
                     "tone":["friendly"],"working_style":"concise","extra":{"k":1},"quota":10000,
                     "providers":[
                     {"provider":"claude","model":"c1","quota":10000,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":50000,"enabled":false},
                     {"provider":"chatgpt","model":"o2","quota":null,"enabled":true},
                     {"provider":"mimo","model":"","quota":7,"enabled":true},
                     {"provider":"deepseek","model":"d1","quota":10000,"enabled":true}]})"},
        FormCase{"edit_switch_without_model_is_no_change", kThreeLines,
                 [](State s) {
                     // The mimo line has an empty model, and switching such a line doesn't count
                     // as a change. The body still carries the new enabled value; only the flag
                     // ignores it.
                     s.enabledProviders.insert(u"mimo"_s, false);
                     return s;
                 },
                 false, true, u"claude"_s, u"c1"_s,
                 R"({"name":"Coach","description":"set elsewhere","instruction":"Help",
                     "tone":["friendly"],"working_style":"concise","extra":{"k":1},"quota":10000,
                     "providers":[
                     {"provider":"claude","model":"c1","quota":10000,"enabled":true},
                     {"provider":"gemini","model":"g1","quota":50000,"enabled":true},
                     {"provider":"chatgpt","model":"o1","quota":null,"enabled":true},
                     {"provider":"mimo","model":"","quota":7,"enabled":false}]})"},
        FormCase{"seed_no_attachable_line_takes_first",
                 R"({"id":"g","name":"A","instruction":"x",
                     "providers":[{"provider":"gemini","model":"g1","quota":3},
                                  {"provider":"claude","model":"c1"}]})",
                 [](State s) { return s; }, false, false, u"gemini"_s, u"g1"_s,
                 R"({"name":"A","description":null,"instruction":"x","tone":[],
                     "working_style":null,"quota":null,"providers":[
                     {"provider":"gemini","model":"g1","quota":3,"enabled":true},
                     {"provider":"claude","model":"c1","quota":null,"enabled":true}]})"},
        FormCase{
            "seed_unmatched_quota_then_default_is_a_change",
            R"({"id":"g","name":"A","providers":[{"provider":"gemini","model":"g1","quota":3}]})",
            [](State s) {
                // A quota of 3 matches no option, so seeding leaves the limit unselected.
                EXPECT_EQ(s.usageLimit, std::nullopt);
                // Going from no limit to 10k is a change and moves the line's quota from 3 to
                // 10000. The form still can't be submitted, with instruction, tone and working
                // style all empty.
                s.usageLimit = kOptions.first().key;
                return s;
            },
            true, false, u"gemini"_s, u"g1"_s,
            R"({"name":"A","description":null,"instruction":null,"tone":[],
                     "working_style":null,"quota":10000,"providers":[
                     {"provider":"gemini","model":"g1","quota":10000,"enabled":true}]})"},
        FormCase{"seed_without_lines", R"({"id":"g","name":"A"})",
                 [](State s) {
                     // Without provider lines seeding adds no entries of its own, so both maps
                     // stay empty and the body has an empty list.
                     EXPECT_TRUE(s.rememberedProviders.isEmpty());
                     EXPECT_TRUE(s.enabledProviders.isEmpty());
                     return s;
                 },
                 false, false, std::nullopt, std::nullopt,
                 R"({"name":"A","description":null,"instruction":null,"tone":[],
                     "working_style":null,"quota":null,"providers":[]})"}),
    test::CaseName{});

// Compares the text byte for byte, because QJsonObject sorts its keys and the parsed comparison in
// FormRules would accept any order. Only name and providers are set, which shows that unset fields
// are written as null, or [] for the tone, rather than left out.
TEST(AiBehaviorWriteBody, KeysInTheServicesOrder)
{
    AiBehaviorWrite write;
    write.name = u"A"_s;
    write.providers = {{u"claude"_s, u"c"_s, 5, false}};
    EXPECT_EQ(write.toJsonText(),
              QByteArray(R"({"name":"A","description":null,"instruction":null,"tone":[],)"
                         R"("working_style":null,"extra":null,"quota":null,"providers":)"
                         R"([{"provider":"claude","model":"c","quota":5,"enabled":false}]})"));
}

TEST(QuotaOptions, LookupsBothWays)
{
    EXPECT_EQ(quotaFor(kOptions, u"50k"_s), 50000);
    EXPECT_EQ(quotaFor(kOptions, std::nullopt), std::nullopt);
    EXPECT_EQ(quotaFor(kOptions, u"nope"_s), std::nullopt);
    // The way back isn't symmetric: no quota means unlimited, while a number that no option has,
    // such as 3, gives no key.
    EXPECT_EQ(quotaKeyFor(kOptions, std::nullopt), u"unlimited"_s);
    EXPECT_EQ(quotaKeyFor(kOptions, 3), std::nullopt);
}

} // namespace
} // namespace tavrin
