// The behaviour screens offscreen over the fake service: the edit page's
// change rule, the avatar picker's choices and failed upload, and renders of
// every screen in both themes and languages and a narrow window.
#include "ai_behaviour_fixture.h"

#include "core/async/detached_task.h"

#include "features/ai_settings/domain/behaviours/ai_behavior_providers.h"
#include "features/ai_settings/presentation/behaviours/add_ai_behaviors_side_sheet.h"
#include "features/ai_settings/presentation/behaviours/ai_behavior_manager_view.h"
#include "features/ai_settings/presentation/behaviours/behavior_chip.h"
#include "features/ai_settings/presentation/behaviours/change_avatar_side_sheet.h"
#include "features/ai_settings/presentation/behaviours/create_ai_behavior_side_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/files/image_pick_util.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Tests share one real window: open() pushes the manager view onto it, then click() and
// waitShown() find widgets by object name while pump() drives events and the manual clock.
class AiBehaviourScreens : public AiBehaviourFixture {
protected:
    // The clock, theme and toast state outlive a single test, so they are put in a known state
    // before the window and its widgets are built. Motion is off so that no animation has to
    // finish before a check.
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        AiBehaviourFixture::SetUp();
        m_store->addCompanyKey(u"chatgpt"_s, u"sk-test-0123456789"_s);
        // av-1 is the avatar the picker tests pass as the current one; av-2 is the different
        // choice they switch to.
        m_store->avatars = {
            QJsonObject{{u"id"_s, u"av-1"_s}, {u"url"_s, u"assets/svgs/ai_avatar/default.svg"_s}},
            QJsonObject{{u"id"_s, u"av-2"_s}, {u"url"_s, u"assets/svgs/brain_icon.svg"_s}}};
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 820);
        m_window->show();
    }

    // The window goes first, and pump() then runs the work its destruction left queued while the
    // clock and the fake service still exist. The clock pointer is cleared because m_clock dies
    // with the fixture.
    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        AiBehaviourFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // Extra overrides must be passed here because the container is built before the view that
    // reads it. The returned container lets a test read the same providers as the screens.
    ProviderContainer &open(std::vector<Override> extra = {})
    {
        // The tests create, edit, deactivate and assign behaviours, so the user is given the whole
        // set of permissions.
        extra.push_back(currentPermissionsProvider.overrideWith([](Ref &) {
            return QSet<QString>{u"view_gem"_s, u"create_gem"_s, u"update_gem"_s, u"delete_gem"_s,
                                 u"user_gem_attach"_s};
        }));
        ProviderContainer &c = container(std::move(extra));
        m_routes.push_back(m_window->push(new AiBehaviorManagerView(c, m_window.get())));
        pump();
        return c;
    }

    // A handled event can start a zero-delay timer, and a fired timer can post new events, so both
    // are drained in turn for three rounds. Advancing by 0 ms fires what is due without moving
    // time on.
    void pump()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    // Pages lower in the stack can hold hidden widgets with the same name, so only a visible match
    // counts. Null when there is none.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Looks again after each pump, since the widget may appear only once a fake response has been
    // handled. Null when the wait runs out, so callers assert on the result.
    template <class W = QWidget>
    W *waitShown(const QString &name)
    {
        W *found = nullptr;
        waitUntil([&] {
            pump();
            return (found = shown<W>(name)) != nullptr;
        });
        return found;
    }

    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with its
    // next line.
    void click(const QString &name)
    {
        auto *button = waitShown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        pump();
    }

    // False means either disabled or not showing, so wait for the button first where its presence
    // matters.
    bool enabled(const QString &name)
    {
        pump();
        auto *button = shown<QAbstractButton>(name);
        return button && button->isEnabled();
    }

    // Leaves the manager view in place, so the next sheet opens over the list.
    void closeSheets()
    {
        m_window->popUntilFirst();
        pump();
    }

    std::unique_ptr<Navigator> m_window;
    // Holds the task of each pushed route for as long as the fixture lives.
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
    // English unless a render switches the language through this scope.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

