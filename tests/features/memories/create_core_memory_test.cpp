// The memory editor's state against the fake service: the body each audience
// choice sends, the audiences an edit must not widen, the refusals, the change
// test and the uploads.

#include "core_memory_editor_fixture.h"
#include "fake_service/upload_routes.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// A body of one op ending in a newline. The audience test expects it back character for character
// as the request's content, so the notifier has to pass it on unformatted.
const QString kEditorBody = u"[{\"insert\":\"Lunch at noon\\n\"}]"_s;

using CreateCoreMemoryTest = CoreMemoryEditorFixture;

// Text that is not a JSON object gives an empty object and raises no error, so a slip in an
// expected literal shows up as a failed comparison.
QJsonObject bodyObjectOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// One audience choice and the request it must lead to. Members and departments are handed to the
// notifier in each case, empty or not, and the audience text holds just the keys that depend on
// the choice and the type.
struct AudienceCase {
    const char *name;
    CoreMemoryType type;
    CoreMemoryAudiencePick pick;
    QStringList members;
    QStringList departments;
    /// The audience keys of the body the service receives.
    QString audience;
};

// Drives a new editor through each choice and compares the whole request. This pins down which
// list key goes with which mode: for instance "only me" is sent as selected_users with the one id
// 7, and not as a mode of its own.
TEST_F(CreateCoreMemoryTest, EveryAudienceChoiceSendsItsOwnBody)
{
    const QList<AudienceCase> cases{
        {"all",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::all,
         {},
         {},
         uR"({"audience_mode":"all"})"_s},
        // Only the author, never the owner role that every owner holds.
        {"only me",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::onlyMe,
         {},
         {},
         uR"({"audience_mode":"selected_users","audience_user_ids":["7"]})"_s},
        {"bod",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::bod,
         {},
         {},
         uR"({"audience_mode":"selected_roles","audience_system_roles":["bod"]})"_s},
        {"management",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::management,
         {},
         {},
         uR"({"audience_mode":"selected_roles","audience_system_roles":["management"]})"_s},
        {"supervisor",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::supervisor,
         {},
         {},
         uR"({"audience_mode":"selected_roles","audience_system_roles":["supervisor"]})"_s},
        {"department",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::department,
         {},
         {u"d1"_s, u"d2"_s},
         uR"({"audience_mode":"selected_departments","audience_department_ids":["d1","d2"]})"_s},
        {"custom",
         CoreMemoryType::memory,
         CoreMemoryAudiencePick::custom,
         {u"u2"_s, u"u3"_s},
         {},
         uR"({"audience_mode":"selected_users","audience_user_ids":["u2","u3"]})"_s},
        {"announcement custom",
         CoreMemoryType::announcement,
         CoreMemoryAudiencePick::custom,
         {u"u2"_s},
         {},
         uR"({"audience_mode":"selected_users","audience_user_ids":["u2"],"force_read":true,"tag_ids":["t1"]})"_s},
        {"announcement bod",
         CoreMemoryType::announcement,
         CoreMemoryAudiencePick::bod,
         {},
         {},
         uR"({"audience_mode":"selected_roles","audience_system_roles":["bod"],"force_read":true,"tag_ids":["t1"]})"_s},
    };
    int row = 0;
    for (const AudienceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A separate key per case gives each its own editor, so that no audience or tag is left
        // over from the case before.
        CreateCoreMemoryNotifier &notifier = editor(u"sheet%1"_s.arg(row++));
        notifier.setType(c.type);
        // The spaces around the title are there on purpose: the request must carry "Lunch" without
        // them.
        notifier.updateDraft(kEditorBody, true, u"  Lunch  "_s);
        // The pick comes before the lists, because a member list is dropped unless Custom is
        // already chosen.
        notifier.setAudience(c.pick);
        notifier.setAudienceUserIds(c.members);
        notifier.setAudienceDepartmentIds(c.departments);
        if (c.type == CoreMemoryType::announcement) {
            notifier.toggleForceToRead();
            notifier.setTagIds({u"t1"_s});
        }
        runTask(notifier.record());
        // Stops the test on failure, since bodies.last() would otherwise be the request of an
        // earlier case, or of none.
        ASSERT_TRUE(notifier.state().successClose)
            << notifier.state().error.value_or(QString()).toStdString();

        // The common keys are added to the case's audience keys and the objects are compared
        // whole, so a key too many fails just as a missing one does.
        QJsonObject expected = bodyObjectOf(c.audience);
        expected.insert(u"type"_s, coreMemoryTypeWire(c.type));
        expected.insert(u"title"_s, u"Lunch"_s);
        expected.insert(u"content"_s, kEditorBody);
        EXPECT_EQ(m_store->bodies.last(), expected);
    }
}

