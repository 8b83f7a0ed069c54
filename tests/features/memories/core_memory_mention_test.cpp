// The memory editor's "@" picker over the company's members: one load per
// editor, a failed load tried again, the name-or-e-mail match.

#include "features/memories/domain/core_memory_mention_notifier.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Shared between the test and the loader, so that a test can switch the failure on or off and
// count loads after the picker has been built.
struct Members {
    int loads = 0;
    bool fail = false;
};

CoreMemoryMentionNotifier pickerOver(const std::shared_ptr<Members> &members)
{
    // The captured pointer lives in the lambda object and not in the coroutine, so the notifier
    // must keep its loader for as long as a load runs.
    return CoreMemoryMentionNotifier([members]() -> QCoro::Task<Result<QList<MentionableUser>>> {
        ++members->loads;
        if (members->fail)
            co_return Result<QList<MentionableUser>>::failure(Failure{u"Network down"_s});
        // The members are chosen for the matching: "bo" is in u2's name but only in the e-mail of
        // u3, and u2 has no e-mail at all.
        co_return Result<QList<MentionableUser>>::success(
            {MentionableUser{u"u1"_s, u"Aye Aye"_s, u"aye@tavrin.test"_s, {}},
             MentionableUser{u"u2"_s, u"Bo Bo"_s, QString(), {}},
             MentionableUser{u"u3"_s, u"Chit"_s, u"bo.chit@tavrin.test"_s, {}}});
    });
}

QStringList mentionIdsOf(const MentionPickerState &state)
{
    QStringList ids;
    for (const MentionableUser &member : state.filtered)
        ids.append(member.id);
    return ids;
}

TEST(CoreMemoryMentionTest, MembersLoadOnceAndMatchByNameOrEmail)
{
    auto members = std::make_shared<Members>();
    CoreMemoryMentionNotifier picker = pickerOver(members);
    const struct {
        QString query;
        QStringList ids;
    } cases[]{
        {QString(), {u"u1"_s, u"u2"_s, u"u3"_s}},
        {u"bo"_s, {u"u2"_s, u"u3"_s}},
        {u"AYE@"_s, {u"u1"_s}},
        {u"zz"_s, {}},
    };
    // One picker goes through all the queries, so the single load counted afterwards shows that
    // filtering works on the members already held.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        runTask(picker.updateQuery(0, c.query));
        EXPECT_TRUE(picker.state().isOpen);
        EXPECT_EQ(mentionIdsOf(picker.state()), c.ids);
    }
    EXPECT_EQ(members->loads, 1);

    runTask(picker.updateQuery(0, QString()));
    // The empty query lists all three with the first highlighted, so one step back lands on the
    // last, u3.
    picker.moveSelection(-1);
    EXPECT_EQ(picker.selected()->id, u"u3"_s) << "the highlight wraps";
    picker.close();
    EXPECT_FALSE(picker.selected());
}

TEST(CoreMemoryMentionTest, AFailedLoadShowsItsErrorAndTheNextChangeLoadsAgain)
{
    auto members = std::make_shared<Members>();
    members->fail = true;
    CoreMemoryMentionNotifier picker = pickerOver(members);
    runTask(picker.updateQuery(0, QString()));
    EXPECT_EQ(picker.state().error, u"Network down"_s);
    EXPECT_TRUE(picker.state().filtered.isEmpty());
    EXPECT_FALSE(picker.state().isLoading);

    members->fail = false;
    // The "a" matches u1 by name and u3 by e-mail, while u2 has none. A failed load is not kept as
    // the answer, hence the second load.
    runTask(picker.updateQuery(0, u"a"_s));
    EXPECT_FALSE(picker.state().error);
    EXPECT_EQ(mentionIdsOf(picker.state()), (QStringList{u"u1"_s, u"u3"_s}));
    EXPECT_EQ(members->loads, 2);
}

} // namespace
} // namespace tavrin::test