// The rule compares values and does not remember typing: "Sales Coach" becomes "Sales Coach!" and
// Update lights up, then Backspace restores the loaded name and it goes dark again.
TEST_F(AiBehaviourScreens, AnEditEnablesUpdateOnlyWhileSomethingDiffers)
{
    ProviderContainer &c = open();
    click(u"aiBehaviorEdit_gem-1"_s);
    ASSERT_NE(waitShown(u"createAiBehaviorUpdate"_s), nullptr);
    // Without a baseline there is nothing to compare with, so the disabled button checked below
    // would prove nothing about an unchanged form.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return c.read(aiBehaviorFormUiProvider(u"gem-1"_s)).baseline != nullptr;
    }));
    // The name belongs to the field's wrapper; the line edit that takes the keys is a child of it.
    auto *name = waitShown<QWidget>(u"createAiBehaviorName"_s)->findChild<QLineEdit *>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), u"Sales Coach"_s);
    EXPECT_FALSE(enabled(u"createAiBehaviorUpdate"_s));
    name->setFocus();
    QTest::keyClicks(name, u"!"_s);
    EXPECT_TRUE(enabled(u"createAiBehaviorUpdate"_s));
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(enabled(u"createAiBehaviorUpdate"_s));
    // The seeded provider's models list, its model chosen.
    ASSERT_NE(waitShown(u"aiBehaviorModel_gpt-4o"_s), nullptr);
    // Only the shown tab was fetched.
    for (const FakeRequest &page : m_service.requests("GET", u"/gems"_s))
        EXPECT_EQ(page.query.queryItemValue(u"status"_s), u"active"_s);
}

TEST_F(AiBehaviourScreens, AFailedModelListOffersNoModelUntilARetryAnswers)
{
    // The scripted 500 answers one request. The retry then reaches the ordinary route, which is
    // why two requests are counted at the end.
    m_service.script("GET", u"/llm/models"_s, FakeResponse::message(500, u"Down"_s));
    open();
    click(u"aiBehaviorEdit_gem-1"_s);
    QWidget *error = waitShown(u"aiBehaviorModelsError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(shown(u"aiBehaviorModel_gpt-4o"_s), nullptr);
    QAbstractButton *retry = nullptr;
    // The retry button is found by being a visible button inside the error widget, not by a name.
    for (QAbstractButton *button : error->findChildren<QAbstractButton *>())
        if (button->isVisible())
            retry = button;
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_NE(waitShown(u"aiBehaviorModel_gpt-4o"_s), nullptr);
    EXPECT_EQ(shown(u"aiBehaviorModelsError"_s), nullptr);
    EXPECT_EQ(m_service.requests("GET", u"/llm/models"_s).size(), 2);
}

TEST_F(AiBehaviourScreens, TheAvatarPickerReturnsAChoiceAndKeepsItAfterAFailedUpload)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"own.png"_s);
    QImage(64, 64, QImage::Format_RGB32).save(picture);
    int uploads = 0;
    // Both ends of the upload are replaced: the picker returns the file at once without a dialog,
    // and the uploader counts its call and fails.
    ProviderContainer &c =
        open({avatarImagePickerProvider.overrideWithValue(AvatarImagePicker(
                  [picture](QWidget *) -> QCoro::Task<Result<std::optional<QString>>> {
                      co_return Result<std::optional<QString>>::success(picture);
                  })),
              avatarUploaderProvider.overrideWithValue(
                  AvatarUploader([&uploads](QString) -> QCoro::Task<Result<UploadedAvatar>> {
                      ++uploads;
                      co_return Failure{u"The file is too large."_s};
                  }))});
    std::optional<ChangeAvatarResult> chosen;
    bool closed = false;
    // The lambda captures nothing because the coroutine outlives this statement while the lambda
    // object does not. Parameters are kept in the coroutine's frame, but the references still
    // point at this test's locals, so the sheet must close before the test returns.
    startDetached([](QWidget *context, ProviderContainer &container,
                     std::optional<ChangeAvatarResult> &out, bool &done) -> QCoro::Task<> {
        out = co_await ChangeAvatarSideSheet::show(context, container, u"av-1"_s,
                                                   u"assets/svgs/ai_avatar/default.svg"_s,
                                                   BotProfileType::avatar);
        // A separate flag, since an empty result could mean either a sheet still open or one
        // closed without a choice.
        done = true;
    }(m_window->topRoute(), c, chosen, closed));
    ASSERT_NE(waitShown(u"changeAvatarChoice_av-2"_s), nullptr);
    EXPECT_FALSE(enabled(u"changeAvatarUpdate"_s)) << "the current avatar is no change";
    // Picking the current avatar again is still no change.
    click(u"changeAvatarChoice_av-1"_s);
    EXPECT_FALSE(enabled(u"changeAvatarUpdate"_s));

    click(u"changeAvatarOwn"_s);
    // Waits for the toast as well as the call, because the message appears only after the failure
    // has travelled back to the sheet.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return uploads == 1 && AppToast::liveMessage() == u"The file is too large."_s;
    }));
    EXPECT_FALSE(enabled(u"changeAvatarUpdate"_s)) << "the own picture never uploaded";

    // The failed upload must not block the listed avatars: av-2 still enables Update and is what
    // the sheet returns.
    click(u"changeAvatarChoice_av-2"_s);
    ASSERT_TRUE(enabled(u"changeAvatarUpdate"_s));
    click(u"changeAvatarUpdate"_s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return closed;
    }));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (ChangeAvatarResult{u"av-2"_s, BotProfileType::avatar,
                                           u"assets/svgs/brain_icon.svg"_s}));
}

