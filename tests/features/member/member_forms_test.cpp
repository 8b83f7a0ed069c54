/*
 * Drives the notifiers behind the invite form and the profile editor, and checks their state after
 * each step together with the requests they send. Invites are validated locally first, so a
 * refused form leaves an error key in the state and posts nothing. The editor compares staged
 * values with the seeded baseline to decide whether it can submit, and a photo is picked and
 * uploaded before its upload id goes out with the profile. A scripted photo port stands in for the
 * picker and the upload.
 */
#include "member_service_fixture.h"
#include "support/case_name.h"

#include "fake_service/wait_until.h"
#include "features/member/presentation/edit_member_profile_notifier.h"
#include "features/member/presentation/invite_member_notifier.h"
#include "features/member/presentation/member_photo_port.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeResponse;

class InviteForm : public test::MemberServiceFixture {
protected:
    // Looks the notifier up on each call. Successive calls have to reach the same state, because
    // tests add an address in one call and read it back in the next.
    InviteMemberNotifier &form() { return m_container->read(inviteMemberProvider.notifier()); }
};

TEST_F(InviteForm, AddressesAndTheirErrors)
{
    form().addEmail(u"a@example.io"_s);
    // The second add of the same address is refused: the list keeps one entry and the error says
    // why.
    form().addEmail(u"a@example.io"_s);
    EXPECT_EQ(form().state().emails, QStringList{u"a@example.io"_s});
    EXPECT_EQ(form().state().error, std::optional<QString>(u"email_already_invited"_s));
    form().setSelectedRoleId(u"r1"_s);
    EXPECT_FALSE(form().state().error) << "any change clears the error";
    form().removeEmail(u"a@example.io"_s);
    // The list is empty again after the removal, so the invite stops at validation and returns
    // false.
    EXPECT_FALSE(test::runTask(form().inviteMembers(std::nullopt, true)));
    EXPECT_EQ(form().state().error, std::optional<QString>(u"please_add_at_least_one_email"_s));
    form().addEmail(u"x@example.io"_s);
    // An address is present now, so the missing conversation is the one thing left to refuse.
    EXPECT_FALSE(test::runTask(form().inviteExternalMembers(QString())));
    EXPECT_EQ(form().state().error,
              std::optional<QString>(u"conversation_is_required_for_external_invite"_s));
    // Both refusals happened before anything was sent.
    EXPECT_EQ(requestCount("POST", u"/company/invite"_s), 0);
}

TEST_F(InviteForm, WithoutACompanyNothingIsAskedOrSent)
{
    // The company comes from the session, so clearing it takes the company away while the form
    // itself stays usable.
    test::runTask(m_container->read(sessionProvider.notifier()).clearSession());
    EXPECT_FALSE(test::runTask(form().checkInvite(u"a@example.io"_s, std::nullopt)));
    EXPECT_EQ(form().state().error, std::optional<QString>(u"company_information_not_available"_s));
    // With an address in the list, the failure below can be put down to the missing company and
    // not to an empty form.
    form().addEmail(u"a@example.io"_s);
    EXPECT_FALSE(test::runTask(form().inviteMembers(std::nullopt, true)));
    EXPECT_EQ(form().state().error, std::optional<QString>(u"company_information_not_available"_s));
    EXPECT_EQ(requestCount("POST", u"/company/check-invite"_s), 0);
    EXPECT_EQ(requestCount("POST", u"/company/invite"_s), 0);
}

