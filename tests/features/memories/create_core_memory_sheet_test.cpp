// The memory and announcement editor sheet over a root navigator and the fake
// service: typed by keyboard, recorded by mouse, its local draft across
// closing and users, its document's title and body, and its looks.

#include "features/memories/presentation/core_memory_department_dropdown.h"
#include "features/memories/presentation/core_memory_viewer.h"
#include "features/memories/presentation/create_core_memory_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/navigation/navigator.h"
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/theme/theme_controller.h"

#include "core_memory_editor_fixture.h"
#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "support/render_output.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// A body in its stored form, where a mention is plain text holding the token "@[Moe](9)". The
// document test turns it into editor ops and back, and expects the same ops to return, final
// newline included.
const QString kSheetMention =
    u"[{\"insert\":\"Ask \"},{\"insert\":\"@[Moe](9)\"},{\"insert\":\" today\\n\"}]"_s;

// One row of the look table. The name ends up in both the test name and the image file name, so it
// must be unique and hold just letters, digits and underscores, as GoogleTest demands of parameter
// names. The width is that of the window, whose height stays at 760.
struct SheetLook {
    const char *name;
    ThemeMode mode;
    const char *language;
    int width;
};

// Runs each test below once per look. SetUp builds a root navigator with an empty page, open()
// puts the editor sheet over it, and the tests then type and click in real widgets or set a choice
// straight on the controller's notifier. What was sent is read back from m_store->bodies, the
// request bodies that reached the fake service. Effects arrive through the event loop, so a test
// waits with waitUntil before it reads a result.
class CreateCoreMemorySheetTest
    : public CoreMemoryEditorFixture
    , public ::testing::WithParamInterface<SheetLook> {
protected:
    // Theme and language are set before the window exists, so the widgets are built in the look
    // under test and do not have to switch to it.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
        CoreMemoryEditorFixture::SetUp();
        m_service.pusher().setRefuseConnections(true);
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(GetParam().width, 760);
        m_window->show();
        // The empty page is the base the sheets and dialogs lie on. Its task is kept and not
        // awaited, since no test here pops the page.
        m_page.emplace(m_window->push(new QWidget));
    }

    // The window goes first: its sheets were opened with *m_container, which belongs to the base
    // fixture and must still be there while they are destroyed.
    void TearDown() override
    {
        m_window.reset();
        CoreMemoryEditorFixture::TearDown();
        // The theme controller is reached through a free function and not through the fixture, so
        // a dark mode left here would carry over into whichever test runs next.
        themeController().setMode(ThemeMode::Light);
    }

    // Opens the sheet and returns once it is visible. Default args mean a new memory. The QPointer
    // turns null if the controller is destroyed during the wait, so the result can be null and a
    // caller that uses it should assert it first. The checks are EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    CreateCoreMemorySheetController *open(CreateCoreMemorySheetArgs args = {})
    {
        QPointer<CreateCoreMemorySheetController> controller =
            openCreateCoreMemorySheet(*m_container, m_window.get(), std::move(args));
        EXPECT_TRUE(controller);
        EXPECT_TRUE(waitUntil([&] { return sheet() && sheet()->isVisible(); }));
        return controller;
    }

    // Looks the sheet up afresh on each call and gives null once it is gone, which is how the
    // tests detect that it closed. A pointer kept across a close would dangle.
    ComposerSideSheet *sheet() const
    {
        return m_window->findChild<ComposerSideSheet *>(u"composerSideSheet"_s);
    }

    // Finds the first visible widget with this name anywhere under the window, or null. A widget
    // that exists but is hidden, itself or through a parent, counts as absent, so a null result
    // can mean "not shown" as well as "not built". One of a class other than W is passed over too.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Waits for the confirmation to appear and accepts it. A failed ASSERT leaves just this helper
    // and the calling test runs on, so callers follow it with a wait of their own for the request.
    void confirm()
    {
        ASSERT_TRUE(waitUntil([&] { return shown(u"confirmButton"_s) != nullptr; }));
        QTest::mouseClick(shown(u"confirmButton"_s), Qt::LeftButton);
    }

    // Writes the window as an image for people to look at; nothing is compared, and the check
    // fails just when the file cannot be written. For the screen "draft" in the first look the
    // file is editor_draft_light_en_desktop.png.
    void save(const QString &screen)
    {
        // Lets pending layout and state updates run, so the image shows the state the test has
        // just reached.
        QCoreApplication::processEvents();
        const QString path = renderOutputDir(u"memories"_s) + u"/editor_"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }

    // Starts in English and is switched to the look's language in SetUp. It is declared before
    // m_window, so members being destroyed in reverse order keep it alive longer than the window.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<Navigator> m_window;
    // Optional because the task can be made only in SetUp, once there is a window to push onto.
    std::optional<QCoro::Task<std::optional<QVariant>>> m_page;
};