// A stored audience and how the editor must read it. With kept set, the pick of "all" is a mere
// placeholder, and the stored mode and lists are what counts.
struct ReadingCase {
    const char *name;
    QString mode;
    QStringList roles;
    QStringList users;
    CoreMemoryAudiencePick pick;
    bool kept;
};

// A stored audience maps to a choice only where that choice says the same thing. Anything else is
// kept as it came, because reading it as the nearest choice could widen it to the whole company at
// the next save.
TEST(CoreMemoryAudienceReadingTest, AnItemReadsAsTheChoiceThatSaysExactlyItsAudience)
{
    using P = CoreMemoryAudiencePick;
    const QList<ReadingCase> cases{
        {"all", u"all"_s, {}, {}, P::all, false},
        {"the author alone", u"selected_users"_s, {}, {u"7"_s}, P::onlyMe, false},
        {"the author and another", u"selected_users"_s, {}, {u"7"_s, u"u2"_s}, P::custom, false},
        {"other members", u"selected_users"_s, {}, {u"u2"_s}, P::custom, false},
        {"departments", u"selected_departments"_s, {}, {}, P::department, false},
        {"bod", u"selected_roles"_s, {u"bod"_s}, {}, P::bod, false},
        {"management", u"selected_roles"_s, {u"management"_s}, {}, P::management, false},
        {"supervisor", u"selected_roles"_s, {u"supervisor"_s}, {}, P::supervisor, false},
        // None of these is "All": shown and resent as stored.
        {"the owner role", u"selected_roles"_s, {u"owner"_s}, {}, P::all, true},
        {"two roles", u"selected_roles"_s, {u"bod"_s, u"management"_s}, {}, P::all, true},
        {"staff alone", u"selected_roles"_s, {u"staff"_s}, {}, P::all, true},
        {"no role", u"selected_roles"_s, {}, {}, P::all, true},
        {"an unknown mode", u"selected_teams"_s, {}, {u"u2"_s}, P::all, true},
    };
    for (const ReadingCase &c : cases) {
        SCOPED_TRACE(c.name);
        CoreMemory memory;
        memory.audienceMode = c.mode;
        memory.audienceSystemRoles = c.roles;
        memory.audienceUserIds = c.users;
        // Set in each case, also where the mode has nothing to do with departments, so a leftover
        // list must not sway the pick.
        memory.audienceDepartmentIds = {u"d1"_s};
        // The second argument is the id that "only me" is measured against: a member list of just
        // 7 reads as onlyMe, while 7 with u2, or u2 alone, reads as custom.
        const CoreMemoryAudienceReading reading = coreMemoryAudienceFromItem(memory, u"7"_s);
        EXPECT_EQ(reading.pick, c.pick);
        // An ASSERT, because the kept audience is dereferenced below.
        ASSERT_EQ(reading.kept.has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(reading.kept->mode, c.mode);
            EXPECT_EQ(reading.kept->systemRoles, c.roles);
            EXPECT_EQ(reading.kept->userIds, c.users);
        }
    }
}

