/*
 * Exercises the message composer through its real widgets, with a fixture standing in for the
 * host, the upload store, the link lookup and the clock. A test first sets host config or provider
 * overrides, then lets composer() provide the widget, types, pastes or drops files, and waits with
 * settle() before reading what arrived. Results are read from several places: the host's
 * submissions, the attachment list, the drafts, the typing notices and the toast. Attachments and
 * drafts are keyed by composer scope and conversation, which is what keeps an edit apart from the
 * draft it interrupts. The parameterised suites cover the spotlight lock, link pictures and shared
 * text.
 */
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "composer_fixture.h"
#include "fake_service/upload_routes.h"
#include "features/chat/presentation/composer/chat_draft_notifier.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/composer/dismiss_edit_dialog.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/spotlight_lock_toggle.h"
#include "features/chat/presentation/room_view_state.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/images/common_cached_image.h"
#include "shared/overlay/overlay_host.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/rich_text/quill_text_edit.h"
#include "support/case_name.h"
#include "support/file_modes.h"
#include "support/run_task.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Adds helpers that look up widgets and state afresh on each call. A stored pointer or list would
// go stale once the composer is closed, an edit starts or the conversation changes.
class MessageInputWidgetTest : public ComposerFixture {
protected:
    MentionTextField *field() { return child<MentionTextField>("composerField"); }

    // Sends real key presses, so typing notices, spelling and link timers run as they do for a
    // user. A character outside Latin-1 has no char form and is typed as "x", so such text has to
    // come in by clipboard or host content.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(field(), c.toLatin1() ? c.toLatin1() : 'x');
    }

    // Uses the host's current slug, so the result follows a change of conversation. An edit keeps
    // its files under the separate scope "chat_input_edit".
    AttachmentUploadState list(const QString &scope = u"chat_input"_s)
    {
        return m_container->read(
            attachmentUploadNotifierProvider(AttachmentListKey{scope, m_host.config.slug}));
    }

    // True once files exist and none is pending. The check for an empty list stops a wait from
    // passing before the files are even added. A failed upload is not pending either, so a test
    // that cares has to look at failedFiles() as well.
    bool allUploaded()
    {
        const AttachmentUploadState state = list();
        return !state.files.isEmpty() && state.pendingFiles().isEmpty();
    }

    /// The dialog closes on the kit's clock: its turns are advanced.
    std::optional<bool> answerOf(QCoro::Task<bool> task)
    {
        // Shared with the callback, so a late answer after a timeout still has somewhere to write.
        // On a timeout the caller gets an empty optional, which equals neither true nor false.
        auto answer = std::make_shared<std::optional<bool>>();
        QCoro::connect(std::move(task), m_window.get(), [answer](bool value) { *answer = value; });
        const bool settled = settle([&answer] { return answer->has_value(); }, true, 5000);
        EXPECT_TRUE(settled);
        return *answer;
    }

    InputMention ann() const { return InputMention{u"u1"_s, u"Ann"_s, std::nullopt, false}; }

    ChatMessage sentMessage(QString id, QString text)
    {
        ChatMessage message;
        message.id = std::move(id);
        message.message = std::move(text);
        message.isMe = true;
        return message;
    }
};

TEST_F(MessageInputWidgetTest, EnterSendsShiftEnterBreaksTheLineAndBlanksStay)
{
    composer();
    type(u"   "_s);
    QTest::keyClick(field(), Qt::Key_Return);
    // Blank text is not sent, and it is not cleared from the field either.
    EXPECT_TRUE(m_host.submitted.isEmpty());
    EXPECT_EQ(field()->toPlainText(), u"   "_s);

    // Without this the three blanks would still stand in front of "ab".
    field()->clearContent();
    type(u"ab"_s);
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    type(u"cd"_s);
    QTest::keyClick(field(), Qt::Key_Return);
    // The message reaches the host asynchronously, so first() may only be read after this wait.
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"ab\ncd"_s);
    EXPECT_EQ(m_host.submitted.first().type, MessageType::Text);
    EXPECT_TRUE(m_host.submitted.first().uploadIds.isEmpty());
    EXPECT_TRUE(field()->toPlainText().isEmpty());
}

// While the host produces an answer the send slot stops it, in both forms,
// and the host's own control stands just before that slot.
TEST_F(MessageInputWidgetTest, WhileTheHostGeneratesTheSendSlotStopsItBesideTheHostsControl)
{
    composer();
    auto *picker = new QPushButton(u"Model"_s);
    composer().setTrailingAction(picker);
    m_host.config.isGenerating = true;
    // The changed config is applied by this call; the events processed next let the layout settle
    // before positions are compared.
    composer().refreshFromHost();
    QCoreApplication::processEvents();
    auto *stop = child<ComposerIconButton>("composerStop");
    auto *send = child<ComposerIconButton>("composerSend");
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(send->isVisible());
    // The host's control was created without a parent; the composer has placed it in the row that
    // holds the stop button.
    EXPECT_EQ(picker->parentWidget(), stop->parentWidget());
    EXPECT_LT(picker->geometry().right(), stop->geometry().left());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(m_host.stops, 1);

    // Narrow, the one button stops while generating and sends otherwise.
    composer().resize(400, 300);
    QCoreApplication::processEvents();
    auto *narrowSend = child<ComposerIconButton>("composerNarrowSend");
    ASSERT_NE(narrowSend, nullptr);
    // The same control has moved into the narrow row: the widget is reparented, not created a
    // second time.
    EXPECT_EQ(picker->parentWidget()->objectName(), u"composerNarrowActions"_s);
    QTest::mouseClick(narrowSend, Qt::LeftButton);
    EXPECT_EQ(m_host.stops, 2);
    // Two clicks on a stop button have sent nothing, the second of them on the button that
    // otherwise sends.
    EXPECT_TRUE(m_host.submitted.isEmpty());

    m_host.config.isGenerating = false;
    composer().refreshFromHost();
    QTest::keyClicks(child<MentionTextField>("composerField"), u"next question"_s);
    QCoreApplication::processEvents();
    QTest::mouseClick(narrowSend, Qt::LeftButton);
    EXPECT_TRUE(advanceUntil([this] { return m_host.submitted.size() == 1; }));
    // The count stays at two, so the third click was taken as a send and not as another stop.
    EXPECT_EQ(m_host.stops, 2);

    composer().resize(720, 300);
    QCoreApplication::processEvents();
    // Widening moves the host's control back beside the send button, which is visible again now
    // that nothing is being generated.
    EXPECT_EQ(picker->parentWidget(), send->parentWidget());
    EXPECT_TRUE(send->isVisible());
    EXPECT_FALSE(stop->isVisible());
}