// Follows a new memory from the first key to the closed sheet. The first typed line becomes the
// title and the rest the body, and an audience that lacks members blocks the record in between.
TEST_P(CreateCoreMemorySheetTest, AMemoryTypedAndRecordedReachesTheServiceAndClosesTheSheet)
{
    CreateCoreMemorySheetController *controller = open();
    ASSERT_TRUE(controller);
    // This one button is checked through the whole test, so the sheet has to update it in place; a
    // rebuilt button would leave the pointer stale.
    auto *record = shown<CommonButton>(u"coreMemoryMainAction"_s);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->isEnabled()) << "nothing written yet";

    QuillTextEdit *edit = sheet()->editor();
    edit->setFocus();
    QTest::keyClicks(edit, u"Team lunch"_s);
    // Return ends the title line. "Team lunch" is therefore expected as the title and "Friday at
    // noon" as the body.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, u"Friday at noon"_s);
    ASSERT_TRUE(waitUntil([&] { return record->isEnabled(); }));

    // Custom with nobody in it says so and holds the record back.
    controller->notifier().setAudience(CoreMemoryAudiencePick::custom);
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(u"coreMemoryAudienceProblem"_s); }));
    EXPECT_EQ(shown<QLabel>(u"coreMemoryAudienceProblem"_s)->text(),
              AppLocalizations::of(sheet()).memoriesAudienceNoMember());
    EXPECT_FALSE(record->isEnabled());
    save(u"custom_empty"_s);
    // The members must come after the switch to Custom, because the notifier ignores member ids
    // under another audience.
    controller->notifier().setAudienceUserIds({u"u2"_s, u"u3"_s});
    ASSERT_TRUE(waitUntil([&] { return record->isEnabled(); }));

    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shown(u"confirmButton"_s) != nullptr; }));
    save(u"record_confirmation"_s);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return m_store->bodies.size() == 1; }));
    const QJsonObject body = m_store->bodies.first();
    EXPECT_EQ(body.value(u"title"_s).toString(), u"Team lunch"_s);
    // The parentheses around the braced list stop the preprocessor from taking its comma as a
    // separator between macro arguments.
    EXPECT_EQ(body.value(u"audience_user_ids"_s).toArray(), (QJsonArray{u"u2"_s, u"u3"_s}));
    // The content travels as a string that itself holds JSON, so it has to be parsed a second time
    // to reach its ops.
    const QJsonArray ops =
        QJsonDocument::fromJson(body.value(u"content"_s).toString().toUtf8()).array();
    ASSERT_FALSE(ops.isEmpty());
    EXPECT_EQ(ops.first()[u"insert"_s].toString(), u"Friday at noon\n"_s)
        << "the title line stays out of the body";
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    // Checked after the sheet is gone, so a draft written while closing would be found here as
    // well.
    EXPECT_FALSE(
        m_container->read(coreMemoryDraftServiceProvider)
            ->loadBody(m_container->read(coreMemoryDraftOwnerProvider), CoreMemoryType::memory)
            .has_value())
        << "a recorded memory leaves no local draft";
}