TEST_F(InviteForm, SuccessMessagesAndPerMemberInvites)
{
    // 201 with an empty object is enough for success; the form then empties its address list.
    m_service.script("POST", u"/company/invite"_s, FakeResponse::json(QJsonObject{}, 201));
    form().addEmail(u"a@example.io"_s);
    EXPECT_TRUE(test::runTask(form().inviteMembers(std::nullopt, true)));
    EXPECT_EQ(form().state().successMessage,
              std::optional<QString>(u"invitations_sent_successfully"_s));
    EXPECT_TRUE(form().state().emails.isEmpty());

    // A single invite takes its address as an argument instead of from the list and posts to the
    // conversation path. "Observer" must go out in lower case as chat_role.
    EXPECT_TRUE(
        test::runTask(form().inviteMember(u"Observer"_s, u"room"_s, u"b@example.io"_s, u"r9"_s)));
    const QJsonObject body = m_service.lastRequest("POST", u"/conversation/invite"_s)->json();
    // Compares the complete body, so an extra or missing key fails too.
    EXPECT_EQ(body, (QJsonObject{{u"emails"_s, QJsonArray{u"b@example.io"_s}},
                                 {u"slug"_s, u"room"_s},
                                 {u"role_id"_s, u"r9"_s},
                                 {u"chat_role"_s, u"observer"_s}}));
    // The address is checked here as well, although it does not come from the list.
    EXPECT_FALSE(test::runTask(form().inviteExternalMember(u"room"_s, QString())));
    EXPECT_EQ(form().state().error, std::optional<QString>(u"please_add_at_least_one_email"_s));
}

TEST(InviteEmailPattern, WholeTextMustMatch)
{
    EXPECT_TRUE(isValidInviteEmail(u"a.b+c@example.io"_s));
    EXPECT_TRUE(isValidInviteEmail(u"a@b.co"_s));
    EXPECT_FALSE(isValidInviteEmail(u"a@example"_s));
    // One letter after the last dot is too short, while the two letters of "co" above are
    // accepted.
    EXPECT_FALSE(isValidInviteEmail(u"a@example.c"_s));
    EXPECT_FALSE(isValidInviteEmail(u"a@example.io\n"_s)) << "no match before a final newline";
    EXPECT_FALSE(isValidInviteEmail(u" a@example.io"_s));
}

// A photo port whose pick and upload answer as the test says.
class ScriptedPhotoPort final : public MemberPhotoPort {
public:
    bool canUpload() const override { return true; }
    QCoro::Task<Result<std::optional<QString>>> pickPhoto(QWidget *) override
    {
        // A copy: the answer of a member would be moved from.
        Result<std::optional<QString>> answer = picked;
        co_return answer;
    }
    QCoro::Task<Result<QString>> uploadPhoto(QString path, QString target) override
    {
        // Noted before the answer is given, so failed uploads are listed too. Path and target
        // share one string, which lets a test compare both at once.
        uploads.append(path + u"|"_s + target);
        Result<QString> answer = uploaded;
        co_return answer;
    }

    // Success without a path means that the user cancelled, which is not a failure.
    Result<std::optional<QString>> picked = Result<std::optional<QString>>::success(std::nullopt);
    Result<QString> uploaded = Result<QString>::success(u"up-1"_s);
    QStringList uploads;
};

class ProfileEditor : public test::MemberServiceFixture {
protected:
    // Test and notifier share one port object, so a new value in picked or uploaded takes effect
    // at the next call.
    std::vector<Override> extraOverrides() override
    {
        return {memberPhotoPortProvider.overrideWith(
            [this](Ref &) -> std::shared_ptr<MemberPhotoPort> { return m_photos; })};
    }

    // Subscribes on first use and keeps that subscription for the rest of the test, so the edits
    // staged between calls do not lose their listener. The flag stops later calls from subscribing
    // again.
    EditMemberProfileNotifier &editor()
    {
        if (!m_watching) {
            m_watch = m_container->listen(editMemberProfileProvider,
                                          [](const EditMemberProfileState &) {});
            m_watching = true;
        }
        return m_container->read(editMemberProfileProvider.notifier());
    }

    // Creates a real file because the notifier reports an error for a path with nothing behind it.
    // The content does not have to be an image.
    QString pickedFile()
    {
        const QString path = m_dir.filePath(u"photo.png"_s);
        // Closed and flushed at the end of this function, before the path is used.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        return path;
    }

    std::shared_ptr<ScriptedPhotoPort> m_photos = std::make_shared<ScriptedPhotoPort>();
    QTemporaryDir m_dir;
    Subscription m_watch;
    bool m_watching = false;
};

