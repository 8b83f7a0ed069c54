/*
 * Builds the desktop composer in a list of prepared states, grabs the widget to a PNG for light
 * and dark and for two languages, then does the same for the emoji and sticker popup. Each turn
 * sets the theme and the localizations first, then asks the fixture for a composer, drives it into
 * its state through the same buttons and methods a user's actions reach, and waits for uploads to
 * settle before the grab. The composer and the provider container are dropped after the picture,
 * so no draft, clip or upload carries over into the next one. The saving of the pictures is
 * checked, not what they show.
 */
#include "composer_fixture.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/composer/emoji_sticker_popup.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "shared/emoji/common_emoji_picker.h"
#include "support/render_output.h"
#include "utils/spelling/spell_checker_provider.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// PNG renders of the desktop composer's states, light and dark, English and
// Burmese, under the build folder for a person to look at.
class ComposerRenders : public ComposerFixture {};

// Eight states times two themes times two languages give 32 pictures. State, theme and language
// are all part of the file name, so no picture overwrites another within a run.
TEST_F(ComposerRenders, DesktopStatesInBothThemesAndLanguages)
{
    const QString dir = renderOutputDir(u"composer"_s);
    QImage photo(800, 600, QImage::Format_RGB32);
    photo.fill(0x4477aa);
    ASSERT_TRUE(photo.save(m_dir.filePath(u"view.png"_s)));
    // The contents are 184320 bytes of the letter x, so the name and the size are what this file
    // brings to the picture.
    const QString pdf = writeFile(u"quarterly report.pdf"_s, QByteArray(180 * 1024, 'x'));
    const QString png = m_dir.filePath(u"view.png"_s);

    // One picture to take. The name becomes part of the file name, setUp runs on a composer that
    // already exists, and files is the number of attachments the loop waits for before it grabs. A
    // state that drops files must set that number, or the wait would look for an empty list.
    struct State {
        const char *name;
        std::function<void(MessageInputWidget &, MentionTextField &)> setUp;
        int files = 0;
    };
    const QList<State> states = {
        {"empty", [](MessageInputWidget &, MentionTextField &) {}},
        {"text_with_chips",
         [](MessageInputWidget &, MentionTextField &field) {
             // The text holds two U+FFFC characters and the list two mentions. The two counts have
             // to stay equal when this sample is changed.
             field.setContent(
                 CompactContent{u"Please check this with \uFFFC before Friday \uFFFC"_s,
                                {InputMention{u"u1"_s, u"Aye Aye"_s, std::nullopt, false},
                                 InputMention{u"k1"_s, u"Budget"_s, std::nullopt, true}}});
         }},
        {"attachments",
         [&](MessageInputWidget &composer, MentionTextField &field) {
             composer.handleDroppedFiles({png, pdf});
             field.setContent(CompactContent{u"Two files"_s, {}});
         },
         2},
        {"editing",
         [&](MessageInputWidget &composer, MentionTextField &) {
             ChatMessage message;
             message.id = u"m1"_s;
             message.message = u"The sent text, to be changed"_s;
             // The host is put into its editing state as well as the composer. The clean-up after
             // the grab looks at this same field to decide whether the edit inputs must be
             // cleared.
             m_host.edit = message;
             composer.loadContentForEdit(message);
         }},
        {"recording",
         [this](MessageInputWidget &composer, MentionTextField &) {
             composer.findChild<QAbstractButton *>(u"composerMic"_s)->click();
             // Multiplying by 7 and wrapping at 45 scatters the levels between -50 and -6, so the
             // bars differ from one to the next. For example, i = 6 gives -8 and i = 7 wraps round
             // to -46.
             for (int i = 0; i < 40; ++i)
                 m_mic->level(-50.0 + (i * 7) % 45);
         }},
        {"voice_clip",
         [this](MessageInputWidget &composer, MentionTextField &) {
             composer.findChild<QAbstractButton *>(u"composerMic"_s)->click();
             for (int i = 0; i < 60; ++i)
                 m_mic->level(-55.0 + (i * 11) % 50);
             composer.findChild<QAbstractButton *>(u"composerRecordingStop"_s)->click();
             // The stop button starts an upload, so the picture waits for it to complete;
             // otherwise it could show the clip still on its way.
             settle([this] {
                 return m_container
                            ->read(audioRecorderNotifierProvider(
                                ComposerKey{u"chat_input"_s, u"room-a"_s}))
                            .upload == ClipUploadStatus::Completed;
             });
         }},
        {"spell_suggestions",
         [this](MessageInputWidget &, MentionTextField &field) {
             // The checker is loaded asynchronously. It has to be there before the text is set and
             // the clock moved, or the check would run with nothing to look words up in.
             settle([this] { return m_container->read(spellCheckerProvider).hasValue(); });
             field.setContent(CompactContent{u"Please chek the helo"_s, {}});
             m_clock.advance(std::chrono::milliseconds(300));
             QTextCursor at(field.document());
             // The word "chek" covers positions 7 to 11, so 9 lies between its h and its e, well
             // inside the flagged word.
             at.setPosition(9);
             // A real click on the viewport is used because cursorRect answers in viewport
             // coordinates, and the list opens on a tap in the word.
             QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, field.cursorRect(at).center());
             QCoreApplication::processEvents();
         }},
        {"expanded",
         [](MessageInputWidget &composer, MentionTextField &field) {
             field.setContent(CompactContent{u"A longer note for the expanded editor"_s, {}});
             composer.findChild<QAbstractButton *>(u"composerExpand"_s)->click();
         }},
    };
    for (const bool dark : {false, true}) {
        for (const char *language : {"en", "my"}) {
            for (const State &state : states) {
                // Theme and language are chosen before the composer is requested, so it is built
                // with them from the start.
                themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
                m_scope->setLocalizations(
                    AppLocalizations::forLanguageCode(QString::fromLatin1(language)));
                // The local variable hides the fixture method of the same name already in its own
                // initialiser, so the call needs the explicit this.
                MessageInputWidget &composer = this->composer();
                auto *field = composer.findChild<MentionTextField *>(u"composerField"_s);
                ASSERT_NE(field, nullptr);
                state.setUp(composer, *field);
                // Both conditions are needed: the count alone would be met while files are still
                // uploading, and an empty pending list alone would be met before any file was
                // added.
                settle([this, &state] {
                    const auto list = m_container->read(attachmentUploadNotifierProvider(
                        AttachmentListKey{u"chat_input"_s, u"room-a"_s}));
                    return list.files.size() == state.files && list.pendingFiles().isEmpty();
                });
                // The height is taken after setUp, since panels, attachments and a longer text
                // change the size hint.
                composer.resize(720, composer.sizeHint().height());
                QCoreApplication::processEvents();
                const QString file =
                    dir + u"/composer_%1_%2_%3.png"_s.arg(QString::fromLatin1(state.name),
                                                          dark ? u"dark"_s : u"light"_s,
                                                          QString::fromLatin1(language));
                EXPECT_TRUE(composer.grab().save(file)) << file.toStdString();

                // A fresh composer and store for the next picture; a recording
                // is thrown away rather than finished for the conversation.
                if (m_host.edit)
                    composer.clearInputsForEdit();
                // findChild gives null when there is no such button, and a hidden one means no
                // recording is running, so the click happens just for the recording state.
                if (auto *cancel =
                        composer.findChild<QAbstractButton *>(u"composerRecordingCancel"_s);
                    cancel && cancel->isVisible())
                    cancel->click();
                // The widget goes before the container whose providers it uses; the other order
                // would leave a live composer over a store that is gone.
                closeComposer();
                m_container.reset();
                m_host.edit.reset();
            }
        }
    }
    // The last turn of the loop leaves the controller on dark, so the mode is put back here.
    themeController().setMode(ThemeMode::Light);
}