// An "@" opens the list only in the body and only where it starts a word. The test goes through
// both refusals first, then filters, dismisses, reopens and picks with the keyboard alone.
TEST_P(CreateCoreMemorySheetTest, AnAtInTheBodyOffersActiveMembersAndEnterMakesAMention)
{
    open();
    const auto list = [&] { return shown<MentionPickerOverlayView>(u"coreMemoryMentionList"_s); };
    // Gives -1 while no list is shown, which keeps a missing list apart from one that is open but
    // empty.
    const auto rows = [&] { return list() ? int(list()->rows().size()) : -1; };
    const auto memberReads = [&] {
        return m_service.requests("GET", u"/company/member-list/select"_s).size();
    };
    QuillTextEdit *edit = sheet()->editor();
    edit->setFocus();
    QTest::keyClicks(edit, u"Lunch @"_s);
    // The title now ends in "@". With no list open, Return breaks the line; had a list opened, the
    // key would have picked a member instead.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, u"mail x@a"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(list(), nullptr) << "neither the title line nor an address offers anyone";
    // Members are not read when the sheet opens, but at the first "@" that really offers someone.
    EXPECT_EQ(memberReads(), 0);

    // The space before this "@" makes it start a word, unlike the one in "x@a", and the "b" after
    // it narrows the offer to one row.
    QTest::keyClicks(edit, u" and @b"_s);
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return list() == nullptr; }));
    ASSERT_TRUE(sheet()) << "Escape closed the list, not the sheet";

    // Removes the "b" but leaves the "@", so the next letter makes the query "a" and the dismissed
    // list opens again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, u"a"_s);
    // Every active member's name or address holds an "a"; who left is not offered.
    ASSERT_TRUE(waitUntil([&] { return rows() == 3; }));
    save(u"mention_list"_s);
    // Down moves one row on, and Return then takes that row in place of breaking the line. The
    // body sent below shows that it was Aung Min, u3.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return list() == nullptr; }));
    QTest::keyClicks(edit, u"today"_s);
    // A mention counts as one object replacement character in the plain text. The space before
    // "today" was not typed: it came with the mention.
    EXPECT_EQ(edit->toPlainText(),
              u"Lunch @\nmail x@a and "_s + QChar(QChar::ObjectReplacementCharacter) + u" today"_s);
    // The list was opened twice, for "b" and for "a", yet the members were read once, so the
    // second query was answered from what the sheet already held.
    EXPECT_EQ(memberReads(), 1) << "one read for the sheet's life";

    auto *record = shown<CommonButton>(u"coreMemoryMainAction"_s);
    ASSERT_TRUE(waitUntil([&] { return record->isEnabled(); }));
    QTest::mouseClick(record, Qt::LeftButton);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return m_store->bodies.size() == 1; }));
    const QJsonArray ops =
        QJsonDocument::fromJson(m_store->bodies.first().value(u"content"_s).toString().toUtf8())
            .array();
    // The inserts are joined because the text may be split over several ops. A mention sent as an
    // embed object would add an empty string here and its name would be missing, so the match also
    // proves that it went out as a text token.
    QString body;
    for (const QJsonValue &op : ops)
        body += op[u"insert"_s].toString();
    EXPECT_EQ(body, u"mail x@a and @[Aung Min](u3) today\n"_s);
}