TEST_F(MessageInputWidgetTest, BackspaceRemovesAChipWithItsRecord)
{
    composer();
    type(u"hi @An"_s);
    // In "hi @An" the "@" is at 3 and the query "An" is 2 long, so "@An" gives way to the chip and
    // a space after it.
    field()->insertMentionAt(3, 2, ann());
    // The body carries the chip as a token and drops the space that follows it, because blanks at
    // the end are trimmed.
    EXPECT_EQ(composer().currentBody(), u"hi @[Ann](u1)"_s);
    type(u"x"_s);
    QTest::keyClick(field(), Qt::Key_Backspace); // the x
    QTest::keyClick(field(), Qt::Key_Backspace); // the space after the chip
    QTest::keyClick(field(), Qt::Key_Backspace); // the chip, whole
    EXPECT_TRUE(field()->mentions().isEmpty());
    // The field keeps its trailing space while the body below loses it, so the two differ by one
    // character.
    EXPECT_EQ(field()->toPlainText(), u"hi "_s);
    EXPECT_EQ(composer().currentBody(), u"hi"_s);
}

TEST_F(MessageInputWidgetTest, PasteTakesAnImageFirstAndTextOtherwise)
{
    composer();
    type(u"a"_s);
    // The placeholder has a space on either side. Dropping it alone leaves two spaces in a row,
    // which the expected text shows.
    QApplication::clipboard()->setText(u"pasted \uFFFC text"_s);
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    // A placeholder from outside carries no person: it is dropped, not a chip.
    EXPECT_EQ(field()->toPlainText(), u"apasted  text"_s);
    EXPECT_TRUE(field()->mentions().isEmpty());

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(0x336699);
    QApplication::clipboard()->setImage(picture);
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    // The pasted picture is written to a file and uploaded like any other attachment, so the list
    // fills some time after the key.
    ASSERT_TRUE(settle([this] { return allUploaded(); }));
    const AttachmentUploadState state = list();
    ASSERT_EQ(state.files.size(), 1);
    EXPECT_EQ(state.files.first().fileType, FileType::Image);
    EXPECT_EQ(state.files.first().fileName, u"image.png"_s);
    // The picture went to the attachment list and left the text as it was.
    EXPECT_EQ(field()->toPlainText(), u"apasted  text"_s);
    // Taken now because the list entry, and the path with it, is gone after the removal.
    const QString tempCopy = state.files.first().filePath;
    EXPECT_TRUE(QFileInfo::exists(tempCopy));

    // Removing the picture deletes the composer's own copy.
    m_container
        ->read(attachmentUploadNotifierProvider(AttachmentListKey{u"chat_input"_s, u"room-a"_s})
                   .notifier())
        .removeFile(state.files.first().id);
    EXPECT_FALSE(QFileInfo::exists(tempCopy));
}

TEST_F(MessageInputWidgetTest, TypingStormAnnouncesOnceEveryFourSecondsAndStopsOnSend)
{
    composer();
    // 50 keystrokes a second for ten seconds.
    for (int i = 0; i < 500; ++i) {
        QTest::keyClick(field(), 'a' + i % 26);
        m_clock.advance(20ms);
    }
    // 500 keys at 20 ms apart span ten seconds. Notices fall at 0, 4 and 8 seconds, and the next
    // would be due at 12, so there are three.
    const QList<TypingNotice> announced(3, TypingNotice{true, u"room-a"_s});
    EXPECT_EQ(m_typing, announced);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    // Three announcements and the one stop that sending adds.
    ASSERT_EQ(m_typing.size(), 4);
    EXPECT_EQ(m_typing.last(), (TypingNotice{false, u"room-a"_s}));
    // Nothing typed since: no second stop, and blanks announce nothing.
    type(u"  "_s);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(m_typing.size(), 4);
}

TEST_F(MessageInputWidgetTest, TypingNoticesAreOffWhereTheHostSaysSo)
{
    // Set before the composer is first asked for, so it already holds when the first key is typed.
    m_host.config.sendTypingNotices = false;
    composer();
    type(u"hello"_s);
    EXPECT_TRUE(m_typing.isEmpty());
}

TEST_F(MessageInputWidgetTest, DraftsFollowTheConversation)
{
    composer();
    type(u"for a"_s);
    m_host.config.slug = u"room-b"_s;
    // The refresh notices the new slug, keeps "for a" under the old conversation and loads the new
    // one's draft, which is empty.
    composer().refreshFromHost();
    EXPECT_TRUE(field()->toPlainText().isEmpty());
    type(u"for b"_s);
    m_host.config.slug = u"room-a"_s;
    composer().refreshFromHost();
    EXPECT_EQ(field()->toPlainText(), u"for a"_s);
    // Restoring a draft must not pull the keyboard focus into the field.
    EXPECT_FALSE(field()->hasFocus());

    // Closing keeps the draft; a composer opened again finds it.
    closeComposer();
    // The lookup opens a new composer, so this text comes from the draft store and not from the
    // old widget.
    EXPECT_EQ(field()->toPlainText(), u"for a"_s);
}