// An audience with no matching choice survives an edit of something else and gives way only to an
// explicit pick. Both halves go through the store, so the second editor starts from what the first
// one saved.
TEST_F(CreateCoreMemoryTest, AnEditedMultiRoleItemKeepsItsRolesUntilAnotherAudienceIsPicked)
{
    const CoreMemory stored =
        item({{u"audience_mode"_s, u"selected_roles"_s},
              {u"audience_meta"_s,
               QJsonObject{{u"system_roles"_s, QJsonArray{u"bod"_s, u"management"_s}}}}});
    CreateCoreMemoryNotifier &notifier = editor();
    notifier.hydrateFromExisting(stored);
    // Must follow the hydration: it fixes the state that later changes are measured against, here
    // the item as stored.
    notifier.lockBaseline();
    EXPECT_FALSE(notifier.state().canRecord()) << "nothing changed yet";

    // Changes the title alone, so the audience in the request comes from what was kept and not
    // from a pick.
    notifier.updateDraft(stored.content, true, u"Renamed"_s);
    runTask(notifier.record());
    ASSERT_TRUE(notifier.state().successClose);
    EXPECT_EQ(m_store->bodies.last().value(u"audience_mode"_s).toString(), u"selected_roles"_s);
    EXPECT_EQ(m_store->bodies.last().value(u"audience_system_roles"_s).toArray(),
              (QJsonArray{u"bod"_s, u"management"_s}));
    // The stored item nests its roles in audience_meta, while the request carries them as
    // audience_system_roles, so both places are checked.
    const QJsonObject saved = *m_store->memory(stored.id);
    EXPECT_EQ(saved.value(u"audience_meta"_s)[u"system_roles"_s].toArray(),
              (QJsonArray{u"bod"_s, u"management"_s}));

    // Picking the choice that was shown is a real choice: the stored roles go.
    CreateCoreMemoryNotifier &again = editor(u"second"_s);
    again.hydrateFromExisting(CoreMemoryModel::fromJson(saved, m_clock.now())->memory);
    again.lockBaseline();
    // The pick already reads "all" for a kept audience, so comparing picks would find no change.
    // The call must still drop the kept roles and count as an edit.
    again.setAudience(CoreMemoryAudiencePick::all);
    EXPECT_TRUE(again.state().hasChanges());
    runTask(again.record());
    EXPECT_EQ(m_store->bodies.last().value(u"audience_mode"_s).toString(), u"all"_s);
    EXPECT_FALSE(m_store->bodies.last().contains(u"audience_system_roles"_s));
}

// Which list matters under an unknown mode cannot be told, so each list that holds something goes
// back and empty ones are left out. Here that means u2 under audience_user_ids and no key for
// roles or departments.
TEST(CoreMemoryRequestTest, AKeptAudienceOfAnUnknownModeGoesBackWithEveryListItHeld)
{
    CreateCoreMemoryRequest request;
    request.keptAudience = CoreMemoryKeptAudience{u"selected_teams"_s, {}, {u"u2"_s}, {}};
    const QJsonObject body = bodyObjectOf(QString::fromUtf8(request.toJsonText()));
    EXPECT_EQ(body.value(u"audience_mode"_s).toString(), u"selected_teams"_s);
    EXPECT_EQ(body.value(u"audience_user_ids"_s).toArray(), QJsonArray{u"u2"_s});
    EXPECT_FALSE(body.contains(u"audience_system_roles"_s));
    EXPECT_FALSE(body.contains(u"audience_department_ids"_s));

    // A known mode sends its own list only, even an empty one.
    request.keptAudience = CoreMemoryKeptAudience{u"selected_roles"_s, {}, {u"u2"_s}, {}};
    const QJsonObject roles = bodyObjectOf(QString::fromUtf8(request.toJsonText()));
    EXPECT_EQ(roles.value(u"audience_system_roles"_s).toArray(), QJsonArray());
    EXPECT_FALSE(roles.contains(u"audience_user_ids"_s));
}

