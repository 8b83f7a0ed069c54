/*
 * Sends keyword names through the three forms of a mention: an editor embed, a token shaped like
 * #[name](7) in plain text, and an embed again. The names are chosen to clash with the token's own
 * brackets and backslashes. Each case feeds the output of one conversion into the next, so a fault
 * in either direction shows up in the final name or the surrounding text.
 */
#include "utils/rich_text/mention_embeds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A picked keyword travels as an embed in the editor, as its token in the
// stored body, and back to an embed in the reader: its id and name survive,
// and the text around it stays whole.
TEST(KeywordMentionEmbed, RoundTripsThroughTheTokenOfTheStoredBody)
{
    struct Case {
        const char *name;
        QString keyword;
        QString readBack; ///< the name the reader shows
    };
    // Unescaped, A](x) would give #[A](x)](7), which could be read as name A with id x. The last
    // case already looks escaped, so it shows that unescaping happens exactly once.
    for (const Case &c : {
             Case{"plain", u"Budget"_s, u"Budget"_s},
             Case{"closing parenthesis", u"Q3 (draft)"_s, u"Q3 (draft)"_s},
             Case{"backslash", u"a\\b"_s, u"a\\b"_s},
             Case{"Burmese", u"\u1005\u102E\u1019\u1036\u1000\u102D\u1014\u103A\u1038"_s,
                  u"\u1005\u102E\u1019\u1036\u1000\u102D\u1014\u103A\u1038"_s},
             Case{"bracket and parenthesis", u"A](x)"_s, u"A](x)"_s},
             Case{"escape-like text", u"\\]\\)\\\\"_s, u"\\]\\)\\\\"_s},
         }) {
        const CustomEmbed embed = KeywordMentionEmbed::fromKeyword(u"7"_s, c.keyword);
        EXPECT_EQ(embed.type, u"keywordMention"_s) << c.name;
        // Compared as a parsed object, so the key order in the embed's text does not matter.
        const QJsonObject data = QJsonDocument::fromJson(embed.data.toUtf8()).object();
        EXPECT_EQ(data, (QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, c.keyword}})) << c.name;
        const QJsonObject insert = embed.toInsert();
        EXPECT_TRUE(insert.value(u"custom"_s).isString()) << c.name;

        const QJsonArray ops{QJsonObject{{u"insert"_s, u"see "_s}},
                             QJsonObject{{u"insert"_s, insert}},
                             QJsonObject{{u"insert"_s, u" now\n"_s}}};
        const QJsonArray tokens = mentionEmbedsToTokens(ops);
        QString stored;
        // An embed left unconverted is not a string and would add nothing here, so the #[ check
        // below would fail.
        for (const QJsonValue &op : tokens)
            stored += op.toObject().value(u"insert"_s).toString();
        EXPECT_TRUE(stored.startsWith(u"see #["_s)) << c.name;
        EXPECT_TRUE(stored.endsWith(u"](7) now\n"_s)) << c.name;

        const QJsonArray read =
            mentionTokensToEmbeds(QJsonArray{QJsonObject{{u"insert"_s, stored}}});
        std::optional<MentionPayload> payload;
        QString around;
        for (const QJsonValue &op : read) {
            const QJsonValue value = op.toObject().value(u"insert"_s);
            if (value.isString()) {
                around += value.toString();
            } else if (const std::optional<CustomEmbed> found =
                           CustomEmbed::fromInsert(value.toObject())) {
                payload = MentionEmbed::parsePayload(found->data);
            }
        }
        ASSERT_TRUE(payload) << c.name;
        EXPECT_EQ(payload->id, u"7"_s) << c.name;
        EXPECT_EQ(payload->name, c.readBack) << c.name;
        // Two spaces remain because the embed stood between "see " and " now".
        EXPECT_EQ(around, u"see  now\n"_s) << c.name;
    }
}

} // namespace
} // namespace tavrin
