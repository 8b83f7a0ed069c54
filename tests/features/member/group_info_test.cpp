/*
 * Drives the group info, rename and confidentiality sheets inside a test window and checks what
 * they show, store and send. GroupSheets puts two in-memory repositories into the provider
 * container, so a click or notifier call ends in a fake, and the outcome is read back from the
 * widgets, the provider state and the calls the fake recorded. Tests script a fake's answer before
 * the action that uses it. Interface work is settled by pump(), while an upload finishes only when
 * a test moves the shared clock forward. The parameterised fixtures at either end repeat one
 * scenario per role and per theme and language, the latter saving screenshots.
 */
#include "conversation_sheet_fixture.h"

#include "app/member_role_wiring.h"
#include "core/socket/routing/chat_list_signals.h"
#include "fake_service/wait_until.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/group_info_notifier.h"
#include "features/member/presentation/confidentiality_activation_side_sheet.h"
#include "features/member/presentation/group_info_side_sheet.h"
#include "features/uploads/domain/file_upload_repository.h"
#include "features/uploads/domain/upload_providers.h"
#include "features/uploads/domain/uploaded_file.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_switch.h"
#include "shared/controls/tab_controller.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

/// The conversation requests a group sheet makes: renames and the
/// confidential switch answer what the test scripts; the rest is unused.
class ScriptedConversations final : public ConversationRepository {
public:
    // A scripted failure is not used up by a call: it answers each rename until the test resets
    // it, which is how one test goes from a refused name to an accepted one.
    std::optional<QString> renameFailure;
    std::optional<QString> confidentialFailure;
    // Names in the order they were sent, refused attempts included, so a failed try followed by a
    // good one leaves two entries.
    QStringList renames;
    // Counts attempts, not successes, so a refused activation adds one as well.
    int confidentialCalls = 0;

    // Separate from renameFailure because linking a photo goes through the same updateConversation
    // call as a rename.
    std::optional<QString> linkFailure;
    QStringList linkedUploads;