// A choice that needs names but has none is refused twice over: the state says it cannot record,
// and record() sends nothing when called regardless.
TEST_F(CreateCoreMemoryTest, AnAudienceWithNobodyInItIsRefusedAndSendsNothing)
{
    const struct {
        const char *name;
        CoreMemoryAudiencePick pick;
        CoreMemoryAudienceProblem problem;
    } cases[]{
        {"custom", CoreMemoryAudiencePick::custom, CoreMemoryAudienceProblem::noMember},
        {"department", CoreMemoryAudiencePick::department, CoreMemoryAudienceProblem::noDepartment},
    };
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CreateCoreMemoryNotifier &notifier = editor(u"empty%1"_s.arg(row++));
        notifier.updateDraft(kEditorBody, true, u"Lunch"_s);
        notifier.setAudience(c.pick);
        EXPECT_EQ(notifier.state().audienceProblem(), c.problem);
        EXPECT_FALSE(notifier.state().canRecord());
        // Called although canRecord() is false, to show that the check does not rest on a disabled
        // button.
        runTask(notifier.record());
        EXPECT_TRUE(m_store->bodies.isEmpty());
        EXPECT_FALSE(notifier.state().successClose);
    }
    // Leaving Custom forgets its members; coming back starts empty again.
    CreateCoreMemoryNotifier &notifier = editor(u"round"_s);
    notifier.setAudience(CoreMemoryAudiencePick::custom);
    notifier.setAudienceUserIds({u"u2"_s, u"u3"_s});
    // This switch clears the two members, so the later return to Custom has to ask for them again
    // and cannot quietly send to a forgotten list.
    notifier.setAudience(CoreMemoryAudiencePick::all);
    notifier.setAudience(CoreMemoryAudiencePick::custom);
    EXPECT_TRUE(notifier.state().audienceUserIds.isEmpty());
    notifier.setAudience(CoreMemoryAudiencePick::department);
    notifier.setAudienceUserIds({u"u2"_s});
    EXPECT_TRUE(notifier.state().audienceUserIds.isEmpty()) << "members only under Custom";
}

// The setter reports a problem and leaves the state as it was, so a bad choice does not cost the
// user the time set before. Clearing the time is accepted as a valid choice.
TEST_F(CreateCoreMemoryTest, AReleaseTimeInThePastIsRefusedAndTheOneSetStays)
{
    CreateCoreMemoryNotifier &notifier = editor();
    const Instant later = m_clock.now() + std::chrono::hours(2);
    EXPECT_EQ(notifier.setScheduledAt(later), CoreMemoryScheduleProblem::none);
    // One minute before the fixture's clock is already too late, and the release time two hours
    // ahead must still be in place afterwards.
    EXPECT_EQ(notifier.setScheduledAt(m_clock.now() - std::chrono::minutes(1)),
              CoreMemoryScheduleProblem::inThePast);
    EXPECT_EQ(notifier.state().scheduledAt, later);
    EXPECT_EQ(notifier.setScheduledAt(std::nullopt), CoreMemoryScheduleProblem::none);
    EXPECT_FALSE(notifier.state().scheduledAt);
}