TEST_F(MessageInputWidgetTest, UnknownWordsAreUnderlined300MsAfterTheLastChange)
{
    composer();
    // The checker loads asynchronously. Without this wait the clock could run past the delay with
    // nothing there to check the words.
    ASSERT_TRUE(settle([this] { return m_container->read(spellCheckerProvider).hasValue(); }));
    type(u"the helo"_s);
    m_clock.advance(200ms);
    // Typing again restarts the delay. If it did not, the first words would be marked 100 ms into
    // the next step, and the check at 299 ms would fail.
    type(u" wrld NASA"_s);
    m_clock.advance(299ms);
    EXPECT_TRUE(field()->misspelledRanges().isEmpty());
    m_clock.advance(1ms);
    const QList<MisspelledRange> marked = field()->misspelledRanges();
    // "the" is a known word and "NASA" is left alone, so of four words two are marked.
    ASSERT_EQ(marked.size(), 2);
    // In "the helo wrld NASA" the word "helo" starts at 4 and ends before 8.
    EXPECT_EQ(marked.at(0), (MisspelledRange{4, 8, u"helo"_s}));
    EXPECT_EQ(marked.at(1).word, u"wrld"_s);
    EXPECT_EQ(field()->extraSelections().size(), 2);
    // Sending clears the marks with the text.
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_TRUE(field()->extraSelections().isEmpty());
}

TEST_F(MessageInputWidgetTest, AnEmojiReplacesTheSelectionAndThePanelStaysOpen)
{
    composer();
    type(u"say hi"_s);
    QTextCursor cursor = field()->textCursor();
    // The anchor is at 6 and the caret at 4, so the selection runs backwards. The replacement has
    // to work from its ordered ends; taking the anchor as the start would go wrong here.
    cursor.setPosition(6);
    cursor.setPosition(4, QTextCursor::KeepAnchor); // "hi", right to left
    field()->setTextCursor(cursor);
    QTest::mouseClick(child<QAbstractButton>("composerEmoji"), Qt::LeftButton);
    auto *picker = composer().findChild<CommonEmojiPicker *>();
    ASSERT_NE(picker, nullptr);
    // The emojis load asynchronously, and until then there is no cell to click.
    ASSERT_TRUE(settle([picker] { return picker->isLoaded(); }));
    picker->selectCategory(1);
    // An empty list gives an empty string here, which the next line turns into a clear failure.
    const QString emoji = picker->shownEmojis().value(0);
    ASSERT_FALSE(emoji.isEmpty());
    // Cell 0 shows the emoji read just above, so the click inserts a known value.
    QTest::mouseClick(picker->grid(), Qt::LeftButton, {}, picker->cellRect(0).center());
    EXPECT_EQ(field()->toPlainText(), u"say "_s + emoji);
    // The panel stays up after a pick, so another emoji can follow.
    EXPECT_TRUE(child<QWidget>("composerEmojiSlot")->isVisible());
}

TEST_F(MessageInputWidgetTest, TheExpandedEditorSendsFormattingAndCollapsesBackWithItsChips)
{
    composer();
    type(u"Hi "_s);
    // With -1 there is no typed "@" to replace: the chip goes in at 3, right after "Hi ", followed
    // by its own space.
    field()->insertMentionAt(3, -1, ann());
    // The icon shows only past two lines; its action is the same for one line.
    child<ComposerIconButton>("composerExpand")->click();
    auto *editor = composer().findChild<QuillEditorWithToolbar *>()->editor();
    ASSERT_TRUE(editor->isVisible());
    QTextCursor all(editor->document());
    all.setPosition(0);
    all.setPosition(2, QTextCursor::KeepAnchor); // "Hi"
    editor->setTextCursor(all);
    editor->toggleInline(QuillTextEdit::Inline::Bold);
    QTextCursor end(editor->document());
    end.movePosition(QTextCursor::End);
    editor->setTextCursor(end);
    // The text goes after the chip's space, and the break starts a second paragraph. The list is
    // toggled with the caret there, so the first paragraph stays plain.
    editor->insertPlainText(u"\nitem"_s);
    editor->toggleList(QuillTextEdit::ListKind::Bullet);
    // A Quill delta puts a line's format on its closing line break, so the bullet sits on the last
    // "\n" and not on "item". Bold covers just the two selected letters, which splits "Hi" from
    // the space after it, and the mention travels as a token in an insert of its own.
    EXPECT_EQ(
        composer().currentBody(),
        uR"json([{"insert":"Hi","attributes":{"bold":true}},{"insert":" "},{"insert":"@[Ann](u1)"},{"insert":" \nitem"},{"insert":"\n","attributes":{"list":"bullet"}}])json"_s);

    QTest::mouseClick(child<QAbstractButton>("composerCollapse"), Qt::LeftButton);
    EXPECT_TRUE(field()->isVisible());
    EXPECT_EQ(field()->mentions(), QList<InputMention>{ann()});
    // Collapsing drops bold and bullet but keeps the chip's record and the line break. The space
    // before the break survives, as it is not at the end of the body.
    EXPECT_EQ(composer().currentBody(), u"Hi @[Ann](u1) \nitem"_s);
}

TEST_F(MessageInputWidgetTest, TheExpandIconAppearsOnTheThirdLine)
{
    composer();
    type(u"a"_s);
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    type(u"b"_s);
    // Two lines are the limit at which the compact field still keeps its usual buttons.
    EXPECT_FALSE(child<QWidget>("composerExpand")->isVisible());
    EXPECT_TRUE(child<QWidget>("composerEmoji")->isVisible());
    QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
    type(u"c"_s);
    EXPECT_TRUE(child<QWidget>("composerExpand")->isVisible());
    // The emoji and attach buttons give way to it.
    EXPECT_FALSE(child<QWidget>("composerEmoji")->isVisible());
}

