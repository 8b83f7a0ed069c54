/*
 * Drives the composer at 380 or 400 pixels wide and checks its plain layout, its animated box, and
 * how text, chips and uploads survive a resize or a refused send. Text goes in as key clicks or
 * set content and files as drops; a tap on send then ends either in the fake host's submitted
 * messages or in a toast with everything kept. Widgets are looked up by object name. The provider
 * container exists only after the first composer() call, so upload state can be read only from
 * then on, while scripted service answers must be in place before a file is dropped.
 */
#include "composer_fixture.h"
#include "fake_service/fake_gate.h"
#include "fake_service/upload_routes.h"
#include "features/chat/presentation/composer/composer_file_chips.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QAbstractButton>
#include <QImage>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// The composer of a narrow host: the same field, list and send path in the
// plain layout (50-high box, file chips, an action row under the box).
class ComposerNarrowTest : public ComposerFixture {
protected:
    // Builds the composer if there is none and makes it narrow. composer() gives a new one a width
    // of 720, so the narrow geometry has to be set after that call. The window's height of 600
    // matters too, as the taller box is measured from it.
    MessageInputWidget &narrowComposer(int width = 400)
    {
        m_window->resize(width, 600);
        MessageInputWidget &c = composer();
        c.setGeometry(0, 0, width, 300);
        QCoreApplication::processEvents();
        return c;
    }

    // Returns null for a missing widget without failing the test, unlike the fixture's child(), so
    // a caller that depends on the widget has to check it.
    template <class W>
    W *part(const char *name)
    {
        return composer().findChild<W *>(QString::fromLatin1(name));
    }

    MentionTextField *field() { return part<MentionTextField>("composerField"); }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(field(), c.toLatin1());
    }

    // Reads the upload list under the key made of "chat_input" and the slug the fixture gave the
    // host. It dereferences the container, so composer() must have run before.
    AttachmentUploadState list()
    {
        return m_container->read(
            attachmentUploadNotifierProvider(AttachmentListKey{u"chat_input"_s, u"room-a"_s}));
    }

    // click() does nothing on a disabled button, so a test that expects a message also relies on
    // send being enabled.
    void tapSend() { part<QAbstractButton>("composerNarrowSend")->click(); }

    /// Holds the next upload's answer until the gate opens; then it completes.
    void gateNextUpload(FakeGate &gate)
    {
        FakeAnswer held(FakeResponse::json(
            QJsonObject{{u"upload_id"_s, u"held-1"_s}, {u"status"_s, u"completed"_s}}));
        // The answer keeps only the gate's address, so the gate must outlive the upload that waits
        // on it.
        held.headersGate = &gate;
        m_service.content().script("POST", u"/upload"_s, held, 1);
    }
};