// Choosing departments without naming one holds the record back, and the ids clicked must arrive
// under the key that belongs to this audience.
TEST_P(CreateCoreMemorySheetTest, ADepartmentAudienceNeedsADepartmentAndIsSentAsChosen)
{
    CreateCoreMemorySheetController *controller = open();
    QTest::keyClicks(sheet()->editor(), u"Stock count"_s);
    auto *audience = shown<CommonSelectDropdown>(u"coreMemoryAudience"_s);
    ASSERT_TRUE(audience);
    EXPECT_EQ(audience->options().options.size(), 7) << "a memory offers every audience";
    controller->notifier().setAudience(CoreMemoryAudiencePick::department);
    CoreMemoryDepartmentDropdown *departments = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        departments = shown<CoreMemoryDepartmentDropdown>(u"coreMemoryAudienceDepartments"_s);
        return departments != nullptr;
    }));
    // The dropdown is shown before its list has come from the service, so the rows need a wait of
    // their own.
    ASSERT_TRUE(waitUntil([&] { return departments->departments().size() == 4; }));
    auto *record = shown<CommonButton>(u"coreMemoryMainAction"_s);
    EXPECT_EQ(shown<QLabel>(u"coreMemoryAudienceProblem"_s)->text(),
              AppLocalizations::of(sheet()).memoriesAudienceNoDepartment());
    EXPECT_FALSE(record->isEnabled());

    QTest::mouseClick(departments->trigger(), Qt::LeftButton);
    ASSERT_TRUE(departments->isOpen());
    EXPECT_FALSE(departments->menu()->findChild<QWidget *>(u"coreMemoryDepartmentSearch"_s))
        << "the editor's picker has no search";
    EXPECT_FALSE(departments->menu()->findChild<QWidget *>(u"coreMemoryDepartmentSelectAll"_s));
    // Clicked as 4 and then 2, and the body is expected to list them in that order.
    for (const QString &id : {u"4"_s, u"2"_s})
        QTest::mouseClick(
            departments->menu()->findChild<QWidget *>(u"coreMemoryDepartment_"_s + id),
            Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return record->isEnabled(); }));
    EXPECT_EQ(departments->chosenNames(), u"Field Finance, Finance"_s);
    save(u"departments"_s);
    departments->close();

    QTest::mouseClick(record, Qt::LeftButton);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return m_store->bodies.size() == 1; }));
    const QJsonObject body = m_store->bodies.first();
    EXPECT_EQ(body.value(u"audience_mode"_s).toString(), u"selected_departments"_s);
    EXPECT_EQ(body.value(u"audience_department_ids"_s).toArray(), (QJsonArray{u"4"_s, u"2"_s}));
    // A single audience list goes out with the mode; a member list beside it would contradict
    // "selected_departments".
    EXPECT_FALSE(body.contains(u"audience_user_ids"_s));
}

// A local draft is stored per user, company and type. The foreign one below differs from the
// current user's in the user id alone, so that id must be what keeps it out.
TEST_P(CreateCoreMemorySheetTest, ANewItemsDraftComesBackAfterClosingButNeverToAnotherUser)
{
    // Another user of this device left a draft in the same company.
    const std::shared_ptr<CoreMemoryDraftPersistenceService> drafts =
        m_container->read(coreMemoryDraftServiceProvider);
    drafts->saveBody(u"[{\"insert\":\"Not yours\\n\"}]"_s, {u"8"_s, kSessionCompany}, u"Secret"_s,
                     CoreMemoryType::memory);
    open();
    // Trimmed, so that the line breaks of an empty document do not count as text.
    EXPECT_TRUE(sheet()->editor()->toPlainText().trimmed().isEmpty());

    QTest::keyClicks(sheet()->editor(), u"Half written"_s);
    QTest::mouseClick(shown(u"composerClose"_s), Qt::LeftButton);
    // Asked whether to save first: closing keeps the text on this device.
    ASSERT_TRUE(waitUntil([&] { return shown(u"cancelButton"_s) != nullptr; }));
    // Declining the question means that nothing is sent to the service. It does not discard the
    // text, which the second opening finds again.
    QTest::mouseClick(shown(u"cancelButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    EXPECT_TRUE(m_store->bodies.isEmpty());

    open();
    EXPECT_EQ(sheet()->editor()->toPlainText().trimmed(), u"Half written"_s);
    save(u"draft"_s);
}

// Files upload as they are added and not at the record, so a refusal shows on the tile while the
// editor is still open and can be put right there.
TEST_P(CreateCoreMemorySheetTest, PickedFilesUploadAtOnceAndAFailedOneIsRetriedFromItsTile)
{
    CreateCoreMemorySheetController *controller = open();
    QTest::keyClicks(sheet()->editor(), u"Minutes"_s);
    // As the attachment menu hands over its picks: one after another.
    scriptUploadFailure(m_service, 422, QJsonObject{{u"message"_s, u"refused"_s}});
    // Each runTask finishes before the next file is added. The single scripted refusal therefore
    // meets agenda.pdf, and budget.xlsx goes through.
    for (const QString &name : {u"agenda.pdf"_s, u"budget.xlsx"_s})
        runTask(controller->notifier().addAttachment(name, writeFile(name), 64, FileSource::File));
    ASSERT_TRUE(waitUntil(
        [&] { return sheet()->findChildren<QWidget *>(u"composerFileCard"_s).size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return shown(u"composerFileRetry"_s) != nullptr; }));
    auto *record = shown<CommonButton>(u"coreMemoryMainAction"_s);
    EXPECT_FALSE(record->isEnabled()) << "a failed upload holds the record back";
    save(u"upload_failed"_s);

    QTest::mouseClick(shown(u"composerFileRetry"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return record->isEnabled(); }));
    QTest::mouseClick(record, Qt::LeftButton);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return m_store->bodies.size() == 1; }));
    // Two ids: the retried file counts like the one that succeeded at once, and the failed attempt
    // leaves no extra entry.
    EXPECT_EQ(m_store->bodies.first().value(u"upload_ids"_s).toArray().size(), 2);
}