TEST_F(MessageInputWidgetTest, ATypedLinkShowsItsCardUntilDismissed)
{
    OpenGraphRecord page;
    page.title = u"Quarterly plan"_s;
    page.siteName = u"Example"_s;
    // Registered before the link is typed, under exactly the address that appears in the text.
    m_openGraph->pages.insert(u"https://example.org/plan"_s, page);
    composer();
    type(u"see https://example.org/plan"_s);
    // 449 ms is one short of the 450 ms delay, so no card is up yet.
    m_clock.advance(std::chrono::milliseconds(449));
    EXPECT_FALSE(child<QWidget>("composeLinkPreview")->isVisible());
    m_clock.advance(std::chrono::milliseconds(1));
    // The delay only starts the lookup; the card follows once the page's record arrives.
    ASSERT_TRUE(settle([this] { return child<QWidget>("composeLinkPreview")->isVisible(); }));
    EXPECT_EQ(child<QLabel>("composeLinkPreviewTitle")->text(), u"Quarterly plan"_s);
    EXPECT_EQ(child<QLabel>("composeLinkPreviewSite")->text(), u"Example"_s);

    QTest::mouseClick(child<QAbstractButton>("composeLinkPreviewClose"), Qt::LeftButton);
    EXPECT_FALSE(child<QWidget>("composeLinkPreview")->isVisible());
    // The text changes but the link in it does not, so the dismissed card has to stay away.
    type(u" ok"_s);
    // Longer than the 450 ms delay, so a second lookup would have started by now.
    m_clock.advance(std::chrono::milliseconds(500));
    QCoreApplication::processEvents();
    EXPECT_FALSE(child<QWidget>("composeLinkPreview")->isVisible());
    // Nothing of the card goes with the message.
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"see https://example.org/plan ok"_s);
}

TEST_F(MessageInputWidgetTest, TextsFollowTheApplicationsLanguage)
{
    composer();
    EXPECT_EQ(field()->placeholderText(), u"Say something..."_s);
    // The switch reaches the composer on the loop's next turn.
    m_scope->setLocalizations(AppLocalizations::forLanguageCode(u"my"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->placeholderText(), AppLocalizations::forLanguageCode(u"my").composerHint());
    // Guards the check above: if the second language fell back to the English text, that
    // comparison would pass without showing that anything had switched.
    EXPECT_NE(field()->placeholderText(), u"Say something..."_s);
    m_scope->setLocalizations(AppLocalizations::forLanguageCode(u"en"));
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->placeholderText(), u"Say something..."_s);
    // A host's own hint wins in both languages.
    m_host.config.hintText = u"Ask me anything..."_s;
    composer().refreshFromHost();
    EXPECT_EQ(field()->placeholderText(), u"Ask me anything..."_s);
}

TEST(ChatDraftStore, KeepsTheTwentyNewestDrafts)
{
    ChatDraftNotifier drafts;
    // Saves room-0 to room-20, one more than the store holds, so the first one saved is pushed
    // out.
    for (int i = 0; i < 21; ++i)
        drafts.saveDraft(ComposerKey{u"chat_input"_s, u"room-%1"_s.arg(i)}, u"text %1"_s.arg(i));
    EXPECT_TRUE(drafts.draftFor(ComposerKey{u"chat_input"_s, u"room-0"_s}).isEmpty());
    EXPECT_EQ(drafts.draftFor(ComposerKey{u"chat_input"_s, u"room-1"_s}), u"text 1"_s);
    EXPECT_EQ(drafts.state().drafts.size(), ChatDraftNotifier::kMaxDrafts);
    // Another composer's draft of the same conversation is its own.
    EXPECT_TRUE(drafts.draftFor(ComposerKey{u"chat_input_mobile"_s, u"room-1"_s}).isEmpty());
    // Saving an empty text removes the entry instead of storing a blank one, so the count falls
    // from 20 to 19.
    drafts.saveDraft(ComposerKey{u"chat_input"_s, u"room-1"_s}, QString());
    EXPECT_EQ(drafts.state().drafts.size(), ChatDraftNotifier::kMaxDrafts - 1);
}

TEST_F(MessageInputWidgetTest, AnEditStashesTheDraftAndGivesItBackWhenCancelled)
{
    composer();
    composer().handleDroppedFiles(
        {writeFile(u"one.pdf"_s, "%PDF-1.4 one"), writeFile(u"two.txt"_s, "two")});
    // The uploads finish before the edit begins, so the list that is set aside holds completed
    // files.
    ASSERT_TRUE(settle([this] { return allUploaded(); }));
    type(u"draft text"_s);

    // The host's record of the edit and the composer's own are separate, so the test sets both.
    m_host.edit = sentMessage(u"m1"_s, u"sent @[Ann](u1)"_s);
    composer().loadContentForEdit(*m_host.edit);
    EXPECT_TRUE(composer().isEditing());
    // The token in the sent text becomes a chip on loading and is written out as the same token
    // again.
    EXPECT_EQ(composer().currentBody(), u"sent @[Ann](u1)"_s);
    EXPECT_EQ(field()->mentions().size(), 1);
    // The edit has its own attachment list, which starts empty; the draft's two files are not
    // mixed into it.
    EXPECT_TRUE(list(u"chat_input_edit"_s).files.isEmpty());
    // A save action is published while an edit is open and withdrawn when it ends, as the check
    // after the cancel shows.
    EXPECT_TRUE(m_container->read(messageEditSaveProvider).has_value());

    QTest::mouseClick(child<QAbstractButton>("composerEditCancel"), Qt::LeftButton);
    EXPECT_FALSE(composer().isEditing());
    EXPECT_EQ(m_host.editsEnded, 1);
    // The edit's text gives way to the stashed draft, and the files below return in their old
    // order.
    EXPECT_EQ(field()->toPlainText(), u"draft text"_s);
    const AttachmentUploadState restored = list();
    ASSERT_EQ(restored.files.size(), 2);
    EXPECT_EQ(restored.files.at(0).fileName, u"one.pdf"_s);
    EXPECT_EQ(restored.files.at(1).fileName, u"two.txt"_s);
    EXPECT_FALSE(m_container->read(messageEditSaveProvider).has_value());
    EXPECT_TRUE(m_host.submitted.isEmpty());
}

