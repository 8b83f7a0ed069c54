/*
 * Checks how composer content turns into a message body and back. Compact content is text with one
 * placeholder character per mention plus a list of mentions in the same order; expanded content is
 * an array of editor operations. Both are written with mention tokens such as @[Ann](u1) or
 * #[Budget](k9), the expanded form as JSON or plain text. Other tests run the way back, so that
 * loading, expanding and collapsing lose neither mentions nor typed text.
 */
#include "features/chat/presentation/composer/composer_body.h"
#include "support/case_name.h"
#include "utils/mention/mention_tokens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr char16_t kChip = kMentionPlaceholder;

// Differs from keyword() only in the last flag, which decides between an @ token and a # token.
InputMention person(QString id, QString name)
{
    return InputMention{std::move(id), std::move(name), std::nullopt, false};
}

InputMention keyword(QString id, QString name)
{
    return InputMention{std::move(id), std::move(name), std::nullopt, true};
}

// Lets the tables show a visible sign where the content holds the placeholder. Expected bodies are
// not passed through here, since a placeholder must not survive in them.
QString chips(const QString &text)
{
    QString out = text;
    return out.replace(u'§', QChar(kChip));
}

struct CompactCase {
    const char *name;
    QString text; // "§" stands for a chip
    // Matched to the chips by position: the first record belongs to the first chip.
    QList<InputMention> mentions;
    QString body;
};

class CompactBodyTest : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactBodyTest, WritesExactlyThePickedMentionsAsTokens)
{
    const CompactCase &row = GetParam();
    EXPECT_EQ(compactBody(CompactContent{chips(row.text), row.mentions}), row.body);
}

// Outer blanks are trimmed, so spaces alone give an empty body. In names a backslash is doubled
// and the closing ] and ) are escaped, while quotes and opening brackets stay as they are. Typed
// text that looks like a token gets a zero-width space after its @ or #, which keeps it from being
// read as a mention. In the last case the second chip has no record, so it is dropped and the
// blank before it is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CompactBodyTest,
    ::testing::Values(
        CompactCase{"member_and_keyword",
                    u"hi § see § now"_s,
                    {person(u"u1"_s, u"Ann"_s), keyword(u"k9"_s, u"Budget"_s)},
                    u"hi @[Ann](u1) see #[Budget](k9) now"_s},
        CompactCase{
            "only_blanks_and_chips", u"  § "_s, {person(u"u1"_s, u"Ann"_s)}, u"@[Ann](u1)"_s},
        CompactCase{"only_spaces", u"   "_s, {}, QString()},
        CompactCase{"quote_and_backslash_in_name",
                    u"§"_s,
                    {person(u"u2"_s, u"Ann \"Q\" \\ Lee"_s)},
                    u"@[Ann \"Q\" \\\\ Lee](u2)"_s},
        CompactCase{"bracket_in_name_is_escaped",
                    u"§"_s,
                    {person(u"u3"_s, u"Ann [ops] (x)"_s)},
                    u"@[Ann [ops\\] (x\\)](u3)"_s},
        CompactCase{
            "burmese_name", u"မင်္ဂလာပါ §"_s, {person(u"u4"_s, u"အောင်"_s)}, u"မင်္ဂလာပါ @[အောင်](u4)"_s},
        CompactCase{"email_stays_text", u"x@Annco.com"_s, {}, u"x@Annco.com"_s},
        CompactCase{"longer_name_stays_text", u"@Annabel"_s, {}, u"@Annabel"_s},
        CompactCase{"typed_token_is_escaped",
                    u"@[Bob](u9) and #[Tax](k1)"_s,
                    {},
                    u"@\u200B[Bob](u9) and #\u200B[Tax](k1)"_s},
        CompactCase{"placeholder_without_record_dropped",
                    u"a § b §"_s,
                    {person(u"u1"_s, u"Ann"_s)},
                    u"a @[Ann](u1) b"_s}),
    test::CaseName{});

TEST(CompactBody, TypedTokenSyntaxReadsBackAsPlainText)
{
    const QString body = compactBody(CompactContent{u"@[Bob](u9)"_s, {}});
    // The zero-width space after the @ breaks the token, so the parser must find no mention at
    // all.
    for (const MentionSegment &segment : parseMentions(body))
        EXPECT_FALSE(segment.isMention());
    // Loading it back shows what was typed, and writing it again is stable.
    const CompactContent loaded = compactContentFromBody(body);
    // Loading removes the zero-width space again; if it stayed, the user would be editing a
    // character they never typed.
    EXPECT_EQ(loaded.text, u"@[Bob](u9)"_s);
    EXPECT_TRUE(loaded.mentions.isEmpty());
    EXPECT_EQ(compactBody(loaded), body);
}

TEST(CompactBody, SeedingABodyGivesOneChipPerToken)
{
    const CompactContent content = compactContentFromBody(u"@[Ann](u1) hello #[Budget](k9)"_s);
    EXPECT_EQ(content.text, chips(u"§ hello §"_s));
    EXPECT_EQ(content.mentions,
              (QList<InputMention>{person(u"u1"_s, u"Ann"_s), keyword(u"k9"_s, u"Budget"_s)}));
    EXPECT_EQ(compactBody(content), u"@[Ann](u1) hello #[Budget](k9)"_s);
}