// An announcement takes its title from a separate field, so the editor's first line is already
// body text. The scheduling dialog is opened and left without a choice before the release, which
// must then carry no time.
TEST_P(CreateCoreMemorySheetTest, AnAnnouncementHasItsOwnTitleLineAndReleaseActions)
{
    open({std::nullopt, CoreMemoryType::announcement});
    auto *title = shown<QLineEdit>(u"coreMemoryTitleField"_s);
    ASSERT_TRUE(title);
    EXPECT_TRUE(shown(u"coreMemoryReleaseLater"_s));
    EXPECT_TRUE(shown(u"coreMemoryForceRead"_s));
    QTest::keyClicks(title, u"Holiday hours"_s);
    QTest::keyClicks(sheet()->editor(), u"Closed on Monday"_s);
    auto *release = shown<CommonButton>(u"coreMemoryMainAction"_s);
    ASSERT_TRUE(waitUntil([&] { return release->isEnabled(); }));
    save(u"announcement"_s);
    // "Send Later" asks for the moment; closed, nothing is sent.
    QTest::mouseClick(shown(u"coreMemoryReleaseLater"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shown(u"schedulePickerDialog"_s) != nullptr; }));
    save(u"schedule"_s);
    // The cast relies on the object name alone, so that name must stay reserved for the schedule
    // picker.
    auto *picker = static_cast<SchedulePickerDialog *>(shown(u"schedulePickerDialog"_s));
    // Emits the dialog's own result signal with no moment in it, which stands for closing the
    // dialog without choosing.
    emit picker->finished(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return shown(u"schedulePickerDialog"_s) == nullptr; }));
    EXPECT_TRUE(m_store->bodies.isEmpty());
    // No confirm() follows, unlike for a memory: this click alone sends the announcement.
    QTest::mouseClick(release, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m_store->bodies.size() == 1; }));
    EXPECT_EQ(m_store->bodies.first().value(u"title"_s).toString(), u"Holiday hours"_s);
    EXPECT_EQ(m_store->bodies.first().value(u"type"_s).toString(), u"announcement"_s);
    EXPECT_FALSE(m_store->bodies.first().contains(u"scheduled_at"_s));
}