TEST_F(MessageInputWidgetTest, AFailedSaveKeepsTheTextAndTheEdit)
{
    composer();
    // Typed before the edit and looked for again at the very end, after a refused save and an
    // accepted one.
    type(u"draft"_s);
    m_host.edit = sentMessage(u"m7"_s, u"old"_s);
    composer().loadContentForEdit(*m_host.edit);
    // Unchanged: nothing to save.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_host.submitted.isEmpty());

    type(u" new"_s);
    EXPECT_TRUE(composer().isEditDirty());
    EXPECT_TRUE(m_container->read(editDirtyProvider));
    // The host now refuses what it is given, though it still records it. That is why the wait
    // below can end, and why the retry makes the count two.
    m_host.accept = false;
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().editedMessageId, u"m7"_s);
    // Loading leaves the caret at the end, so the typed text is added after "old".
    EXPECT_EQ(m_host.submitted.first().body, u"old new"_s);
    // A refused save changes nothing for the user: the edit stays open and the text stays in the
    // field.
    EXPECT_TRUE(composer().isEditing());
    EXPECT_EQ(composer().currentBody(), u"old new"_s);

    m_host.accept = true;
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return m_host.submitted.size() == 2; }));
    EXPECT_FALSE(composer().isEditing());
    EXPECT_FALSE(m_container->read(editDirtyProvider));
    // An accepted save ends the edit and brings back the stashed draft, just as a cancel does.
    EXPECT_EQ(field()->toPlainText(), u"draft"_s);
}

TEST_F(MessageInputWidgetTest, LeavingWithUnsavedChangesAsksOnce)
{
    composer();
    // Fetches the list on each call, because dialogs come and go during the test.
    const auto modals = [this] { return m_window->overlay().items(OverlayLayer::Modal); };
    // Nothing unsaved: no question.
    EXPECT_TRUE(runTask(confirmLeavingEdit(&composer(), m_container.get())));
    EXPECT_TRUE(modals().isEmpty());

    m_host.edit = sentMessage(u"m3"_s, u"first"_s);
    composer().loadContentForEdit(*m_host.edit);
    type(u" change"_s);
    // The task is kept, not waited for: it finishes only after a button in its dialog is clicked,
    // and that click comes from this same thread.
    auto leaving = confirmLeavingEdit(&composer(), m_container.get());
    // Lets the dialog appear before it is looked for.
    QCoreApplication::processEvents();
    ASSERT_EQ(modals().size(), 1);
    auto *save = modals().first()->findChild<QWidget *>(u"confirmButton"_s);
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    // "Save" saves the edit and stays.
    EXPECT_EQ(answerOf(std::move(leaving)), false);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().editedMessageId, u"m3"_s);
    // The dialog goes away over time. Waiting for it means that first() further down finds the
    // second dialog and not the remains of this one.
    EXPECT_TRUE(settle([&modals] { return modals().isEmpty(); }));

    m_host.edit = sentMessage(u"m4"_s, u"second"_s);
    composer().loadContentForEdit(*m_host.edit);
    type(u" again"_s);
    auto dismissing = confirmLeavingEdit(&composer(), m_container.get());
    QCoreApplication::processEvents();
    ASSERT_EQ(modals().size(), 1);
    QTest::mouseClick(modals().first()->findChild<QWidget *>(u"cancelButton"_s), Qt::LeftButton);
    // True means the user may leave. The unsaved change to m4 is given up, so the host still has
    // only the submission for m3.
    EXPECT_EQ(answerOf(std::move(dismissing)), true);
    EXPECT_EQ(m_host.submitted.size(), 1);
}

TEST_F(MessageInputWidgetTest, TypingBackToTheBaselineMakesTheEditCleanAgain)
{
    composer();
    m_host.edit = sentMessage(u"m2"_s, u"same"_s);
    composer().loadContentForEdit(*m_host.edit);
    type(u"x"_s);
    EXPECT_TRUE(m_container->read(editDirtyProvider));
    // The text equals the loaded one again. Dirtiness therefore comes from comparing with that
    // baseline, not from a flag that the first key sets for good.
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_FALSE(m_container->read(editDirtyProvider));
}