TEST_F(ProfileEditor, PhotoPickUploadAndItsFailures)
{
    // Creates m1, the member whose profile is posted at the end.
    seedMembers(1);
    editor().seed(u"Member 1"_s, std::nullopt);
    test::runTask(editor().pickAndUploadPhoto(u"Failed to select image"_s, u"m1"_s, nullptr));
    // The whole state is compared, so a preview or busy flag left over from the cancelled pick
    // would show.
    EditMemberProfileState seeded;
    seeded.baselineName = u"Member 1"_s;
    seeded.name = u"Member 1"_s;
    EXPECT_EQ(editor().state(), seeded) << "a cancelled pick changes nothing";

    // This file is never written. The error is then the text handed in by the caller.
    m_photos->picked = Result<std::optional<QString>>::success(m_dir.filePath(u"gone.png"_s));
    test::runTask(editor().pickAndUploadPhoto(u"Failed to select image"_s, u"m1"_s, nullptr));
    EXPECT_EQ(editor().state().error, std::optional<QString>(u"Failed to select image"_s));

    const QString path = pickedFile();
    m_photos->picked = Result<std::optional<QString>>::success(path);
    // An upload failure brings its own text, which wins over the caller's.
    m_photos->uploaded = Failure{u"Upload failed"_s};
    test::runTask(editor().pickAndUploadPhoto(u"Failed to select image"_s, u"m1"_s, nullptr));
    EXPECT_EQ(editor().state().error, std::optional<QString>(u"Upload failed"_s));
    EXPECT_FALSE(editor().state().previewPath) << "the saved photo shows again";

    m_photos->uploaded = Result<QString>::success(u"up-7"_s);
    test::runTask(editor().pickAndUploadPhoto(u"Failed to select image"_s, u"m1"_s, nullptr));
    EXPECT_EQ(m_photos->uploads.last(), path + u"|m1"_s);
    EXPECT_EQ(editor().state().pendingUploadId, std::optional<QString>(u"up-7"_s));
    EXPECT_TRUE(editor().state().canSubmit());

    // Only the photo changed: the trimmed name goes with it.
    EXPECT_TRUE(test::runTask(editor().submit(u"m1"_s)));
    EXPECT_EQ(m_service.lastRequest("POST", u"/company/member-list/m1/profile"_s)->json(),
              (QJsonObject{{u"name"_s, u"Member 1"_s}, {u"upload_id"_s, u"up-7"_s}}));
    // A successful submit makes the sent values the new baseline, so nothing counts as changed.
    EXPECT_FALSE(editor().state().hasChanges());
}

struct ProfileChangeCase {
    const char *name;
    QString staged;
    std::optional<QString> role; ///< "same": the member's own
    // False when nothing differs from the baseline, and also when the trimmed name is empty.
    bool canSubmit;
};

class ProfileChanges
    : public ProfileEditor
    , public ::testing::WithParamInterface<ProfileChangeCase> {};

TEST_P(ProfileChanges, WhatCountsAsAChange)
{
    editor().seed(u"Mya"_s, u"r-staff"_s);
    editor().stageName(GetParam().staged);
    // No role means that selectRole is not called at all, which differs from choosing the same
    // role again.
    if (GetParam().role)
        editor().selectRole(*GetParam().role);
    EXPECT_EQ(editor().state().canSubmit(), GetParam().canSubmit);
}

// Names are compared after trimming: "  Mya " equals the seeded "Mya" and is no change. A name of
// one space trims to nothing and blocks the submit even though the role did change.
INSTANTIATE_TEST_SUITE_P(
    Changes, ProfileChanges,
    ::testing::Values(ProfileChangeCase{"nothing", u"Mya"_s, std::nullopt, false},
                      ProfileChangeCase{"spaces_only", u"  Mya "_s, std::nullopt, false},
                      ProfileChangeCase{"same_role", u"Mya"_s, u"r-staff"_s, false},
                      ProfileChangeCase{"new_name", u"Mya Thu"_s, std::nullopt, true},
                      ProfileChangeCase{"new_role", u"Mya"_s, u"r-manager"_s, true},
                      ProfileChangeCase{"role_with_empty_name", u" "_s, u"r-manager"_s, false}),
    test::CaseName{});

} // namespace
} // namespace tavrin