    // Serves two requests, told apart by the upload id: with one it is a photo link and the name
    // is ignored, without one it is a rename. Either way the call is recorded before the scripted
    // failure is looked at.
    QCoro::Task<Result<Conversation>> updateConversation(QString, std::optional<QString> name,
                                                         std::optional<QString> uploadId) override
    {
        if (uploadId) {
            linkedUploads.append(*uploadId);
            if (linkFailure)
                co_return Failure{*linkFailure};
            // Only the photo is filled in, with an address built from the upload id, so a test can
            // tell that the photo shown came from this answer: id up-7 gives a file called
            // up-7.png.
            Conversation linked;
            linked.photo = u"https://content.test/groups/"_s + *uploadId + u".png"_s;
            co_return Result<Conversation>::success(linked);
        }
        // A call with neither a name nor an upload id is recorded as an empty name rather than
        // dropped, so it would still show up in a comparison of the whole list.
        renames.append(name.value_or(QString()));
        if (renameFailure)
            co_return Failure{*renameFailure};
        // Echoes the requested name unchanged, without trimming, and leaves the other fields at
        // their defaults.
        Conversation renamed;
        renamed.name = name.value_or(QString());
        co_return Result<Conversation>::success(renamed);
    }
    QCoro::Task<VoidResult> setConfidential(QString) override
    {
        ++confidentialCalls;
        if (confidentialFailure)
            co_return Failure{*confidentialFailure};
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> acceptInvitation(QString) override { co_return unused(); }
    QCoro::Task<VoidResult> declineInvitation(QString) override { co_return unused(); }
    QCoro::Task<Result<Conversation>> archiveConversation(QString) override { co_return unused(); }
    QCoro::Task<Result<Conversation>> unarchiveConversation(QString) override
    {
        co_return unused();
    }
    QCoro::Task<Result<QByteArray>> createConversation(ListScope, bool, QString,
                                                       std::optional<QStringList>,
                                                       ConversationType) override
    {
        co_return unused();
    }
    QCoro::Task<Result<QList<ConversationModel>>> getConversations(ListScope, int, int,
                                                                   std::optional<QString>) override
    {
        co_return unused();
    }
    QCoro::Task<Result<PaginatedConversations>> getArchivedConversations(int, int) override
    {
        co_return unused();
    }
    QCoro::Task<Result<QList<ForwardTarget>>> getForwardTargets() override { co_return unused(); }
    QCoro::Task<Result<ConversationCheckResult>> checkConversations(ListScope, QString) override
    {
        co_return unused();
    }
    QCoro::Task<Result<bool>> sendConversationCheck(ListScope, std::optional<QString>,
                                                    QString) override
    {
        co_return unused();
    }
    QCoro::Task<Result<ConversationSyncResult>>
    syncConversations(ListScope, int, std::optional<QString>, std::optional<QString>) override
    {
        co_return unused();
    }
    QCoro::Task<VoidResult> sendTyping(bool, QString, QString) override { co_return unused(); }
    // The cache calls behave like a cache that stays empty: reads give no rows and no cursor, and
    // writes and deletes are dropped, so nothing stored here can be read back later.
    QCoro::Task<QList<ConversationModel>> getCachedConversations(QString, int, QString) override
    {
        co_return {};
    }
    QCoro::Task<> cacheConversations(QString, QList<ConversationModel>, QString) override
    {
        co_return;
    }
    QCoro::Task<> reconcileCachedConversations(QString, QList<ConversationModel>, bool,
                                               QString) override
    {
        co_return;
    }
    QCoro::Task<std::optional<ConversationCursor>> getCachedConversationCursor(QString,
                                                                               QString) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<> persistConversationSyncCursor(QString, ConversationCursor, QString) override
    {
        co_return;
    }
    QCoro::Task<> clearConversationSyncCursor(QString, QString) override { co_return; }
    QCoro::Task<> deleteCachedConversationById(QString, QString, QString) override { co_return; }
    QCoro::Task<> deleteCachedConversationBySlug(QString, QString, QString) override { co_return; }
    QCoro::Task<> deleteCachedConversationsBatch(QString, QStringList, QString,
                                                 QStringList) override
    {
        co_return;
    }
    QCoro::Task<> deleteCachedConversationsForList(QString, QString) override { co_return; }
    QCoro::Task<> markCachedConversationInCollection(QString, QString, QString) override
    {
        co_return;
    }
    QCoro::Task<> moveCachedConversationToCollection(QString, QString, QString) override
    {
        co_return;
    }
    QCoro::Task<> markConversationRead(QString, QString, QString) override { co_return; }

private:
    // One Failure converts to both VoidResult and the Result types above, so the unscripted
    // requests share it. A sheet that starts to depend on one of them gets this message instead of
    // a plausible empty success.
    static Failure unused() { return Failure{u"not used here"_s}; }
};

/// The upload server: each upload waits one second on the test's clock, then
/// answers what the test scripted.
class ClockedUploads final : public FileUploadRepository {
public:
    // The clock is kept by reference and must outlive this object. GroupSheets passes the one
    // inherited from its base class, which is constructed before the fixture's own members and
    // destroyed after them.
    explicit ClockedUploads(Clock &clock)
        : m_clock(clock)
    {
    }
    // Starts as a failure so that a test which forgets to script an answer sees that message
    // rather than an empty file.
    Result<UploadedFile> answer = Failure{u"not scripted"_s};
    // Counts the uploads that reached the repository; one refused earlier by the notifier does not
    // appear here.
    int started = 0;
    // The payload and type describe the latest upload only, as each call overwrites them.
    std::optional<QJsonObject> payload;
    std::optional<FileUploadType> type;