// No single choice in the dropdown stands for two roles, so the label has to name both as stored.
// Showing the nearest choice would misstate who can read the item.
TEST_P(CreateCoreMemorySheetTest, AnEditedMultiRoleItemShowsItsRolesAsTheyAre)
{
    const QJsonObject stored =
        m_store->add({{u"title"_s, u"Board notes"_s},
                      {u"audience_mode"_s, u"selected_roles"_s},
                      {u"audience_meta"_s,
                       QJsonObject{{u"system_roles"_s, QJsonArray{u"bod"_s, u"management"_s}}}}});
    open({CoreMemoryModel::fromJson(stored, m_clock.now())->memory, CoreMemoryType::memory});
    const AppLocalizations &l10n = AppLocalizations::of(sheet());
    // Built from the localised texts and not written out, because the test also runs in the "my"
    // looks. The roles are joined in their stored order, bod and then management.
    const QString expected = l10n.memoriesAudienceKeptRoles(l10n.memoriesAudienceBod() + u", "_s +
                                                            l10n.memoriesAudienceManagement());
    auto *audience = shown<CommonSelectDropdown>(u"coreMemoryAudience"_s);
    ASSERT_TRUE(audience);
    EXPECT_EQ(audience->options().selectedLabel, expected);
    auto *update = shown<CommonButton>(u"coreMemoryMainAction"_s);
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->isEnabled()) << "unchanged";
    save(u"kept_roles"_s);
}

using CoreMemoryViewerTest = CreateCoreMemorySheetTest;

// Opening and closing the viewer must not count as reading the item. The answer is held back
// first, so that the loading state can be examined at leisure.
TEST_P(CoreMemoryViewerTest, AForcedItemIsShownReadOnlyAndOkClosesWithoutAcknowledging)
{
    const QString id = m_store
                           ->add({{u"type"_s, u"announcement"_s},
                                  {u"title"_s, u"Fire drill"_s},
                                  {u"force_read"_s, true}})
                           .value(u"id"_s)
                           .toString();
    m_store->queueForced(id);
    FakeGate gate;
    // The answer is fixed here from the stored item but not sent until the gate is released.
    m_service.script(
        "GET", u"/core-company-memories/"_s + id,
        FakeAnswer::stallBeforeHeaders(
            &gate, FakeResponse::json(QJsonObject{{u"data"_s, *m_store->memory(id)}})));
    bool closed = false;
    startDetached(openCoreMemoryViewer(*m_container, m_window.get(), id), m_window.get(),
                  [&closed] { closed = true; });
    // One held request proves that the viewer has asked and is waiting, so the panel read next is
    // really in its loading state.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    auto *panel = shown<AnnouncementViewPanel>(u"announcementViewPanel"_s);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->shown(), AnnouncementViewPanel::Shown::loading);
    EXPECT_TRUE(shown(u"announcementViewSkeleton"_s));
    EXPECT_TRUE(panel->frame().action->isEnabled()) << "OK closes even while loading";
    save(u"viewer_loading"_s);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return shown(u"announcementViewContent"_s) != nullptr; }));
    EXPECT_TRUE(panel->frame().action->isEnabled()) << "nothing to scroll through first";
    save(u"viewer_item"_s);

    QTest::mouseClick(panel->frame().action, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(m_service.requests("POST", u"/my-company-memories/"_s + id + u"/seen"_s).isEmpty());
    // Still queued: closing with OK leaves the item to be shown by force again.
    EXPECT_EQ(m_store->forcedQueue(), QStringList{id});
}

