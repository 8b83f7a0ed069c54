/*
 * Checks how a directory of known members completes chat data. A shortened id is expanded to the
 * one full id it fits, and a message gets the names and pictures it lacks for its sender, readers,
 * mentions, reactions and quoted message. Both are functions of a directory and a value that
 * return a new value, so the tests need neither service nor storage.
 */
#include "features/chat/data/member_directory.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Keys each member by its own userId, so a key and the identity stored under it cannot differ.
MemberDirectory directoryOf(std::initializer_list<MemberIdentity> members)
{
    MemberDirectory directory;
    for (const MemberIdentity &member : members)
        directory.insert(member.userId, member);
    return directory;
}

const QString kLongId = u"0123456789abcdef0123456789abcdef0123"_s; // 36 characters

struct FullIdCase {
    const char *name;
    QString id;
    QString expected;
};

class FullMemberId : public ::testing::TestWithParam<FullIdCase> {};

TEST_P(FullMemberId, ExpandsOnlyAnUnambiguousShortenedId)
{
    // The entries are chosen to conflict: two share the prefix "ffee00", and one begins with the
    // whole of kLongId, so a lookup by prefix alone would find a match for it.
    const MemberDirectory directory = directoryOf({{u"a1b2c3d4-aaaa"_s, u"Ann"_s, {}},
                                                   {u"ffee00-1"_s, u"Ben"_s, {}},
                                                   {u"ffee00-2"_s, u"Cho"_s, {}},
                                                   {kLongId + u"-x"_s, u"Dee"_s, {}}});
    EXPECT_EQ(fullMemberId(directory, GetParam().id), GetParam().expected);
}

// Only "a1b2c3..." is expanded, as one entry starts with "a1b2c3". Bare dots leave an empty
// prefix, which would fit any entry. In the last case the 36 characters before the dot count as a
// complete id and stay, although an entry starts with them. The case names become test names, so
// they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ids, FullMemberId,
    ::testing::Values(FullIdCase{"one_match", u"a1b2c3..."_s, u"a1b2c3d4-aaaa"_s},
                      FullIdCase{"two_matches_stay", u"ffee00..."_s, u"ffee00..."_s},
                      FullIdCase{"no_match_stays", u"zz99..."_s, u"zz99..."_s},
                      FullIdCase{"a_known_id_stays", u"ffee00-1"_s, u"ffee00-1"_s},
                      FullIdCase{"only_dots_stay", u"..."_s, u"..."_s},
                      FullIdCase{"thirty_six_characters_stay", kLongId + u"."_s, kLongId + u"."_s}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST(MemberDirectoryHydration, FillsNamesAndPicturesTheMessageLacks)
{
    // u2 has a picture but an empty name, to show that an empty directory name is not treated as a
    // find.
    const MemberDirectory directory = directoryOf(
        {{u"u1"_s, u"Ann"_s, u"https://p/u1.png"_s}, {u"u2"_s, QString(), u"https://p/u2.png"_s}});
    ChatMessage message;
    message.senderId = u"u1"_s;
    message.senderName = u"Ann (service)"_s;
    // Three kinds of reader: u2 is in the directory without a name, u3 is already in seenBy with a
    // time, and u9 is known nowhere.
    message.seenUserIds = {u"u2"_s, u"u3"_s, u"u9"_s};
    message.seenBy = {SeenBy{u"u3"_s, u"Cho"_s, std::nullopt, Instant::fromMicros(5)}};
    message.mentionIds = {u"u1"_s};
    message.reactions = {MessageReaction{u"r1"_s, u"like"_s, u"u1"_s, u"old"_s, std::nullopt}};
    ChatMessage quoted;
    quoted.senderId = u"u1"_s;
    message.replyTo = QuotedMessage(quoted);

    const ChatMessage out = hydrateWithDirectory(directory, message);
    EXPECT_EQ(out.senderName, u"Ann (service)"_s);
    EXPECT_EQ(out.senderAvatar, std::optional<QString>(u"https://p/u1.png"_s));
    // A directory entry without a name does not win; nor does nobody.
    const QList<SeenBy> readers{SeenBy{u"u2"_s, QString(), std::nullopt, std::nullopt},
                                SeenBy{u"u3"_s, u"Cho"_s, std::nullopt, Instant::fromMicros(5)},
                                SeenBy{u"u9"_s, QString(), std::nullopt, std::nullopt}};
    // The order follows seenUserIds. u3 keeps its name and time, while u2 and u9 stay as entries
    // with an empty name, so no reader is dropped.
    EXPECT_EQ(out.seenBy, readers);
    EXPECT_EQ(out.mentions, (QList<MessageMention>{{u"u1"_s, u"Ann"_s, u"https://p/u1.png"_s}}));
    ASSERT_EQ(out.reactions.size(), 1);
    // Here the directory name replaces the stored "old", unlike the sender name above, where the
    // message's own text is kept.
    EXPECT_EQ(out.reactions.first().userName, std::optional<QString>(u"Ann"_s));
    EXPECT_EQ(out.reactions.first().profile, std::optional<QString>(u"https://p/u1.png"_s));
    ASSERT_TRUE(out.replyTo);
    EXPECT_EQ(out.replyTo->senderAvatar, std::optional<QString>(u"https://p/u1.png"_s));

    // Without a directory entry the message keeps what it had.
    ChatMessage unknown;
    unknown.senderId = u"u7"_s;
    // An empty picture is set on purpose, and not left unset: comparing whole messages shows that
    // it comes back unchanged.
    unknown.senderAvatar = u""_s;
    EXPECT_EQ(hydrateWithDirectory(directory, unknown), unknown);
}

} // namespace
} // namespace tavrin::test