    // Accepts any path without opening it, so the fake itself needs no file on disk.
    QCoro::Task<Result<bool>> validateFile(QString) override { co_return Success{true}; }
    QCoro::Task<Result<QJsonObject>> getFileMetadata(QString) override
    {
        co_return Success{QJsonObject()};
    }
    // Records the call first, then suspends on the clock, so a test can inspect the request while
    // the upload is still pending. pump() advances the clock by zero and therefore never completes
    // it; that takes a full second of advance().
    QCoro::Task<Result<UploadedFile>> uploadFile(QString, QString, UploadProgressCallback,
                                                 std::optional<QJsonObject> sentPayload,
                                                 std::optional<FileUploadType> sentType) override
    {
        ++started;
        payload = sentPayload;
        type = sentType;
        Clock &clock = m_clock;
        // The answer is copied before the wait, so it must be scripted before the upload starts.
        // Changing it while the upload is pending affects only the next one.
        Result<UploadedFile> scripted = answer;
        auto waiting = clock.delay(std::chrono::seconds(1));
        co_await std::move(waiting);
        co_return scripted;
    }

private:
    Clock &m_clock;
};

// Adds the fakes and the ways to open the sheets to the conversation window. Google Test calls
// SetUp after construction, so the member initialisers below have already created both fakes by
// then.
class GroupSheets : public test::ConversationSheets {
protected:
    // Extends the base fixture's overrides instead of replacing them, so the roster set up there
    // stays in place.
    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = ConversationSheets::extraOverrides();
        for (Override &each : memberRoleWiringOverrides())
            overrides.push_back(std::move(each));
        // The container shares ownership of the same object the fixture holds, so answers scripted
        // in a test body reach the sheets and the recorded calls can be read directly.
        overrides.push_back(conversationRepositoryProvider.overrideWithValue(
            std::shared_ptr<ConversationRepository>(m_conversations)));
        // Captures the fixture and reads the flag when the provider is evaluated, not when the
        // override is built. That lets a test body set m_captureBlocked after SetUp, provided it
        // does so before opening the sheet.
        overrides.push_back(
            screenCaptureBlockedProvider.overrideWith([this](Ref &) { return m_captureBlocked; }));
        overrides.push_back(fileUploadRepositoryProvider.overrideWithValue(
            std::shared_ptr<FileUploadRepository>(m_uploads)));
        return overrides;
    }

    // A label that is absent or hidden gives an empty string, the same as a visible label without
    // text. A check that some text is not contained therefore needs a companion check that expects
    // text.
    QString shownText(const QString &name) const
    {
        auto *label = shown<QLabel>(name);
        return label ? label->text() : QString();
    }

    // Starts the sheet and waits for it to appear, without awaiting the task it returns. Gives
    // nullptr if the sheet does not show up before the wait ends, so callers that use the pointer
    // check it first.
    GroupInfoSideSheet *openGroup(bool base = false)
    {
        GroupInfoOptions options;
        options.slug = kRosterSlug;
        options.conversationId = u"c-100"_s;
        options.name = u"Design"_s;
        options.avatarLetter = u"D"_s;
        options.isBaseConversation = base;
        m_tasks.push_back(showGroupInfoSideSheet(*m_container, m_window.get(), options));
        return waitShown<GroupInfoSideSheet>(u"groupInfoSideSheet"_s);
    }

    // Returns void because ASSERT_NE needs it. A failed assertion leaves only this helper, so the
    // calling test carries on with the failure recorded.
    void openConfidentiality()
    {
        m_tasks.push_back(
            showConfidentialityActivationSideSheet(*m_container, m_window.get(), kRosterSlug));
        ASSERT_NE(waitShown(u"confidentialitySheet"_s), nullptr);
    }

    // Rewrites the role in the first roster row, which stands for the signed-in member, and so
    // needs a roster that is not empty. Called before the sheet opens, so that the sheet loads the
    // new role.
    void setOwnRole(const QString &role)
    {
        m_rosters->patch(
            kRosterSlug,
            m_rosters->rowsOf(kRosterSlug).first().value(u"participant_id"_s).toString(),
            {{u"conversation_role"_s, role}});
    }

    std::shared_ptr<ScriptedConversations> m_conversations =
        std::make_shared<ScriptedConversations>();
    std::shared_ptr<ClockedUploads> m_uploads = std::make_shared<ClockedUploads>(m_clock);
    bool m_captureBlocked = false;
    // Keeps the tasks of the opened sheets for the life of the fixture, as the tests look at the
    // widgets and do not await them. A test that opens several sheets adds one entry for each.
    std::vector<QCoro::Task<>> m_tasks;
};

// One role and the controls it should see. The camera and the lock share a flag because they are
// expected to appear together, whereas rename has its own: an owner of the base conversation has
// the first two but not the third.
struct GroupControlsCase {
    const char *name;
    const char *role;
    bool base;
    bool rename;
    bool cameraAndLock;
    int tabs;
};

class GroupControls
    : public GroupSheets
    , public ::testing::WithParamInterface<GroupControlsCase> {};