// Only the uploader is replaced here, so the real dialog and the real image preparation run and
// the test inspects the file handed to the upload. Scaled evenly, 4000 by 3000 would come to 1024
// by 768; the check bounds just the longer side.
TEST_F(AiBehaviourScreens, AnOwnPictureUploadsFittedTo1024AsJpeg)
{
    QTemporaryDir folder;
    const QString large = folder.filePath(u"large.jpg"_s);
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(large));
    QString uploaded;
    ProviderContainer &c = open({avatarUploaderProvider.overrideWithValue(
        AvatarUploader([&uploaded](QString path) -> QCoro::Task<Result<UploadedAvatar>> {
            uploaded = path;
            co_return Result<UploadedAvatar>::success(
                UploadedAvatar{u"up-7"_s, u"https://files.example.test/up-7.jpg"_s});
        }))});
    std::optional<ChangeAvatarResult> chosen;
    bool closed = false;
    startDetached([](QWidget *context, ProviderContainer &container,
                     std::optional<ChangeAvatarResult> &out, bool &done) -> QCoro::Task<> {
        out = co_await ChangeAvatarSideSheet::show(context, container, std::nullopt, std::nullopt,
                                                   std::nullopt);
        done = true;
    }(m_window->topRoute(), c, chosen, closed));
    click(u"changeAvatarOwn"_s);
    // The desktop's own image dialog, as a user picks in it.
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = ImagePickUtil::openDialog()); }));
    // fileNameEdit is the object name Qt's own widget dialog gives its file name field.
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(large);
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !uploaded.isEmpty() && enabled(u"changeAvatarUpdate"_s);
    }));
    QImageReader reader(uploaded);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_LE(std::max(reader.size().width(), reader.size().height()), 1024);
    // The quality as ImageMagick estimates it from the file's tables.
    QProcess identify;
    // Needs ImageMagick's identify on the path; if it cannot start, waitForFinished returns false
    // and the test fails.
    identify.start(u"identify"_s, {u"-format"_s, u"%Q"_s, uploaded});
    ASSERT_TRUE(identify.waitForFinished(20'000));
    EXPECT_EQ(identify.readAllStandardOutput().trimmed(), QByteArray("80"));
    click(u"changeAvatarUpdate"_s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return closed;
    }));
    // An uploaded picture comes back as an attachment with the uploader's id and address, where a
    // listed one comes back as an avatar.
    EXPECT_EQ(chosen, (ChangeAvatarResult{u"up-7"_s, BotProfileType::attachment,
                                          u"https://files.example.test/up-7.jpg"_s}));
}

// The editor style shows its mark even on an unselected chip. The selector style shows a check
// only on a selected chip, and read-only takes that away too.
TEST(BehaviorChipLook, TrailingMarksFollowTheStyleAndReadOnly)
{
    const BehaviorChip editorIdle(u"Friendly"_s, u"x"_s, false, BehaviorChipStyle::editor());
    EXPECT_EQ(editorIdle.shownTrailing(), BehaviorChipTrailing::alwaysShow);
    EXPECT_EQ(editorIdle.sizeHint().width(), 160);
    const BehaviorChip selectorIdle(u"Friendly"_s, u"x"_s, false, BehaviorChipStyle::selector());
    EXPECT_EQ(selectorIdle.shownTrailing(), BehaviorChipTrailing::none);
    const BehaviorChip selectorReadOnly(u"Friendly"_s, u"x"_s, true, BehaviorChipStyle::selector(),
                                        {}, true);
    EXPECT_EQ(selectorReadOnly.shownTrailing(), BehaviorChipTrailing::none);
    const BehaviorChip selectorChosen(u"Friendly"_s, u"x"_s, true, BehaviorChipStyle::selector());
    EXPECT_EQ(selectorChosen.shownTrailing(), BehaviorChipTrailing::checkOnSelected);
}