// Takes the embed from the real conversion of a lone chip, so the tables need not repeat its
// shape. The embed has to be the first operation of that result.
QJsonObject mentionEmbedOp(const QString &id, const QString &name)
{
    return editorOpsFromCompact(CompactContent{QString(QChar(kChip)), {person(id, name)}})
        .first()
        .toObject();
}

struct ExpandedCase {
    const char *name;
    QJsonArray ops;
    // True asks for plain text, false for the operations as JSON.
    bool plainText;
    QString body;
};

class ExpandedBodyTest : public ::testing::TestWithParam<ExpandedCase> {};

TEST_P(ExpandedBodyTest, EncodesTokensInsideTheOperations)
{
    const ExpandedCase &row = GetParam();
    const QString body = expandedBody(row.ops, row.plainText);
    EXPECT_EQ(body, row.body);
    // Plain text is not JSON and a blank document gives an empty body, so neither can be parsed.
    if (!row.plainText && !body.isEmpty()) {
        QJsonParseError error;
        QJsonDocument::fromJson(body.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << body.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ExpandedBodyTest,
    ::testing::Values(
        ExpandedCase{
            "bold_then_member",
            QJsonArray{QJsonObject{{u"insert"_s, u"Hi"_s},
                                   {u"attributes"_s, QJsonObject{{u"bold"_s, true}}}},
                       QJsonObject{{u"insert"_s, u" "_s}}, mentionEmbedOp(u"u1"_s, u"Ann"_s),
                       QJsonObject{{u"insert"_s, u"\n"_s}}},
            false,
            uR"json([{"insert":"Hi","attributes":{"bold":true}},{"insert":" "},{"insert":"@[Ann](u1)"},{"insert":"\n"}])json"_s},
        ExpandedCase{"quotes_and_backslash_in_name",
                     QJsonArray{mentionEmbedOp(u"u2"_s, u"A \"B\" \\ C"_s),
                                QJsonObject{{u"insert"_s, u"\n"_s}}},
                     false, uR"json([{"insert":"@[A \"B\" \\\\ C](u2)"},{"insert":"\n"}])json"_s},
        ExpandedCase{
            "bullet_list",
            QJsonArray{QJsonObject{{u"insert"_s, u"one"_s}},
                       QJsonObject{{u"insert"_s, u"\n"_s},
                                   {u"attributes"_s, QJsonObject{{u"list"_s, u"bullet"_s}}}}},
            false,
            uR"json([{"insert":"one"},{"insert":"\n","attributes":{"list":"bullet"}}])json"_s},
        ExpandedCase{"typed_token_escaped",
                     QJsonArray{QJsonObject{{u"insert"_s, u"@[Bob](u9)\n"_s}}}, false,
                     u"[{\"insert\":\"@\u200B[Bob](u9)\\n\"}]"_s},
        ExpandedCase{"blank_document", QJsonArray{QJsonObject{{u"insert"_s, u"  \n"_s}}}, false,
                     QString()},
        ExpandedCase{"plain_text_output",
                     QJsonArray{QJsonObject{{u"insert"_s, u"Hi "_s},
                                            {u"attributes"_s, QJsonObject{{u"bold"_s, true}}}},
                                mentionEmbedOp(u"u1"_s, u"Ann"_s),
                                QJsonObject{{u"insert"_s, u" \n"_s}}},
                     true, u"Hi @[Ann](u1)"_s}),
    test::CaseName{});

TEST(ExpandedBody, DeltaBodyLoadsBackWithEmbedsAndNoProfile)
{
    const QString body =
        uR"json([{"insert":"see "},{"insert":"@[Ann](u1)"},{"insert":"\n"}])json"_s;
    const auto ops = deltaOpsOfBody(body);
    ASSERT_TRUE(ops.has_value());
    const CompactContent back = compactFromEditorOps(editorOpsFromDelta(*ops));
    // The closing newline belongs to the editor's document and is gone from the compact text.
    EXPECT_EQ(back.text, chips(u"see §"_s));
    EXPECT_EQ(back.mentions, QList<InputMention>{person(u"u1"_s, u"Ann"_s)});
    // An opening bracket alone does not make a body a delta; it also has to parse, or it yields no
    // value.
    EXPECT_FALSE(deltaOpsOfBody(u"[not json"_s).has_value());
    EXPECT_FALSE(deltaOpsOfBody(u"plain"_s).has_value());
}

TEST(ExpandedBody, CompactContentSurvivesExpandAndCollapse)
{
    // One mention of each sort, with a chip at the very end, so the comparison also covers the
    // keyword flag, the order and the text's last position.
    const CompactContent content{chips(u"a § b §"_s),
                                 {person(u"u1"_s, u"Ann"_s), keyword(u"k2"_s, u"Tax"_s)}};
    EXPECT_EQ(compactFromEditorOps(editorOpsFromCompact(content)), content);
}

} // namespace
} // namespace tavrin