// Compares the visible controls with the row for the role. The checks for missing controls mean
// something only once the roster has loaded, since a sheet that does not know the role yet could
// lack them too; hence the waits before them.
TEST_P(GroupControls, FollowTheRoleAndTheBaseConversation)
{
    setOwnRole(QString::fromLatin1(GetParam().role));
    GroupInfoSideSheet *sheet = openGroup(GetParam().base);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->tabs()->length(), GetParam().tabs);
    ASSERT_NE(waitShown(u"memberRow_m1"_s), nullptr);
    test::waitUntil([&] {
        pump();
        return m_container
            ->read(conversationMembersProvider({std::nullopt, kRosterSlug, MemberStatus::active}))
            .hasValue();
    });
    // One more round after the provider has its value, so the widgets can react to it before they
    // are counted.
    pump();
    EXPECT_EQ(shown(u"groupInfoRename"_s) != nullptr, GetParam().rename);
    EXPECT_EQ(shown(u"groupInfoCamera"_s) != nullptr, GetParam().cameraAndLock);
    EXPECT_EQ(shown(u"groupInfoLock"_s) != nullptr, GetParam().cameraAndLock);
    EXPECT_EQ(shownText(u"groupInfoName"_s), u"Design"_s);
}

// The upper-case ADMIN row pins that roles match regardless of case. The last row differs from the
// plain owner only in the base flag, which removes the rename control and takes the tabs from 4 to
// 3. Row names become test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Roles, GroupControls,
    ::testing::Values(GroupControlsCase{"admin_any_case", "ADMIN", false, true, true, 4},
                      GroupControlsCase{"owner", "owner", false, true, true, 4},
                      GroupControlsCase{"observer", "observer", false, false, false, 4},
                      GroupControlsCase{"participant", "participant", false, false, false, 4},
                      GroupControlsCase{"base_owner_no_rename", "owner", true, false, true, 3}),
    [](const auto &row) { return std::string(row.param.name); });

// Follows one rename through a refusal and a retry. Each selectAll makes the next typed text
// replace the field, so the three rejected inputs are the original name, three spaces, and the
// original name with a space on either side.
TEST_F(GroupSheets, RenameEnablesOnlyForAChangedNameAndShowsItAfterwards)
{
    openGroup();
    click(waitShown(u"groupInfoRename"_s));
    auto *rename = waitShown<RenameGroupSideSheet>(u"renameGroupSheet"_s);
    ASSERT_NE(rename, nullptr);
    QLineEdit *edit = rename->nameField()->lineEdit();
    EXPECT_FALSE(rename->updateButton()->isEnabled()) << "the same name";
    edit->selectAll();
    QTest::keyClicks(edit, u"   "_s);
    EXPECT_FALSE(rename->updateButton()->isEnabled()) << "blank";
    edit->selectAll();
    QTest::keyClicks(edit, u" Design "_s);
    EXPECT_FALSE(rename->updateButton()->isEnabled()) << "the same name once trimmed";

    m_conversations->renameFailure = u"The name has already been taken."_s;
    edit->selectAll();
    QTest::keyClicks(edit, u"Design Team"_s);
    ASSERT_TRUE(rename->updateButton()->isEnabled());
    click(rename->updateButton());
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !m_container->read(groupInfoProvider(kRosterSlug)).isUpdatingName;
    }));
    EXPECT_EQ(m_container->read(groupInfoProvider(kRosterSlug)).nameError,
              std::optional(u"The name has already been taken."_s));
    EXPECT_EQ(edit->text(), u"Design Team"_s) << "the typed name stays";

    // The sheet is still open with the typed name, so clicking again without retyping sends the
    // same text.
    m_conversations->renameFailure.reset();
    click(rename->updateButton());
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return shown(u"renameGroupSheet"_s) == nullptr;
    }));
    // Two identical entries, the refused attempt and the accepted one, while the refresh signal
    // below has moved only once: a refused rename does not ask the chat list to reload.
    EXPECT_EQ(m_conversations->renames, (QStringList{u"Design Team"_s, u"Design Team"_s}));
    EXPECT_EQ(shownText(u"groupInfoName"_s), u"Design Team"_s);
    EXPECT_EQ(m_container->read(conversationListSilentRefreshSignalProvider), quint64(1));
}