// The name ends the picture's file name, so two looks sharing one would overwrite each other's
// renders.
struct Look {
    const char *name;
    ThemeMode mode;
    const char *language;
    int width;
};

// The screens fixture is a plain test fixture, so the parameter support is mixed in beside it.
class AiBehaviourRenders
    : public AiBehaviourScreens
    , public ::testing::WithParamInterface<Look> {
protected:
    // Writes for example list_dark_en.png. Nothing is compared with a reference: the check fails
    // only when the picture cannot be written.
    void save(const QString &screen)
    {
        pump();
        const QString path = renderOutputDir(u"ai_behaviours"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
};

TEST_P(AiBehaviourRenders, ListEditorSheetsAndPicker)
{
    // The look is applied before open(), so the manager view is built with it. SetUp() left the
    // window light, English and 1280 wide.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    m_window->resize(GetParam().width, 820);
    ProviderContainer &c = open();
    ASSERT_NE(waitShown(u"aiBehaviorRow_gem-1"_s), nullptr);
    save(u"list"_s);

    click(u"aiBehaviorCreate"_s);
    ASSERT_NE(waitShown(u"aiBehaviorTone_friendly"_s), nullptr);
    click(u"aiBehaviorTone_friendly"_s);
    click(u"aiBehaviorStyle_concise"_s);
    save(u"editor_identity"_s);
    // The empty id selects the form for a new behaviour, where gem-1 selects the edit form.
    // Filling it through the notifier avoids typing and moves straight to the next step.
    auto &form = c.read(aiBehaviorFormUiProvider(QString()).notifier());
    form.setName(u"Night Desk"_s);
    form.setDescription(u"Answer overnight questions."_s);
    form.goToAiBrain();
    click(u"aiBehaviorProvider_chatgpt"_s);
    ASSERT_NE(waitShown(u"aiBehaviorModel_o1"_s), nullptr);
    save(u"editor_ai_brain"_s);
    closeSheets();

    click(u"aiBehaviorEdit_gem-1"_s);
    ASSERT_NE(waitShown(u"aiBehaviorModel_gpt-4o"_s), nullptr);
    save(u"editor_edit"_s);
    click(u"createAiBehaviorDeactivate"_s);
    ASSERT_NE(waitShown(u"deactivateAiBehaviorConfirm"_s), nullptr);
    save(u"deactivate"_s);
    closeSheets();

    CompanyMember member;
    member.id = u"m1"_s;
    member.name = u"Aung Staff"_s;
    member.role = MemberRole{u"r"_s, u"Staff"_s, u"staff"_s};
    // show() finishes only when its sheet closes, so it runs detached while the render is taken;
    // closeSheets() then ends it.
    startDetached(AddAiBehaviorsSideSheet::show(m_window->topRoute(), c, member, {}));
    ASSERT_NE(waitShown(u"addAiBehaviorsSave"_s), nullptr);
    save(u"assignment"_s);
    closeSheets();

    // As in the picker tests, the coroutine takes parameters instead of captures so that they
    // outlive the lambda.
    startDetached([](QWidget *context, ProviderContainer &container) -> QCoro::Task<> {
        (void)co_await ChangeAvatarSideSheet::show(context, container, u"av-1"_s,
                                                   u"assets/svgs/ai_avatar/default.svg"_s,
                                                   BotProfileType::avatar);
    }(m_window->topRoute(), c));
    ASSERT_NE(waitShown(u"changeAvatarChoice_av-2"_s), nullptr);
    save(u"avatar_picker"_s);
    closeSheets();
}

// Both themes in both languages at 1280 pixels, and the narrow 560 only in light English.
INSTANTIATE_TEST_SUITE_P(Looks, AiBehaviourRenders,
                         ::testing::Values(Look{"light_en", ThemeMode::Light, "en", 1280},
                                           Look{"dark_en", ThemeMode::Dark, "en", 1280},
                                           Look{"light_my", ThemeMode::Light, "my", 1280},
                                           Look{"dark_my", ThemeMode::Dark, "my", 1280},
                                           Look{"narrow_light_en", ThemeMode::Light, "en", 560}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