// A change means a different value and not a call to a setter. Tags and departments count as sets:
// t2, t1 equals the stored t1, t2, while t1, t3 does not.
TEST_F(CreateCoreMemoryTest, AnEditedItemChangesOnlyWhenAValueReallyChanges)
{
    const struct {
        const char *name;
        std::function<void(CreateCoreMemoryNotifier &)> edit;
        bool changed;
    } cases[]{
        {"untouched", [](CreateCoreMemoryNotifier &) {}, false},
        {"tags reordered",
         [](CreateCoreMemoryNotifier &n) {
             n.setTagIds({u"t2"_s, u"t1"_s});
         },
         false},
        {"a tag replaced",
         [](CreateCoreMemoryNotifier &n) {
             n.setTagIds({u"t1"_s, u"t3"_s});
         },
         true},
        {"departments reordered",
         [](CreateCoreMemoryNotifier &n) {
             n.setAudienceDepartmentIds({u"d2"_s, u"d1"_s});
         },
         false},
        {"a department dropped",
         [](CreateCoreMemoryNotifier &n) { n.setAudienceDepartmentIds({u"d2"_s}); }, true},
        {"force read", [](CreateCoreMemoryNotifier &n) { n.toggleForceToRead(); }, true},
        {"title",
         [](CreateCoreMemoryNotifier &n) { n.updateDraft(n.state().content, true, u"Other"_s); },
         true},
        {"an attachment removed", [](CreateCoreMemoryNotifier &n) { n.removeAttachment(u"a1"_s); },
         true},
    };
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh draft that holds something for each edit to act on: tags t1 and
        // t2, departments d1 and d2, and attachment a1. The mode has to be selected_departments
        // for the department edits to apply.
        const CoreMemory stored = item(
            {{u"type"_s, u"announcement"_s},
             {u"status"_s, u"draft"_s},
             {u"audience_mode"_s, u"selected_departments"_s},
             {u"audience_meta"_s, QJsonObject{{u"department_ids"_s, QJsonArray{u"d1"_s, u"d2"_s}}}},
             {u"tags"_s,
              QJsonArray{QJsonObject{{u"id"_s, u"t1"_s}}, QJsonObject{{u"id"_s, u"t2"_s}}}},
             {u"attachments"_s,
              QJsonArray{QJsonObject{{u"id"_s, u"a1"_s},
                                     {u"type"_s, u"image"_s},
                                     {u"file_url"_s, u"https://files.test/a1.PNG"_s},
                                     {u"file_name"_s, u"Photo.PNG"_s}}}}});
        CreateCoreMemoryNotifier &notifier = editor(u"edit%1"_s.arg(row++));
        notifier.hydrateFromExisting(stored);
        // Without the baseline taken right after hydration, the untouched case would have nothing
        // to be compared with.
        notifier.lockBaseline();
        c.edit(notifier);
        EXPECT_EQ(notifier.state().hasChanges(), c.changed);
        EXPECT_EQ(notifier.state().canRecord(), c.changed);
        // Checked for the unchanged cases too, because sending moves the draft on even when its
        // content stays the same.
        EXPECT_TRUE(notifier.state().canSendNow()) << "sending a draft needs no change";
    }
}

// Sending now overrides a planned release. A time left in the request would contradict the
// immediate sending, so the key must be absent altogether.
TEST_F(CreateCoreMemoryTest, SendingADraftNowDropsItsReleaseTime)
{
    const CoreMemory stored =
        item({{u"status"_s, u"draft"_s}, {u"scheduled_at"_s, u"2026-02-01T09:00:00.000Z"_s}});
    CreateCoreMemoryNotifier &notifier = editor();
    notifier.hydrateFromExisting(stored);
    notifier.lockBaseline();
    // Makes sure the stored time was read at all; otherwise its absence from the request would
    // prove nothing.
    ASSERT_TRUE(notifier.state().scheduledAt);
    runTask(notifier.sendNow());
    ASSERT_TRUE(notifier.state().successClose);
    EXPECT_FALSE(m_store->bodies.last().contains(u"scheduled_at"_s));
    EXPECT_EQ(m_store->memory(stored.id)->value(u"status"_s).toString(), u"sent"_s);
}