// Works on the notifier directly, without a sheet. A QCoro task starts running when it is called,
// so the first upload is already waiting on the clock when the second is requested.
TEST_F(GroupSheets, OnePhotoUploadAtATimeLinkedToTheConversation)
{
    GroupInfoNotifier &group = m_container->read(groupInfoProvider(kRosterSlug).notifier());
    group.initialize(u"Design"_s, std::nullopt);
    UploadedFile stored;
    stored.id = u"up-7"_s;
    m_uploads->answer = Success{stored};
    auto first = group.uploadPhoto(u"/tmp/group.png"_s, u"c-100"_s);
    auto second = group.uploadPhoto(u"/tmp/group.png"_s, u"c-100"_s);
    // The refused task is run before the clock moves, which shows that the refusal does not wait
    // for the first upload to end.
    const Result<UploadedFile> refused = test::runTask(std::move(second));
    EXPECT_EQ(refused.failure()->message, u"upload already in progress"_s);
    // Matches the fake's one-second delay exactly; without it the first upload would stay pending.
    m_clock.advance(1s);
    const Result<UploadedFile> done = test::runTask(std::move(first));
    ASSERT_TRUE(done.data());
    // A count of one proves that the refused request never reached the repository.
    EXPECT_EQ(m_uploads->started, 1);
    EXPECT_EQ(m_uploads->type, std::optional(FileUploadType::conversationProfile));
    EXPECT_EQ(m_uploads->payload, std::optional(QJsonObject{{u"conversation_id"_s, u"c-100"_s}}));
    EXPECT_EQ(m_conversations->linkedUploads, QStringList{u"up-7"_s});
    EXPECT_EQ(group.state().currentPhotoUrl,
              std::optional(u"https://content.test/groups/up-7.png"_s));
    EXPECT_TRUE(group.state().lastPhotoUploadSuccess);
    EXPECT_EQ(m_container->read(conversationListSilentRefreshSignalProvider), quint64(1));
}

// The upload itself succeeds and only the link to the conversation is refused, so the failure
// comes from the second of two steps. The old photo must survive, the busy flag must clear, and
// the refresh signal must stay at 0.
TEST_F(GroupSheets, AFailedLinkKeepsThePhotoAndTheLists)
{
    GroupInfoNotifier &group = m_container->read(groupInfoProvider(kRosterSlug).notifier());
    group.initialize(u"Design"_s, u"https://content.test/old.png"_s);
    UploadedFile stored;
    stored.id = u"up-8"_s;
    m_uploads->answer = Success{stored};
    m_conversations->linkFailure = u"The upload id is invalid."_s;
    auto running = group.uploadPhoto(u"/tmp/group.png"_s, u"c-100"_s);
    m_clock.advance(1s);
    const Result<UploadedFile> failed = test::runTask(std::move(running));
    EXPECT_EQ(failed.failure()->message, u"The upload id is invalid."_s);
    EXPECT_EQ(group.state().photoError, std::optional(u"The upload id is invalid."_s));
    EXPECT_FALSE(group.state().isUploadingPhoto);
    EXPECT_EQ(group.state().currentPhotoUrl, std::optional(u"https://content.test/old.png"_s));
    EXPECT_EQ(m_container->read(conversationListSilentRefreshSignalProvider), quint64(0));
}

// Walks the pages forward, back and by skipping, then tries the switch three times: dismissed,
// refused and accepted. Only the last two reach the repository, so the call count goes 0, 1, 2.
TEST_F(GroupSheets, ConfidentialityPagesAndOneActivation)
{
    openConfidentiality();
    EXPECT_NE(shown(u"confidentialitySkip"_s), nullptr);
    EXPECT_EQ(shown(u"confidentialityBack"_s), nullptr);
    // Where the capture block does not exist, page 1 names the watermark.
    EXPECT_EQ(shownText(u"confidentialityTitle"_s), u"Every screen will carry the viewer's name"_s);
    EXPECT_FALSE(shownText(u"confidentialityBody"_s).contains(u"turned off"_s));
    click(shown(u"confidentialityNext"_s));
    // This absence check would also pass on an empty text; the check after it shows that the
    // second page's body is really there.
    EXPECT_FALSE(
        shownText(u"confidentialityBody"_s).contains(u"Encryption"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(shownText(u"confidentialityBody"_s).contains(u"cannot be downloaded"_s));
    click(shown(u"confidentialityBack"_s));
    // Skip jumps from the first page straight to the confirmation, which is the last page and so
    // has no next button.
    click(shown(u"confidentialitySkip"_s));
    EXPECT_EQ(shownText(u"confidentialityTitle"_s), u"Confirm Secret Chat Mode"_s);
    EXPECT_EQ(shown(u"confidentialityNext"_s), nullptr);

    // Dismissing the confirmation by its cross does nothing.
    click(waitShown(u"confidentialitySwitch"_s));
    ASSERT_NE(waitShown(u"confirmDialog"_s), nullptr);
    EXPECT_EQ(shown(u"cancelButton"_s), nullptr) << "no cancel button";
    click(shown(u"closeButton"_s));
    pump();
    EXPECT_EQ(m_conversations->confidentialCalls, 0);

    // The switch only opens the dialog; the request goes out when the dialog is confirmed. A
    // refusal ends the activating state, keeps the error and leaves the switch in place for
    // another try.
    m_conversations->confidentialFailure = u"Not allowed"_s;
    click(waitShown(u"confidentialitySwitch"_s));
    click(waitShown(u"confirmButton"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !m_container->read(confidentialityActivationProvider(kRosterSlug)).activating;
    }));
    EXPECT_EQ(m_container->read(confidentialityActivationProvider(kRosterSlug)).error,
              std::optional(u"Not allowed"_s));
    EXPECT_NE(waitShown(u"confidentialitySwitch"_s), nullptr) << "offered again";

    m_conversations->confidentialFailure.reset();
    click(waitShown(u"confidentialitySwitch"_s));
    click(waitShown(u"confirmButton"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return shownText(u"confidentialityTitle"_s) == u"Secret Chat Mode is confirmed"_s;
    }));
    // Once confirmed, the activation row is gone and the provider reports the conversation as
    // confidential, so the switch cannot be offered a second time.
    EXPECT_EQ(shown(u"confidentialityActivateRow"_s), nullptr);
    EXPECT_EQ(m_conversations->confidentialCalls, 2);
    EXPECT_TRUE(m_container->read(memberConversationConfidentialProvider(kRosterSlug)));
}