TEST_P(CoreMemoryViewerTest, WithoutAnItemItSaysWhyAndAsksForNothingMore)
{
    const struct {
        const char *name;
        std::optional<QString> id;
        bool asks;
    } cases[]{{"no id", std::nullopt, false}, {"an unknown id", u"m404"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fake keeps its request log across the cases, so each case compares the count before
        // and after. The expected difference is 0 without an id and 1 for an id the store does not
        // hold.
        const qsizetype asked = m_service.requests("GET", u"/core-company-memories/m404"_s).size();
        startDetached(openCoreMemoryViewer(*m_container, m_window.get(), c.id));
        ASSERT_TRUE(waitUntil([&] { return shown(u"announcementViewMessage"_s) != nullptr; }));
        EXPECT_FALSE(shown<QLabel>(u"announcementViewMessage"_s)->text().isEmpty());
        EXPECT_EQ(m_service.requests("GET", u"/core-company-memories/m404"_s).size() - asked,
                  c.asks ? 1 : 0);
        save(u"viewer_"_s + QString::fromLatin1(c.name).replace(u' ', u'_'));
        QTest::mouseClick(shown(u"announcementViewClose"_s), Qt::LeftButton);
        // The next case looks for widgets of the same names, so this panel must be gone before the
        // loop goes on.
        ASSERT_TRUE(waitUntil([&] { return shown(u"announcementViewPanel"_s) == nullptr; }));
    }
}

// Four of the eight combinations, chosen so that any two settings meet in each of their pairings:
// both themes with both languages, both themes with both widths, and both languages with both
// widths. A changed row can break that cover.
const SheetLook kSheetLooks[]{
    {"light_en_desktop", ThemeMode::Light, "en", 1280},
    {"dark_my_desktop", ThemeMode::Dark, "my", 1280},
    {"light_my_narrow", ThemeMode::Light, "my", 420},
    {"dark_en_narrow", ThemeMode::Dark, "en", 420},
};

// The viewer tests share the fixture class through an alias, but GoogleTest registers suites by
// the name written in TEST_P, so each name needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Looks, CoreMemoryViewerTest, ::testing::ValuesIn(kSheetLooks),
                         [](const ::testing::TestParamInfo<SheetLook> &look) {
                             return std::string(look.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Looks, CreateCoreMemorySheetTest, ::testing::ValuesIn(kSheetLooks),
                         [](const ::testing::TestParamInfo<SheetLook> &look) {
                             return std::string(look.param.name);
                         });

// Checks both directions of the conversion between a stored title and body and the one document
// the editor shows.
TEST(CoreMemoryDocumentTest, TheFirstLineIsTheTitleAndMentionsStayTokens)
{
    const QJsonArray ops = coreMemoryDocumentOps(u"Lunch"_s, kSheetMention);
    EXPECT_EQ(ops[0][u"insert"_s].toString(), u"Lunch"_s);
    EXPECT_TRUE(ops[0][u"attributes"_s][u"bold"_s].toBool());
    // The mention sits at index 3, after the title, one op that parts it from the body, and "Ask
    // ".
    EXPECT_TRUE(ops[3][u"insert"_s].isObject()) << "the token became a mention embed";

    // The plain text must describe the same document as the ops, with the embed standing as one
    // character.
    QString plain = u"Lunch\nAsk "_s + QChar(QChar::ObjectReplacementCharacter) + u" today\n"_s;
    const CoreMemoryDocumentText text = coreMemoryTextOfDocument(ops, plain);
    EXPECT_EQ(text.title, u"Lunch"_s);
    EXPECT_TRUE(text.hasContent);
    // Compared as parsed JSON, so key order and spacing in the text do not matter.
    EXPECT_EQ(QJsonDocument::fromJson(text.body.toUtf8()).array(),
              QJsonDocument::fromJson(kSheetMention.toUtf8()).array());

    // Content that is not a list of ops is taken as plain text and closed with a newline; empty
    // content becomes the newline alone. With an empty title one op still comes before the body,
    // hence index 1 below.
    const struct {
        const char *name;
        QString content;
        QString secondInsert;
    } cases[]{
        {"plain text", u"just words"_s, u"just words\n"_s},
        {"empty", QString(), u"\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coreMemoryDocumentOps(QString(), c.content)[1][u"insert"_s].toString(),
                  c.secondInsert);
    }
    const CoreMemoryDocumentText single = coreMemoryTextOfDocument(
        QJsonArray{QJsonObject{{u"insert"_s, u"Only a title\n"_s}}}, u"Only a title\n"_s);
    EXPECT_EQ(single.title, u"Only a title"_s);
    // A document of one line is all title. Its body is still a valid document, a lone newline, and
    // not an empty string.
    EXPECT_EQ(single.body, u"[{\"insert\":\"\\n\"}]"_s);
}

} // namespace
} // namespace tavrin::test