// Eight pictures: two tabs in two themes and two languages. The popup itself is grabbed, not the
// composer around it.
TEST_F(ComposerRenders, EmojiAndStickerPopupInBothThemesAndLanguages)
{
    const QString dir = renderOutputDir(u"composer"_s);
    for (const bool dark : {false, true}) {
        for (const char *language : {"en", "my"}) {
            for (const bool stickers : {false, true}) {
                themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
                m_scope->setLocalizations(
                    AppLocalizations::forLanguageCode(QString::fromLatin1(language)));
                MessageInputWidget &composer = this->composer();
                composer.findChild<QAbstractButton *>(u"composerEmoji"_s)->click();
                auto *popup = composer.findChild<EmojiStickerPopup *>();
                ASSERT_NE(popup, nullptr);
                // The picker loads its emojis after it opens. The wait is made for the sticker
                // pictures too, so both tabs start from a fully loaded popup.
                settle([popup] { return popup->emojiPicker()->isLoaded(); });
                if (stickers)
                    popup->setTab(EmojiStickerTab::sticker);
                QCoreApplication::processEvents();
                const QString file =
                    dir + u"/composer_popup_%1_%2_%3.png"_s.arg(
                              stickers ? u"stickers"_s : u"emoji"_s, dark ? u"dark"_s : u"light"_s,
                              QString::fromLatin1(language));
                EXPECT_TRUE(popup->grab().save(file)) << file.toStdString();
                closeComposer();
                m_container.reset();
            }
        }
    }
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin::test