TEST_F(ComposerNarrowTest, ANarrowHostGetsThePlainLayoutAndAWideOneTheDesktopBack)
{
    narrowComposer();
    type(u"hello there"_s);
    auto *narrowBox = part<QWidget>("composerNarrowBox");
    ASSERT_NE(narrowBox, nullptr);
    EXPECT_TRUE(narrowBox->isVisible());
    EXPECT_FALSE(part<QWidget>("composerCompactBox")->isVisible());
    EXPECT_TRUE(narrowBox->isAncestorOf(field())) << "the one field moved into the narrow box";
    EXPECT_EQ(narrowBox->height(), 50);
    // No emoji, no microphone in the narrow form; attach and send under the box.
    EXPECT_FALSE(part<QWidget>("composerEmoji")->isVisible());
    EXPECT_FALSE(part<QWidget>("composerMic")->isVisible());
    EXPECT_TRUE(part<QWidget>("composerNarrowAttach")->isVisible());
    EXPECT_TRUE(part<QWidget>("composerNarrowSend")->isEnabled());
    // No camera is set: it is not offered.
    EXPECT_FALSE(part<QWidget>("composerNarrowCamera")->isVisible());
    const QRect box = narrowBox->geometry();
    const QRect actions = part<QWidget>("composerNarrowActions")->geometry();
    EXPECT_GE(actions.top(), box.bottom()) << "the action row is under the box";

    // Taller: 40 % of the window's 600, within 50 … 300; and back.
    part<QAbstractButton>("composerNarrowTall")->click();
    // The fixture turns motion off, so the box has its full height after one turn of the loop and
    // no clock has to be advanced.
    QCoreApplication::processEvents();
    EXPECT_EQ(narrowBox->height(), 240);
    part<QAbstractButton>("composerNarrowTall")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(narrowBox->height(), 50);

    // Wide again: the desktop box holds the same field with the same text.
    m_window->resize(720, 600);
    composer().setGeometry(0, 0, 720, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(part<QWidget>("composerCompactBox")->isVisible());
    EXPECT_FALSE(narrowBox->isVisible());
    EXPECT_TRUE(part<QWidget>("composerCompactBox")->isAncestorOf(field()));
    EXPECT_EQ(field()->toPlainText(), u"hello there"_s);

    // Sending from the narrow form goes through the host like the desktop's.
    composer().setGeometry(0, 0, 400, 300);
    // Only the composer was narrowed here while the window stays 720 wide: the composer's own
    // width picks the layout.
    QCoreApplication::processEvents();
    tapSend();
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"hello there"_s);
    EXPECT_TRUE(field()->toPlainText().isEmpty());
}

// The taller box grows over 180 ms, easing out, on the composer's clock,
// and shrinks back the same way; the field fills it meanwhile.
TEST_F(ComposerNarrowTest, TheTallerBoxGrowsAndShrinksOver180MsEasingOut)
{
    // The fixture switches motion off for each test; without this the box would jump straight to
    // its new height.
    themeController().setMotionEnabled(true);
    narrowComposer();
    auto *box = part<QWidget>("composerNarrowBox");
    auto *toggle = part<QAbstractButton>("composerNarrowTall");
    ASSERT_EQ(box->height(), 50);

    toggle->click();
    EXPECT_EQ(box->height(), 50) << "no jump on the tap";
    // Half of the 180 ms. A linear run would stand at 50 + (240 - 50) / 2 = 145 now, so a greater
    // height shows the ease-out.
    m_clock.advance(90ms);
    QCoreApplication::processEvents();
    // Ease-out: past the straight line's 145 at half time, short of 240.
    EXPECT_GT(box->height(), 145);
    EXPECT_LT(box->height(), 240);
    m_clock.advance(90ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->height(), 240);
    // The box's 240 less one pixel at the top and one at the bottom.
    EXPECT_EQ(field()->height(), 238) << "tall, the field fills the box";
    EXPECT_EQ(field()->y(), 1) << "text from the top";

    toggle->click();
    // A third of the way back the box must be between its two heights; the 120 ms further down
    // complete the 180.
    m_clock.advance(60ms);
    QCoreApplication::processEvents();
    EXPECT_LT(box->height(), 240);
    EXPECT_GT(box->height(), 50);
    m_clock.advance(120ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->height(), 50);
    // The theme controller does not belong to the fixture, so the setting would outlast this test.
    // If an assertion returns early, the next SetUp of the fixture still turns motion off.
    themeController().setMotionEnabled(false);
}

