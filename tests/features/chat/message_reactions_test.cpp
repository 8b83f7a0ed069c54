#include "features/chat/domain/message_reactions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

MessageReaction reaction(std::optional<QString> id, const QString &type, const QString &user,
                         const QString &name = {})
{
    return MessageReaction{std::move(id), type, user,
                           name.isEmpty() ? std::nullopt : std::optional<QString>(name),
                           std::nullopt};
}

ChatMessage withReactions(QList<MessageReaction> reactions)
{
    ChatMessage m;
    m.id = u"m1"_s;
    m.reactions = std::move(reactions);
    return m;
}

TEST(MessageReactions, EachMemberCountsOnceUnderTheirLatestReaction)
{
    const ChatMessage m = withReactions({
        reaction(u"9"_s, u"A"_s, u"u1"_s), // overtaken by "10", a greater number
        reaction(u"4"_s, u"B"_s, u"u2"_s),
        reaction(u"10"_s, u"C"_s, u"u1"_s),
        reaction(std::nullopt, u"A"_s, u"u3"_s), // unconfirmed: newest of u3
        reaction(u"99"_s, u"B"_s, u"u3"_s),
        reaction(u"5"_s, u"B"_s, u"u4"_s),
    });
    const MessageReactionGroups groups = reactionGroupsFor(u"u1"_s, m);
    // Types in the order the winners first show them; u1 keeps its first place.
    const QList<QPair<QString, int>> expected{{u"C"_s, 1}, {u"B"_s, 2}, {u"A"_s, 1}};
    EXPECT_EQ(groups.countsByType, expected);
    EXPECT_EQ(groups.ownTypes, QStringList{u"C"_s});
    EXPECT_EQ(winningReactionOf(m.reactions, u"u1"_s)->id, u"10"_s);
    EXPECT_EQ(winningReactionOf(m.reactions, u"u3"_s)->id, std::nullopt);
    EXPECT_FALSE(winningReactionOf(m.reactions, u"nobody"_s).has_value());

    const MessageReactionGroups none = reactionGroupsFor(u"u1"_s, withReactions({}));
    EXPECT_TRUE(none.countsByType.isEmpty());
    EXPECT_TRUE(none.ownTypes.isEmpty());
    EXPECT_TRUE(reactorsFor(u"u1"_s, withReactions({})).isEmpty());
}

TEST(MessageReactions, ARememberedGroupingServesOnlyTheSameListAndViewer)
{
    ChatMessage m = withReactions({reaction(u"1"_s, u"A"_s, u"u1"_s)});
    const MessageReactionGroups first = reactionGroupsFor(u"u1"_s, m);
    EXPECT_EQ(first.ownTypes, QStringList{u"A"_s});
    // Another viewer of the same list: made afresh.
    EXPECT_TRUE(reactionGroupsFor(u"u2"_s, m).ownTypes.isEmpty());
    // A copy that changes gets its own data, so the old grouping never answers for it.
    ChatMessage changed = m;
    changed.reactions.append(reaction(u"2"_s, u"B"_s, u"u2"_s));
    const QList<QPair<QString, int>> both{{u"A"_s, 1}, {u"B"_s, 1}};
    EXPECT_EQ(reactionGroupsFor(u"u2"_s, changed).countsByType, both);
    EXPECT_EQ(reactionGroupsFor(u"u2"_s, m).countsByType.size(), 1);
    // Many lists come and go; a list let go may give its address to a new one.
    for (int i = 0; i < 10'000; ++i) {
        const ChatMessage passing =
            withReactions({reaction(QString::number(i), u"T%1"_s.arg(i % 7), u"u1"_s)});
        ASSERT_EQ(reactionGroupsFor(u"u1"_s, passing).countsByType.value(0).first,
                  u"T%1"_s.arg(i % 7));
    }
}

TEST(MessageReactions, ReactorsListTheViewerFirstThenByNameIgnoringCase)
{
    const ChatMessage m = withReactions({
        reaction(u"1"_s, u"A"_s, u"u2"_s, u"bo"_s),
        reaction(u"2"_s, u"B"_s, u"u1"_s, u"Zaw"_s),
        reaction(u"3"_s, u"A"_s, u"u3"_s, u"Aye"_s),
        reaction(u"4"_s, u"C"_s, u"u2"_s, u"bo"_s),
        reaction(u"5"_s, u"A"_s, u"u4"_s),
    });
    const QList<MessageReactor> reactors = reactorsFor(u"u1"_s, m);
    ASSERT_EQ(reactors.size(), 4);
    EXPECT_EQ(reactors.at(0), (MessageReactor{u"Zaw"_s, u"B"_s, true, std::nullopt}));
    EXPECT_EQ(reactors.at(1).name, QString()); // no name sorts before any name
    EXPECT_EQ(reactors.at(2).name, u"Aye"_s);
    EXPECT_EQ(reactors.at(3), (MessageReactor{u"bo"_s, u"C"_s, false, std::nullopt}));
}

} // namespace
} // namespace tavrin