TEST_F(MessageInputWidgetTest, ADropTakesWhatFitsAndSaysWhyTheRestWasLeft)
{
    // Twelve files are dropped: one of a refused type, one that is too large, a photo, a PDF and
    // eight notes. Leaving out the first two gives exactly ten, the most that fit.
    QStringList drop;
    drop << writeFile(u"setup.exe"_s, "MZ");
    drop << sparseFile(u"huge.pdf"_s, 250LL * 1000 * 1000);
    const QString photo = m_dir.filePath(u"photo.jpg"_s);
    // Needs ImageMagick's convert on the path. A missing program or a failed run gives a result
    // other than 0 and stops the test here.
    ASSERT_EQ(
        QProcess::execute(u"convert"_s, {u"-size"_s, u"4000x3000"_s, u"xc:gray"_s, u"+noise"_s,
                                         u"Random"_s, u"-quality"_s, u"85"_s, photo}),
        0);
    drop << photo;
    drop << writeFile(u"report.pdf"_s, "%PDF-1.4 report");
    for (int i = 0; i < 8; ++i)
        drop << writeFile(u"note%1.txt"_s.arg(i), "note");
    ASSERT_EQ(drop.size(), 12);

    composer().handleDroppedFiles(drop);
    // Read without waiting, because refusals are reported during the drop itself.
    const std::optional<QString> toast = AppToast::liveMessage();
    ASSERT_TRUE(toast.has_value());
    EXPECT_TRUE(toast->contains(u"setup.exe"_s));
    EXPECT_TRUE(toast->contains(u"huge.pdf"_s));
    ASSERT_TRUE(settle([this] { return list().files.size() == 10 && allUploaded(); }));

    const AttachmentUploadState state = list();
    // Refused files leave no gap: the photo was third in the drop and is first in the list.
    EXPECT_EQ(state.files.at(0).fileName, u"photo.jpg"_s);
    EXPECT_EQ(state.files.at(1).fileName, u"report.pdf"_s);
    // The photo went up downscaled to a long edge of 1920.
    const FakeUpload *photoUpload = m_store->byId(state.uploadedIds.value(state.files.at(0).id));
    ASSERT_NE(photoUpload, nullptr);
    const QImage uploaded = QImage::fromData(photoUpload->content);
    // 4000 x 3000 is scaled by 1920 / 4000 = 0.48, and 3000 x 0.48 = 1440, so the proportions are
    // kept.
    EXPECT_EQ(uploaded.size(), QSize(1920, 1440));

    // Two more do not fit: both left out, and said so.
    composer().handleDroppedFiles({writeFile(u"late1.txt"_s, "x"), writeFile(u"late2.txt"_s, "y")});
    ASSERT_TRUE(AppToast::liveMessage().has_value());
    EXPECT_TRUE(AppToast::liveMessage()->contains(u"10"_s));
    EXPECT_EQ(list().files.size(), 10);

    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    // Compared with the state copied before sending, since the live list is emptied by then. The
    // ids go out in list order.
    EXPECT_EQ(m_host.submitted.first().uploadIds, state.completedUploadIds());
    // Files with no text make a File message; text with a file goes out as Text, as the retry test
    // shows.
    EXPECT_EQ(m_host.submitted.first().type, MessageType::File);
    EXPECT_TRUE(list().files.isEmpty());
    // The downscaled copy was the composer's own: gone once sent.
    EXPECT_TRUE(QDir(composerTempFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(MessageInputWidgetTest, AFileNameKeepsItsBackslash)
{
    // On this platform "\\" is part of a name, never a folder separator.
    const QString path = writeFile(u"q1\\q2 plan.txt"_s, "plan");
    // Two stages are checked: the name taken from the path, and further down the name that the
    // attachment list holds after the upload.
    EXPECT_EQ(ComposerAttachmentPicker::picksOf({path}, FileSource::File).first().name,
              u"q1\\q2 plan.txt"_s);
    composer().handleDroppedFiles({path});
    ASSERT_TRUE(settle([this] { return allUploaded(); }));
    EXPECT_EQ(list().files.first().fileName, u"q1\\q2 plan.txt"_s);
}

TEST_F(MessageInputWidgetTest, AFailedUploadBlocksSendingUntilRetried)
{
    composer();
    scriptUploadFailure(m_service, 503, QJsonObject{{u"message"_s, u"busy"_s}}, 5);
    composer().handleDroppedFiles({writeFile(u"a.pdf"_s, "%PDF-1.4 a")});
    // The wait ends when nothing is pending, which a failed file also satisfies; the next line
    // confirms that it did fail.
    ASSERT_TRUE(settle([this] { return allUploaded(); }, true));
    ASSERT_EQ(list().failedFiles().size(), 1);
    type(u"with file"_s);
    // Clears earlier toasts, so the message read below is the one this Enter causes.
    AppToast::reset();
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_host.submitted.isEmpty());
    EXPECT_EQ(AppToast::liveMessage(),
              u"Some files failed to upload. Please retry or remove failed files."_s);

    auto *retry = child<QWidget>("composerFileRetry");
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    // Both conditions are needed: right after the click the file may have left the failed ones
    // while its upload is still running.
    ASSERT_TRUE(settle([this] { return list().failedFiles().isEmpty() && allUploaded(); }));
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().type, MessageType::Text);
    EXPECT_EQ(m_host.submitted.first().uploadIds.size(), 1);
}

// In a confidential conversation a PDF's card carries the spotlight lock; a
// locked PDF goes out among the spotlight ids. Elsewhere no card has one.
struct SpotlightCase {
    // Used for the test's name, so it must be unique and made of letters, digits and underscores,
    // as gtest requires.
    const char *name;
    bool confidential;
};

class ComposerSpotlightLock
    : public MessageInputWidgetTest
    , public ::testing::WithParamInterface<SpotlightCase> {};

TEST_P(ComposerSpotlightLock, OnlyAConfidentialPdfCanGoLocked)
{
    const SpotlightCase &c = GetParam();
    // The container is made by hand here because the confidential slug has to be in place before
    // the composer is built and draws its first cards.
    m_container = makeContainer();
    if (c.confidential)
        m_container->read(memberConfidentialSlugsProvider.notifier())
            .setState(QSet<QString>{u"room-a"_s});
    composer().handleDroppedFiles(
        {writeFile(u"plan.pdf"_s, "%PDF-1.4 plan"), writeFile(u"notes.txt"_s, "notes")});
    ASSERT_TRUE(settle([this] { return list().files.size() == 2 && allUploaded(); }));
    const QList<QAbstractButton *> locks =
        composer().findChildren<QAbstractButton *>(u"composerSpotlightLock"_s);
    // One lock for two files in the confidential case: the PDF's card has it and the text file's
    // does not.
    ASSERT_EQ(locks.size(), c.confidential ? 1 : 0);
    const AttachmentUploadState before = list();
    // Read before sending, which empties the list. Index 0 is the PDF, since files keep the order
    // in which they were dropped.
    const QString pdfUpload = before.uploadedIds.value(before.files.at(0).id);
    if (c.confidential) {
        locks.first()->click();
        // Locking changes the list and the cards are built again, so the button clicked above must
        // not be used after this; it is looked up anew below.
        ASSERT_TRUE(settle([this] { return !list().lockedFileIds.isEmpty(); }));
        EXPECT_TRUE(list().isLocked(list().files.at(0).id)) << "the PDF, not the text file";
        // The rebuilt card shows it locked.
        const auto *shown = static_cast<SpotlightLockToggle *>(
            composer().findChild<QAbstractButton *>(u"composerSpotlightLock"_s));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isLocked());
    }
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    // A locked PDF is still among the ordinary upload ids. The spotlight ids name a subset of them
    // and do not replace them.
    EXPECT_EQ(m_host.submitted.first().uploadIds.size(), 2);
    EXPECT_EQ(m_host.submitted.first().spotlightUploadIds,
              c.confidential ? QStringList{pdfUpload} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Conversations, ComposerSpotlightLock,
                         ::testing::Values(SpotlightCase{"confidential", true},
                                           SpotlightCase{"ordinary", false}),
                         test::CaseName{});

// The card's picture comes through the file cache, 40 × 40; a page without
// one shows none, never a made-up picture.
QString &composerLinkPictureFile()
{
    // Static because the lookup below is a free function that captures nothing. The value outlasts
    // a case, so each case assigns its own path before the composer is built.
    static QString path;
    return path;
}

QCoro::Task<Result<QString>> composerLinkPictureLookup(Ref, QString url)
{
    // The page named it: the card asks for it as an outside address.
    if (url == outsideCacheAddress(u"https://example.org/plan.png"_s))
        co_return Result<QString>::success(composerLinkPictureFile());
    // An address in any other form is refused, so the picture shows only if the card asks for it
    // as an outside address.
    co_return Result<QString>::failure(Failure{u"not cached"_s});
}

struct LinkPictureCase {
    const char *name;
    // No value means that the page names no picture. A value of blanks has to be treated the same
    // way.
    std::optional<QString> image;
    bool shown;
};

class ComposerLinkPicture
    : public MessageInputWidgetTest
    , public ::testing::WithParamInterface<LinkPictureCase> {};

TEST_P(ComposerLinkPicture, ComesFromTheFileCacheOrIsNotThere)
{
    const LinkPictureCase &c = GetParam();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(0x3366aa);
    composerLinkPictureFile() = m_dir.filePath(u"plan.png"_s);
    ASSERT_TRUE(picture.save(composerLinkPictureFile()));
    // Pushed before the first use of composer(), so the container is built with this lookup in
    // place.
    m_extraOverrides.push_back(cachedFileProvider.overrideWith(composerLinkPictureLookup));
    OpenGraphRecord page;
    page.title = u"Quarterly plan"_s;
    page.image = c.image;
    m_openGraph->pages.insert(u"https://example.org/plan"_s, page);
    composer();
    type(u"see https://example.org/plan"_s);
    m_clock.advance(std::chrono::milliseconds(450));
    // The card appears in all three cases because the page has a title; the picture alone differs.
    ASSERT_TRUE(settle([this] { return child<QWidget>("composeLinkPreview")->isVisible(); }));
    auto *shown = composer().findChild<CommonCachedImage *>(u"composeLinkPreviewPicture"_s);
    if (!c.shown) {
        // Without a picture the widget is absent altogether, not present and empty.
        EXPECT_EQ(shown, nullptr);
        return;
    }
    ASSERT_NE(shown, nullptr);
    // The source is 300 x 200, so this is the card's fixed square and not the picture's own shape.
    EXPECT_EQ(shown->size(), QSize(40, 40));
    ASSERT_TRUE(settle([shown] { return shown->shown() == CommonCachedImage::Shown::Picture; }));
    EXPECT_FALSE(shown->picture().isNull());
}

INSTANTIATE_TEST_SUITE_P(Pages, ComposerLinkPicture,
                         ::testing::Values(LinkPictureCase{"with_picture",
                                                           u"https://example.org/plan.png"_s, true},
                                           LinkPictureCase{"without_picture", std::nullopt, false},
                                           LinkPictureCase{"blank_picture", u"  "_s, false}),
                         test::CaseName{});

// An image handed over by another screen passes the markup port and is
// attached to that conversation's composer; with no free slot it is refused.
std::shared_ptr<QStringList> &composerMarkupSeen()
{
    // Starts out null. A test has to assign a list before any image reaches the markup, which
    // appends through this pointer.
    static std::shared_ptr<QStringList> seen;
    return seen;
}

// Stands in for the markup step: it notes each file name and hands the images back unchanged. The
// list is taken by value, so the coroutine owns it while it runs.
QCoro::Task<QList<ComposerHandedImage>> composerRecordingMarkup(QWidget *,
                                                                QList<ComposerHandedImage> images)
{
    for (const ComposerHandedImage &image : images)
        composerMarkupSeen()->append(image.fileName);
    co_return images;
}

TEST_F(MessageInputWidgetTest, AHandedImageGoesThroughMarkupIntoThatConversationsComposer)
{
    composerMarkupSeen() = std::make_shared<QStringList>();
    m_extraOverrides.push_back(composerImageMarkupProvider.overrideWithValue(
        ComposerImageMarkup(composerRecordingMarkup)));
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(0x55aa33);
    const QString path = m_dir.filePath(u"cached-photo.png"_s);
    ASSERT_TRUE(photo.save(path));
    composer();
    // Another conversation's image waits for its own composer.
    handImageToComposer(*m_container, u"room-b"_s, {path, u"other.png"_s, QFileInfo(path).size()});
    handImageToComposer(*m_container, u"room-a"_s, {path, u"photo.png"_s, QFileInfo(path).size()});
    ASSERT_TRUE(settle([this] { return list().files.size() == 1 && allUploaded(); }));
    EXPECT_EQ(list().files.first().fileName, u"photo.png"_s);
    EXPECT_EQ(list().files.first().fileType, FileType::Image);
    // The other conversation's image was not even shown to the markup.
    EXPECT_EQ(*composerMarkupSeen(), QStringList{u"photo.png"_s});
    // An image that was taken leaves the queue, while the one for room-b is still waiting in its
    // own.
    EXPECT_TRUE(m_container->read(composerImageHandoffProvider(u"room-a"_s)).isEmpty());
    EXPECT_EQ(m_container->read(composerImageHandoffProvider(u"room-b"_s)).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the cache's file is not the composer's to delete";

    // No free slot: refused with the images' limit, nothing added.
    m_host.config.attachmentPolicy.maxFiles = 1;
    // The limit is now one and one photo is attached, so no slot is left for the next image.
    composer().refreshFromHost();
    AppToast::reset();
    handImageToComposer(*m_container, u"room-a"_s, {path, u"again.png"_s, QFileInfo(path).size()});
    QCoreApplication::processEvents();
    EXPECT_EQ(AppToast::liveMessage(), u"Maximum 1 images allowed"_s);
    EXPECT_EQ(list().files.size(), 1);
    // A refused image is taken off the queue too, so it does not come up again later.
    EXPECT_TRUE(m_container->read(composerImageHandoffProvider(u"room-a"_s)).isEmpty());
}

// Pasted pictures, their smaller copies and voice clips are the user's alone,
// in a folder of the program's own; a pasted original that was downscaled
// does not stay behind.
TEST_F(MessageInputWidgetTest, TheComposersOwnFilesAreTheUsersAloneAndLeaveNoOriginal)
{
    // The mask applies as long as this object lives, so the folder and the files checked below are
    // created under it.
    const ScopedUmask desktopMask;
    composer();
    const QString folder = composerTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(m_dir.filePath(u"cache"_s))) << folder.toStdString();
    EXPECT_FALSE(folder.startsWith(QDir::tempPath()));
    // Octal 0700: the owner may list, write and enter, and nobody else has any right.
    EXPECT_EQ(fileModeOf(folder), 0700);

    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(0x336699);
    // The long edge of 2600 is over the limit of 1920, so this picture gets a smaller copy, while
    // the 64 x 48 one is used as it is.
    QImage large(2600, 1200, QImage::Format_RGB32);
    large.fill(0x993366);
    for (const QImage &picture : {small, large}) {
        QApplication::clipboard()->setImage(picture);
        QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    }
    ASSERT_TRUE(settle([this] { return list().files.size() == 2 && allUploaded(); }));
    // Three files are written in all: the small paste, the large paste and its smaller copy. The
    // large original is removed, which leaves two.
    const QStringList held = QDir(folder).entryList(QDir::Files);
    // The small paste itself, and the large one's copy only.
    ASSERT_EQ(held.size(), 2) << held.join(u", "_s).toStdString();
    EXPECT_EQ(held.filter(u"resized_"_s).size(), 1);
    for (const QString &name : held)
        EXPECT_EQ(fileModeOf(QDir(folder).filePath(name)), 0600) << name.toStdString();
    // The list points at the files in this folder, so what is uploaded is the composer's own copy.
    for (const UploadedFile &file : list().files)
        EXPECT_EQ(QFileInfo(file.filePath).absolutePath(), folder);

    // Sign-out and start-up empty it; the folder stays the user's.
    EXPECT_EQ(emptyComposerTempFolder(), 0);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(fileModeOf(folder), 0700);
}

struct SharedTextCase {
    const char *name;
    QString text;
    // What the field shows, and what the sent body must read back as. It differs from the given
    // text in the placeholder case alone.
    QString shown;
};

class ComposerSharedText
    : public MessageInputWidgetTest
    , public ::testing::WithParamInterface<SharedTextCase> {};

// Text another application shares is typed text: what spells a token stays
// text, a JSON text opens no editor, and the body sent reads back with no
// mention.
TEST_P(ComposerSharedText, StaysTextAndSendsNoMention)
{
    // Shared because the lambda is copied into the override: the test and every copy must see the
    // same flag.
    auto given = std::make_shared<bool>(false);
    const ComposerSharedContent shared{{}, GetParam().text};
    m_extraOverrides.push_back(composerPendingShareProvider.overrideWithValue(ComposerPendingShare(
        [shared, given](const QString &slug) -> std::optional<ComposerSharedContent> {
            // Gives the text once and only to room-a. Without the flag a second request would
            // insert it again.
            if (slug != u"room-a"_s || *given)
                return std::nullopt;
            *given = true;
            return shared;
        })));
    composer();
    ASSERT_TRUE(settle([&given] { return *given; }));
    // The flag is set when the text is handed out; this turn of the loop lets the composer put it
    // into the field.
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->toPlainText(), GetParam().shown);
    EXPECT_TRUE(field()->mentions().isEmpty());
    // Text that looks like a rich body must not switch to the expanded editor.
    EXPECT_FALSE(child<QWidget>("composerExpandedEditor")->isVisible());
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    // The body is parsed and not compared as a string, because the rule is about what a reader
    // gets: the same text, with no mention made from its brackets.
    const CompactContent readBack = compactContentFromBody(m_host.submitted.first().body);
    EXPECT_TRUE(readBack.mentions.isEmpty());
    EXPECT_EQ(readBack.text, GetParam().shown);
}

// The first two cases spell a member and a keyword token. In the JSON one the field gets a
// backslash and an "n", not a real line break. The last loses its U+FFFC, since no record comes
// with it.
INSTANTIATE_TEST_SUITE_P(
    Outside, ComposerSharedText,
    ::testing::Values(
        SharedTextCase{"member_token", u"ask @[Boss](u-7) now"_s, u"ask @[Boss](u-7) now"_s},
        SharedTextCase{"keyword_token", u"#[Q3 plan](k-1) due"_s, u"#[Q3 plan](k-1) due"_s},
        SharedTextCase{"delta_json", u"[{\"insert\":\"hi\\n\"}]"_s, u"[{\"insert\":\"hi\\n\"}]"_s},
        SharedTextCase{"placeholder", u"a\uFFFCb"_s, u"ab"_s}),
    test::CaseName{});

} // namespace
} // namespace tavrin::test