// Collapsed, a line or two of text sits centred in the 50-high box; more
// text fills the box and scrolls inside it.
TEST_F(ComposerNarrowTest, CollapsedTheTextIsCentredInTheBoxAndScrollsPastIt)
{
    narrowComposer();
    auto *box = part<QWidget>("composerNarrowBox");
    type(u"hi"_s);
    QCoreApplication::processEvents();
    // Kept as the reference for the check at the end: once the text overflows, only the top and
    // the height may differ, not the left edge or the width.
    const QRect one = field()->geometry();
    EXPECT_LT(one.height(), 48);
    // The tolerance of 1 covers the rounding of QRect::center() to whole pixels.
    EXPECT_NEAR(one.center().y(), box->height() / 2, 1) << "centred vertically";

    // Enter breaks the line in the narrow form, so this makes five lines: "hi" and four times
    // "more".
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(field(), Qt::Key_Return);
        type(u"more"_s);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(box->height(), 50);
    // 48 is the box's 50 less one pixel above and below, the most the field can have while
    // collapsed.
    EXPECT_EQ(field()->geometry(), QRect(one.x(), 1, one.width(), 48)) << "fills, then scrolls";
    EXPECT_GT(field()->verticalScrollBar()->maximum(), 0);
}

// Wide → narrow → wide: the one field keeps text, chips and line breaks;
// narrow it has no spell check and Enter breaks the line, wide again the
// marks come back at once and Enter sends.
TEST_F(ComposerNarrowTest, AResizeKeepsTextAndChipsAndSwitchesSpellingAndEnter)
{
    composer();
    // The spell checker arrives asynchronously. Without this wait the field could have no checker
    // yet, and no word would be marked.
    ASSERT_TRUE(settle([this] { return m_container->read(spellCheckerProvider).hasValue(); }));
    const auto resizeTo = [this](int width) {
        m_window->resize(width, 600);
        composer().setGeometry(0, 0, width, 300);
        QCoreApplication::processEvents();
    };
    resizeTo(720);
    // The placeholder character holds the chip's place in the text, and the mention beside it
    // supplies the name and id.
    field()->setContent(CompactContent{u"hi "_s + QChar(kMentionPlaceholder) + u" "_s,
                                       {InputMention{u"u1"_s, u"Aye Aye"_s, std::nullopt, false}}});
    type(u"helo"_s);
    // Moves the test clock on so that a spelling check waiting for a pause in typing falls due.
    // Only "helo" counts; "hi" and the chip are not marked.
    m_clock.advance(300ms);
    ASSERT_EQ(field()->misspelledRanges().size(), 1);
    EXPECT_EQ(field()->extraSelections().size(), 1);

    resizeTo(400);
    EXPECT_TRUE(part<QWidget>("composerNarrowBox")->isAncestorOf(field()));
    EXPECT_TRUE(field()->misspelledRanges().isEmpty()) << "no spell check in the narrow form";
    EXPECT_TRUE(field()->extraSelections().isEmpty());
    QTest::keyClick(field(), Qt::Key_Return);
    type(u"wrld"_s);
    // The same wait as in the wide form, so that the empty range list below means no check took
    // place and not that one was still to come.
    m_clock.advance(300ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_host.submitted.isEmpty()) << "Enter breaks the line";
    EXPECT_TRUE(field()->misspelledRanges().isEmpty());
    // The line break comes from the Enter above, which in the wide form would have sent the text.
    const QString narrowText = u"hi "_s + QChar(kMentionPlaceholder) + u" helo\nwrld"_s;
    EXPECT_EQ(field()->content().text, narrowText);

    resizeTo(720);
    EXPECT_TRUE(part<QWidget>("composerCompactBox")->isAncestorOf(field()));
    EXPECT_EQ(field()->content().text, narrowText);
    ASSERT_EQ(field()->mentions().size(), 1);
    EXPECT_EQ(field()->mentions().first().id, u"u1"_s);
    // Both "helo" and "wrld", the second typed while narrow. The clock has not moved since the
    // resize, so the marks cannot come from a delayed check.
    EXPECT_EQ(field()->misspelledRanges().size(), 2) << "checked again at once";
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    // On sending, the placeholder becomes a token with the mention's name and id, while the line
    // break stays as it is.
    EXPECT_EQ(m_host.submitted.first().body, u"hi @[Aye Aye](u1) helo\nwrld"_s);
}