TEST_F(GroupSheets, WhereCaptureIsBlockedPageOneSaysSo)
{
    // Must come before the sheet opens, as that is when the first page's text is chosen.
    m_captureBlocked = true;
    openConfidentiality();
    EXPECT_EQ(shownText(u"confidentialityTitle"_s),
              u"Screenshots will be permanently restricted"_s);
}

// One appearance to render; its name ends both the test name and the image file names.
struct GroupLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class GroupRenders
    : public GroupSheets
    , public ::testing::WithParamInterface<GroupLook> {
protected:
    // Settles pending work, then writes the whole window to a PNG named after the screen and the
    // look, for example group_info_dark_en.png. EXPECT rather than ASSERT lets the remaining
    // screens be saved after one fails.
    void save(const QString &screen)
    {
        pump();
        const QString path = test::renderOutputDir(u"members"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
};

// Compares no images: it passes when the awaited widgets appear and the files can be written.
// Theme and language are set before the first sheet opens; TearDown restores the light theme, and
// each test builds its own language scope.
TEST_P(GroupRenders, GroupInfoAndConfidentiality)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    openGroup();
    ASSERT_NE(waitShown(u"groupInfoLock"_s), nullptr);
    save(u"group_info"_s);
    // Closes the group sheet so that the confidentiality pages are captured without it.
    m_window->popUntilFirst();
    pump();
    openConfidentiality();
    for (int page = 0; page < 4; ++page) {
        // Sets the step directly instead of clicking through, so each page is reached regardless
        // of its buttons. Steps count from 0 and file names from 1, so step 3 is saved as page4.
        m_container->read(confidentialityIntroStepProvider(kRosterSlug).notifier()).setState(page);
        save(u"confidentiality_page"_s + QString::number(page + 1));
    }
    // Marks the conversation confidential in the provider state alone, which shows the confirmed
    // look without a dialog or a request.
    m_container->read(memberConfidentialSlugsProvider.notifier()).setState({kRosterSlug});
    save(u"confidentiality_confirmed"_s);
    // The earlier sheet has to be gone before group info is opened again in its confidential form,
    // where the pill is expected.
    m_window->popUntilFirst();
    pump();
    openGroup();
    ASSERT_NE(waitShown(u"secretPill"_s), nullptr);
    save(u"group_info_secret"_s);
}

// Two themes times two languages, so a layout problem can be traced to one or the other.
INSTANTIATE_TEST_SUITE_P(Looks, GroupRenders,
                         ::testing::Values(GroupLook{"light_en", ThemeMode::Light, "en"},
                                           GroupLook{"dark_en", ThemeMode::Dark, "en"},
                                           GroupLook{"light_my", ThemeMode::Light, "my"},
                                           GroupLook{"dark_my", ThemeMode::Dark, "my"}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace tavrin