// One failed file out of three blocks the record until it is retried, and a removed file must not
// be sent even though its upload had succeeded.
TEST_F(CreateCoreMemoryTest, AFailedUploadBlocksTheRecordUntilRetriedAndOnlyKeptFilesAreSent)
{
    CreateCoreMemoryNotifier &notifier = editor();
    notifier.updateDraft(kEditorBody, true, u"Lunch"_s);
    runTask(notifier.addAttachment(u"one.png"_s, writeFile(u"one.png"_s), 64, FileSource::Gallery));
    // Scripted after the first upload has finished, so the refusal meets the second file, and the
    // third goes through again.
    scriptUploadFailure(m_service, 422, QJsonObject{{u"message"_s, u"refused"_s}});
    // A picker that hands over the whole path still shows the file's own name.
    runTask(notifier.addAttachment(writeFile(u"two.png"_s), writeFile(u"two.png"_s), 64,
                                   FileSource::Gallery));
    runTask(
        notifier.addAttachment(u"notes.pdf"_s, writeFile(u"notes.pdf"_s), 64, FileSource::File));

    const CreateCoreMemoryState &failed = notifier.state();
    ASSERT_EQ(failed.attachments.size(), 3);
    EXPECT_EQ(failed.attachments[1].fileName, u"two.png"_s);
    EXPECT_EQ(failed.attachments[1].uploadStatus, UploadStatus::Failed);
    EXPECT_TRUE(failed.error) << "a failed upload says so";
    EXPECT_FALSE(failed.canRecord());
    // The two files from the gallery count as images and the PDF as a file, and the failed one is
    // still among them.
    EXPECT_EQ(failed.imageAttachments().size(), 2);
    EXPECT_EQ(failed.fileAttachments().size(), 1);

    // Cleared before the retry, so an error found afterwards could come only from the retry
    // itself.
    notifier.clearError();
    runTask(notifier.retryUpload(failed.attachments[1].id));
    ASSERT_EQ(notifier.state().attachments[1].uploadStatus, UploadStatus::Completed);
    EXPECT_FALSE(notifier.state().error);
    // Removes one.png, which leaves two.png and notes.pdf to be sent.
    notifier.removeAttachment(notifier.state().attachments[0].id);
    ASSERT_TRUE(notifier.state().canRecord());

    runTask(notifier.record());
    ASSERT_TRUE(notifier.state().successClose);
    QStringList sent;
    for (const QJsonValue &id : m_store->bodies.last().value(u"upload_ids"_s).toArray())
        sent.append(id.toString());
    // An attachment's local id is not the id the service gave its upload, so the expected list
    // goes through uploadedFileIds. It must match what was sent in order as well as in content.
    QStringList kept;
    for (const UploadedFile &file : notifier.state().attachments)
        kept.append(notifier.state().uploadedFileIds.value(file.id));
    EXPECT_EQ(sent, kept);
    // Rules out a match between two empty lists.
    EXPECT_EQ(sent.size(), 2);
}

// After a refused save the user must be able to try again without retyping. The state is therefore
// compared as a whole with the one before, and the second attempt then succeeds with no further
// input.
TEST_F(CreateCoreMemoryTest, AFailedSubmissionKeepsEverythingAndSaysWhy)
{
    // The scripted answer serves one request, so the second saveDraft() gets the fake's normal
    // answer.
    m_service.script("POST", u"/core-company-memories"_s,
                     FakeResponse::message(500, u"Server is busy"_s));
    CreateCoreMemoryNotifier &notifier = editor();
    notifier.updateDraft(kEditorBody, true, u"Lunch"_s);
    notifier.setAudience(CoreMemoryAudiencePick::custom);
    notifier.setAudienceUserIds({u"u2"_s});
    // A copy and not a reference, because it has to keep the values from before the save.
    const CreateCoreMemoryState before = notifier.state();
    runTask(notifier.saveDraft());
    const CreateCoreMemoryState &after = notifier.state();
    EXPECT_FALSE(after.successClose);
    EXPECT_FALSE(after.submitting);
    ASSERT_TRUE(after.error);
    // The error is the one difference allowed. With it removed from a copy, the equality covers
    // the text, the audience and the rest at once.
    CreateCoreMemoryState withoutError = after;
    withoutError.error.reset();
    EXPECT_EQ(withoutError, before);

    notifier.clearError();
    runTask(notifier.saveDraft());
    EXPECT_TRUE(notifier.state().successClose);
    // Compared with a JSON true, so a string or a number in its place would fail.
    EXPECT_EQ(m_store->bodies.last().value(u"save_as_draft"_s), QJsonValue(true));
}

} // namespace
} // namespace tavrin::test