TEST_F(ComposerNarrowTest, ASendWhileAFileUploadsIsRefusedAndKeepsEverything)
{
    narrowComposer();
    FakeGate gate;
    // Has to be scripted before the drop, because dropping the file starts its upload.
    gateNextUpload(gate);
    composer().handleDroppedFiles({writeFile(u"plan.pdf"_s, "%PDF-1.4 plan")});
    // One held answer means the request has reached the service, so the upload is certainly under
    // way when send is tapped.
    ASSERT_TRUE(settle([&gate] { return gate.heldCount() == 1; }));
    type(u"see the plan"_s);
    ASSERT_EQ(part<ComposerFileChips>("composerFileChips")->chips().size(), 1);
    EXPECT_NE(part<QWidget>("composerChipProgress"), nullptr);

    // Clears any earlier toast, so the message read below can only come from this tap.
    AppToast::reset();
    tapSend();
    // Gives a send that was wrongly let through the chance to reach the host before the check that
    // nothing did.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_host.submitted.isEmpty()) << "nothing goes while the file uploads";
    EXPECT_EQ(AppToast::liveMessage(),
              u"Files are still uploading. Send again when they are done."_s);
    EXPECT_EQ(list().files.size(), 1) << "the uploading file stays";
    EXPECT_EQ(field()->toPlainText(), u"see the plan"_s);

    // Lets the held answer go, which completes the upload with the id "held-1" that the message
    // must carry below.
    gate.release();
    ASSERT_TRUE(settle([this] { return list().pendingFiles().isEmpty(); }));
    EXPECT_NE(part<QWidget>("composerChipDone"), nullptr);
    tapSend();
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"see the plan"_s);
    EXPECT_EQ(m_host.submitted.first().uploadIds, QStringList{u"held-1"_s});
    EXPECT_TRUE(list().files.isEmpty());
}

// A failed file refuses the send with the desktop's toast until it is tried
// again (and goes up) or removed; either way nothing else is lost.
struct NarrowFailedCase {
    const char *name;
    bool retry; ///< else the chip's cross removes the file
};

// Adds the way out of the failure as a parameter to the narrow fixture. Each case runs the whole
// test body on a fresh composer and upload list.
class ComposerNarrowFailedUpload
    : public ComposerNarrowTest
    , public ::testing::WithParamInterface<NarrowFailedCase> {};

TEST_P(ComposerNarrowFailedUpload, RefusesTheSendUntilTheFileIsRetriedOrRemoved)
{
    const NarrowFailedCase &c = GetParam();
    narrowComposer();
    // Refused for good: no back-off to wait out.
    scriptUploadFailure(m_service, 422, QJsonObject{{u"message"_s, u"refused"_s}});
    composer().handleDroppedFiles({writeFile(u"a.pdf"_s, "%PDF-1.4 a")});
    ASSERT_TRUE(settle([this] { return list().failedFiles().size() == 1; }));
    type(u"with file"_s);
    auto *retry = part<QAbstractButton>("composerChipRetry");
    ASSERT_NE(retry, nullptr);

    AppToast::reset();
    tapSend();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_host.submitted.isEmpty());
    EXPECT_EQ(AppToast::liveMessage(),
              u"Some files failed to upload. Please retry or remove failed files."_s);
    EXPECT_EQ(list().files.size(), 1);
    EXPECT_EQ(field()->toPlainText(), u"with file"_s);

    if (c.retry) {
        retry->click();
        // The list must also be non-empty, since a file that had vanished would leave nothing
        // pending or failed either and look like a successful retry.
        ASSERT_TRUE(settle([this] {
            return !list().files.isEmpty() && list().pendingFiles().isEmpty() &&
                   list().failedFiles().isEmpty();
        }));
    } else {
        part<QAbstractButton>("composerChipRemove")->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(list().files.isEmpty());
    }
    tapSend();
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"with file"_s);
    // The retried file goes along with its one upload id; after a removal the text goes alone.
    EXPECT_EQ(m_host.submitted.first().uploadIds.size(), c.retry ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ComposerNarrowFailedUpload,
                         ::testing::Values(NarrowFailedCase{"retried", true},
                                           NarrowFailedCase{"removed", false}),
                         test::CaseName{});

TEST_F(ComposerNarrowTest, AttachWithEveryFileSlotTakenSaysSoAndOpensNothing)
{
    // Set before the composer is built, so the limit of one holds from the start and the single
    // dropped file uses it up.
    m_host.config.attachmentPolicy.maxFiles = 1;
    narrowComposer();
    composer().handleDroppedFiles({writeFile(u"one.txt"_s, "1")});
    ASSERT_TRUE(settle([this] { return list().files.size() == 1; }));
    AppToast::reset();
    auto *attach = part<QAbstractButton>("composerNarrowAttach");
    ASSERT_TRUE(attach->isVisible()) << "the button stays whatever the count";
    attach->click();
    EXPECT_EQ(AppToast::liveMessage(), u"Maximum 1 files allowed"_s);
}

// PNG renders of the narrow composer's states, light and dark, English and
// Burmese, under the build folder for a person to look at.
TEST_F(ComposerNarrowTest, RendersInBothThemesAndLanguages)
{
    const QString dir = renderOutputDir(u"composer"_s);
    struct State {
        const char *name;
        std::function<void()> setUp;
    };
    // Each setUp runs on a newly built narrow composer, so a state describes only what differs
    // from an empty one.
    const QList<State> states = {
        {"empty", [] {}},
        {"text_and_chips",
         [this] {
             // Refused for good: no back-off to wait out.
             scriptUploadFailure(m_service, 422, QJsonObject{{u"message"_s, u"refused"_s}});
             // Dropped and waited for on its own, so the scripted refusal meets this file and not
             // the notes that follow.
             composer().handleDroppedFiles({writeFile(u"failed budget.pdf"_s, "%PDF-1.4 a")});
             EXPECT_TRUE(settle([this] { return list().failedFiles().size() == 1; }));
             composer().handleDroppedFiles({writeFile(u"notes.txt"_s, "notes")});
             // A failed file stays in the list without being pending, so two files with none
             // pending means one failed and one uploaded.
             EXPECT_TRUE(settle(
                 [this] { return list().files.size() == 2 && list().pendingFiles().isEmpty(); }));
             field()->setContent(CompactContent{u"Here are the two files"_s, {}});
         }},
        {"tall",
         [this] {
             field()->setContent(CompactContent{u"A longer note written in the taller box"_s, {}});
             part<QAbstractButton>("composerNarrowTall")->click();
         }},
    };
    // Two themes, two languages and three states make twelve pictures.
    for (const bool dark : {false, true}) {
        for (const char *language : {"en", "my"}) {
            for (const State &state : states) {
                // Theme and language are set before the composer is built, so it is created with
                // them and not switched over afterwards.
                themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
                m_scope->setLocalizations(
                    AppLocalizations::forLanguageCode(QString::fromLatin1(language)));
                MessageInputWidget &composer = narrowComposer(380);
                state.setUp();
                // Takes the height the content asks for, so the picture ends where the composer
                // does.
                composer.resize(380, composer.sizeHint().height());
                QCoreApplication::processEvents();
                const QString file =
                    dir + u"/composer_narrow_%1_%2_%3.png"_s.arg(QString::fromLatin1(state.name),
                                                                 dark ? u"dark"_s : u"light"_s,
                                                                 QString::fromLatin1(language));
                EXPECT_TRUE(composer.grab().save(file)) << file.toStdString();
                // The composer holds a reference to the container, so it has to go first. Dropping
                // the container as well empties the upload list; otherwise the files of one
                // picture would turn up in the next.
                closeComposer();
                m_container.reset();
            }
        }
    }
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin::test
