/*
 * Tests the rich text editor with its toolbar by comparing the delta JSON it would save. A test
 * usually calls makeEditor(), loads a body, acts by mouse, keyboard or clipboard, and reads
 * bodyJson(), so loading, formatting and writing are checked together. The comparisons are byte
 * for byte, which means that the order of attributes and the merging of neighbouring runs matter
 * too. Further parts cover what pasted or loaded content may bring in, that local files stay
 * unread, and the title mode, where the first line is a bold heading.
 */
#include "shared/controls/common_check_box.h"
#include "shared/rich_text/mention_chip.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"
#include "utils/rich_text/quill_loaded_delta.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>

#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Builds a body of three inserts, with the chip between two texts. QJson does the escaping, so a
// name may hold quotes or brackets; callers end the last text with a newline, as a delta document
// needs.
QString mentionBody(const char *before, const char *id, const char *name, const char *after)
{
    QJsonArray ops{
        QJsonObject{{u"insert"_s, QString::fromUtf8(before)}},
        QJsonObject{{u"insert"_s, MentionEmbed::fromMention(QString::fromUtf8(id),
                                                            QString::fromUtf8(name), std::nullopt)
                                      .toInsert()}},
        QJsonObject{{u"insert"_s, QString::fromUtf8(after)}}};
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

using Options = QuillEditorWithToolbar::Options;

// Lets a call change single options in one expression and leave the rest at their defaults.
Options withOptions(const std::function<void(Options &)> &set)
{
    Options out;
    set(out);
    return out;
}

class QuillEditorTest : public test::UiKitTest {
protected:
    QuillEditorWithToolbar *makeEditor(QuillEditorWithToolbar::Options options = {})
    {
        // Replacing the host destroys the editor of an earlier call with it. Pointers from that
        // call must not be used afterwards.
        host = std::make_unique<QWidget>();
        host->resize(720, 800);
        auto *view = new QuillEditorWithToolbar(std::move(options), host.get());
        // The host has no layout, so the editor is sized by hand.
        view->setGeometry(0, 0, 720, 500);
        host->show();
        flush();
        // Focus is given after the host is shown and the events are flushed, so that keys sent by
        // a test find a working cursor.
        view->editor()->setFocus();
        return view;
    }

    // The anchor goes to from and the cursor to to. Positions count a chip as one character and
    // each line end as one.
    static void selectRange(QuillTextEdit *edit, int from, int to)
    {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }

    static void click(QWidget *widget)
    {
        // A button that does not exist fails here instead of crashing inside mouseClick; the test
        // itself goes on, as only this function returns.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    void TearDown() override
    {
        // The widgets go before the base fixture takes down what they were built on.
        host.reset();
        test::UiKitTest::TearDown();
    }

    std::unique_ptr<QWidget> host;
};

// -- Toolbar buttons, pressed with the mouse on a selection of "Hello world".

struct ButtonCase {
    const char *name;
    const char *button;
    // The whole body after the click, not only the changed part.
    const char *json;
};

class ToolbarButtons
    : public QuillEditorTest
    , public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ToolbarButtons, FormatTheSelection)
{
    QuillEditorWithToolbar *view =
        makeEditor(withOptions([&](Options &o) { o.showHeaderButton = true; }));
    view->editor()->loadBody(u"Hello world"_s);
    // Selects "Hello" and leaves " world" out, so a format that spills over the selection is seen.
    selectRange(view->editor(), 0, 5);
    QuillToolbarButton *button = view->toolbarButton(QString::fromLatin1(GetParam().button));
    click(button);
    EXPECT_EQ(view->editor()->bodyJson(), QByteArray(GetParam().json));
    // The button must also show the state of the selection it has just changed.
    EXPECT_TRUE(button->isActive());
}

// Bold, italic and underline split the text where the selection ends. Alignment, lists and code
// blocks belong to the line: they cover all of "Hello world" although only half was selected, and
// they are stored on the line's newline.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolbarButtons,
    ::testing::Values(
        ButtonCase{"bold", "bold",
                   R"([{"insert":"Hello","attributes":{"bold":true}},{"insert":" world\n"}])"},
        ButtonCase{"italic", "italic",
                   R"([{"insert":"Hello","attributes":{"italic":true}},{"insert":" world\n"}])"},
        ButtonCase{"underline", "underline",
                   R"([{"insert":"Hello","attributes":{"underline":true}},{"insert":" world\n"}])"},
        ButtonCase{"align_center", "alignCenter",
                   R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"align":"center"}}])"},
        ButtonCase{"align_right", "alignRight",
                   R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"align":"right"}}])"},
        ButtonCase{
            "align_justify", "alignJustify",
            R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"align":"justify"}}])"},
        ButtonCase{"numbered_list", "orderedList",
                   R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"list":"ordered"}}])"},
        ButtonCase{"bullet_list", "bulletList",
                   R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"list":"bullet"}}])"},
        ButtonCase{
            "code_block", "codeBlock",
            R"([{"insert":"Hello world"},{"insert":"\n","attributes":{"code-block":true}}])"}),
    tavrin::test::CaseName{});

TEST_F(QuillEditorTest, ToolbarHasTheOrderOfTheOptionsAndTogglesBack)
{
    QuillEditorWithToolbar *view = makeEditor(withOptions([&](Options &o) {
        o.showHeaderButton = true;
        o.showColorButtons = true;
    }));
    QStringList names;
    // children() keeps the order in which the buttons were added, so the names come out as they
    // stand in the bar.
    for (QObject *child : view->toolbar()->children()) {
        if (auto *button = qobject_cast<QuillToolbarButton *>(child))
            names.append(button->objectName());
    }
    EXPECT_EQ(names,
              (QStringList{u"bold"_s, u"italic"_s, u"underline"_s, u"color"_s, u"background"_s,
                           u"alignLeft"_s, u"alignCenter"_s, u"alignRight"_s, u"alignJustify"_s,
                           u"header"_s, u"orderedList"_s, u"bulletList"_s, u"codeBlock"_s}));
    // Without its option the header button is not built at all. This call also destroys the editor
    // checked above, which is why view is assigned anew below.
    EXPECT_EQ(makeEditor({})->toolbarButton(u"header"_s), nullptr);

    view = makeEditor({});
    view->editor()->loadBody(u"Hello"_s);
    selectRange(view->editor(), 0, 5);
    click(view->toolbarButton(u"bulletList"_s));
    // The second click takes the list off again.
    click(view->toolbarButton(u"bulletList"_s));
    click(view->toolbarButton(u"alignCenter"_s));
    // Left is the default and is stored as no attribute, so the body ends as plain as it began.
    click(view->toolbarButton(u"alignLeft"_s));
    EXPECT_EQ(view->editor()->bodyJson(), QByteArray(R"([{"insert":"Hello\n"}])"));
}

TEST_F(QuillEditorTest, HeadingMenuSetsAndRemovesTheHeading)
{
    QuillEditorWithToolbar *view =
        makeEditor(withOptions([&](Options &o) { o.showHeaderButton = true; }));
    view->editor()->loadBody(u"Title"_s);
    // The position of an action in the menu equals the heading level, and entry 0 removes the
    // heading. Level 2 comes first so that there is something to remove.
    for (int level : {2, 0}) {
        click(view->toolbarButton(u"header"_s));
        auto *menu = view->findChild<QMenu *>(u"quillHeaderMenu"_s);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 4);
        menu->actions().at(level)->trigger();
        // Triggering an action from code leaves the popup open, so it is closed before the next
        // round opens it again.
        menu->close();
        flush();
        EXPECT_EQ(view->editor()->header(), level);
    }
    EXPECT_EQ(view->editor()->bodyJson(), QByteArray(R"([{"insert":"Title\n"}])"));
    click(view->toolbarButton(u"header"_s));
    view->findChild<QMenu *>(u"quillHeaderMenu"_s)->actions().at(1)->trigger();
    // The level is stored on the newline and the text itself carries no attribute.
    EXPECT_EQ(view->editor()->bodyJson(),
              QByteArray(R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}}])"));
}

TEST_F(QuillEditorTest, ColoursAreStoredAsAlphaFirstHexAndClearedAgain)
{
    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(u"Hello"_s);
    selectRange(edit, 0, 5);
    // The first pair of digits is the alpha: FF is opaque and 80 in the next line about half. CSS
    // puts the alpha last, so the two forms must not be mixed.
    edit->applyInlineAttribute(u"color"_s, u"#FF1D2AA6"_s);
    edit->applyInlineAttribute(u"background"_s, u"#80FFF59D"_s);
    EXPECT_EQ(edit->selectionAttribute(u"color"_s), u"#FF1D2AA6"_s);
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(
            R"([{"insert":"Hello","attributes":{"color":"#FF1D2AA6","background":"#80FFF59D"}},{"insert":"\n"}])"));
    // An unset value removes the attribute instead of storing an empty one; once both are gone,
    // the text and its newline merge into one insert again.
    edit->applyInlineAttribute(u"color"_s, std::nullopt);
    edit->applyInlineAttribute(u"background"_s, std::nullopt);
    EXPECT_EQ(edit->bodyJson(), QByteArray(R"([{"insert":"Hello\n"}])"));
}

// -- Keyboard

struct ShortcutCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *json;
};

class Shortcuts
    : public QuillEditorTest
    , public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcuts, FormatLikeTheirButtons)
{
    QuillEditorWithToolbar *view = makeEditor();
    view->editor()->loadBody(u"Hello world"_s);
    // Selects "world", the end of the line. The newline stays outside the selection and so appears
    // as an insert of its own without the format.
    selectRange(view->editor(), 6, 11);
    QTest::keyClick(view->editor(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(view->editor()->bodyJson(), QByteArray(GetParam().json));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Shortcuts,
    ::testing::Values(
        ShortcutCase{
            "ctrl_b", Qt::Key_B, Qt::ControlModifier,
            R"([{"insert":"Hello "},{"insert":"world","attributes":{"bold":true}},{"insert":"\n"}])"},
        ShortcutCase{
            "ctrl_i", Qt::Key_I, Qt::ControlModifier,
            R"([{"insert":"Hello "},{"insert":"world","attributes":{"italic":true}},{"insert":"\n"}])"},
        ShortcutCase{
            "ctrl_u", Qt::Key_U, Qt::ControlModifier,
            R"([{"insert":"Hello "},{"insert":"world","attributes":{"underline":true}},{"insert":"\n"}])"}),
    tavrin::test::CaseName{});

TEST_F(QuillEditorTest, UndoAndRedoByKeyboard)
{
    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(u"ab"_s);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"c"_s);
    // Selects only the "a", so that the bold change is apart from the typed "c".
    selectRange(edit, 0, 1);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    const QByteArray formatted = edit->bodyJson();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the bold and leaves the typed letter: typing and formatting are separate
    // steps.
    EXPECT_EQ(edit->bodyJson(), QByteArray(R"([{"insert":"abc\n"}])"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->bodyJson(), formatted);
}

TEST_F(QuillEditorTest, ALoadedBodyIsDrawnInTheEditorsFont)
{
    QuillTextEdit *edit = makeEditor()->editor();
    QFont font(u"monospace"_s);
    // A family and size unlike the defaults, so a document that fell back to its own font would
    // differ.
    font.setPixelSize(23);
    edit->setFont(font);
    edit->loadBody(u"first"_s);
    EXPECT_EQ(edit->document()->defaultFont(), font);
    // Loading again replaces the document: the font stays.
    edit->loadOps(QJsonArray{QJsonObject{{u"insert"_s, u"second\n"_s}}});
    EXPECT_EQ(edit->document()->defaultFont(), font);
}

TEST_F(QuillEditorTest, TabAndShiftTabIndentListLines)
{
    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(QString::fromUtf8(
        R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},{"insert":"\n","attributes":{"list":"ordered"}}])"));
    QTextCursor cursor(edit->document()->findBlockByNumber(1));
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(
            R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
            R"({"insert":"\n","attributes":{"list":"ordered","indent":1}}])"));
    // Qt reports Shift+Tab as the key Backtab, so a handler that waited for Tab with Shift would
    // miss it. Indent 0 is written as no attribute.
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(
            R"([{"insert":"a"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"b"},)"
            R"({"insert":"\n","attributes":{"list":"ordered"}}])"));
    // Outside a list Tab is text.
    edit->loadBody(u"x"_s);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Tab);
    // The tab lands before the newline that ends each document.
    EXPECT_EQ(edit->bodyJson(), QByteArray(R"([{"insert":"x\t\n"}])"));
}

// -- Chips

TEST_F(QuillEditorTest, AChipIsDeletedWholeAndUndoBringsItBack)
{
    QuillTextEdit *edit = makeEditor()->editor();
    const QString body = mentionBody("Hi ", "17", "Aye Aye", "!\n");
    edit->loadBody(body);
    // Taken from the editor and not from the input, so the undo is compared with the editor's own
    // form of the body.
    const QByteArray loaded = edit->bodyJson();
    EXPECT_EQ(edit->document()->characterCount(), 6); // "Hi ", the chip, "!" and the end
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(4); // after the chip
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->bodyJson(), QByteArray(R"([{"insert":"Hi !\n"}])"));
    EXPECT_TRUE(edit->hasChanges());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->bodyJson(), loaded);
    // Undo leads back to the loaded content, and the change check sees that although the document
    // has been edited in between.
    EXPECT_FALSE(edit->hasChanges());

    // Just before the chip, for the other direction: Delete takes it whole as Backspace did.
    cursor.setPosition(3);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->bodyJson(), QByteArray(R"([{"insert":"Hi !\n"}])"));
}

TEST_F(QuillEditorTest, CopyingGivesReadableTextAndPastingKeepsTheChip)
{
    QuillTextEdit *edit = makeEditor()->editor();
    // The name holds square brackets, which have to come through the copy as they are.
    edit->loadBody(mentionBody("Hi ", "17", "Ann [Sales]", "!\n"));
    edit->selectAll();
    EXPECT_EQ(edit->readableSelection(), u"Hi Ann [Sales]!"_s);
    edit->copy();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The text other programs receive has the name in place of the chip's placeholder character.
    EXPECT_EQ(copied->text(), u"Hi Ann [Sales]!"_s);
    const QByteArray original = edit->bodyJson();

    // The editor is emptied first, so what is compared below can only come from the clipboard. The
    // readable text lacks the member's id, so the paste has to use a richer format that was copied
    // with it.
    edit->loadBody(QString());
    edit->paste();
    EXPECT_EQ(edit->bodyJson(), original);
}

TEST_F(QuillEditorTest, OwnMentionsAreMarkedByTheBuilder)
{
    const CustomEmbed embed = MentionEmbed::fromMention(u"17"_s, u"Aye"_s, std::nullopt);
    EXPECT_TRUE(MentionEmbedBuilder(u"17"_s).isOwn(embed));
    // An empty or absent own id matches nobody, so no chip is marked while the user is unknown.
    EXPECT_FALSE(MentionEmbedBuilder(u""_s).isOwn(embed));
    EXPECT_FALSE(MentionEmbedBuilder().isOwn(embed));
    // The ids are compared whole: "1" is only the beginning of "17".
    EXPECT_FALSE(MentionEmbedBuilder(u"1"_s).isOwn(embed));
}

TEST_F(QuillEditorTest, ChipsKeepTheirSizeWhenTheTextScaleGrows)
{
    const QSizeF before = MentionChipSpan::personSize(u"Aye Aye"_s);
    themeController().setTextScale(1.6);
    EXPECT_EQ(MentionChipSpan::personSize(u"Aye Aye"_s), before);
    // The scale is shared by later tests and is set back here. The check above is an EXPECT, which
    // does not leave the test early, so this line is reached.
    themeController().setTextScale(1.0);
}

// -- Paste from other programs

TEST_F(QuillEditorTest, PastedHtmlKeepsOnlyWhatTheModelCarries)
{
    QFile file(QStringLiteral(TAVRIN_RICH_TEXT_FIXTURES "/pasted_page.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Works on the sanitizer alone, without an editor. The canonical form fixes the spelling of
    // the JSON, so fragments can be searched for as text.
    const QByteArray json =
        Delta::fromJson(QuillTextEdit::sanitizedOpsFromHtml(html))->toCanonicalJson();
    const QString text = QString::fromUtf8(json);
    // Each fragment is a whole insert, so it also proves that no further attribute came along. "
    // unsafe " stands without attributes: the link is dropped and its words stay.
    for (const char *kept : {R"({"insert":"bold","attributes":{"bold":true}})",
                             R"({"insert":"italic","attributes":{"italic":true}})",
                             R"({"insert":"under","attributes":{"underline":true}})",
                             R"({"insert":"gone","attributes":{"strike":true}})",
                             R"({"insert":"red","attributes":{"color":"#FFB00020"}})",
                             R"({"insert":"marked","attributes":{"background":"#FFFFF59D"}})",
                             R"({"insert":"\n","attributes":{"header":1}})",
                             R"({"insert":"\n","attributes":{"list":"bullet"}})",
                             R"({"insert":"\n","attributes":{"list":"ordered"}})",
                             R"({"insert":"safe","attributes":{"link":"https://example.org/a"}})",
                             R"({"insert":"mail","attributes":{"link":"mailto:a@example.org"}})",
                             R"({"insert":" unsafe "})", "cell A", "after image"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept << "\n" << json.toStdString();
    // What the page carried beyond the model must be gone: script addresses, font names and the
    // tracking picture.
    EXPECT_FALSE(text.contains(u"javascript"_s));
    EXPECT_FALSE(text.contains(u"\"font\""_s));
    EXPECT_FALSE(text.contains(u"Georgia"_s));
    EXPECT_FALSE(text.contains(u"tracker"_s));
    EXPECT_FALSE(text.contains(u"\\ufffc"_s, Qt::CaseInsensitive));

    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(QString());
    // Not deleted here, because the clipboard takes ownership of the data.
    auto *data = new QMimeData;
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data);
    edit->paste();
    // The same page once more by way of the clipboard, to show that paste really goes through the
    // sanitizer.
    EXPECT_TRUE(
        QString::fromUtf8(edit->bodyJson()).contains(u"\"link\":\"https://example.org/a\""_s));
    EXPECT_FALSE(QString::fromUtf8(edit->bodyJson()).contains(u"javascript"_s));
}

struct PastedDeltaCase {
    const char *name;
    // The first case needs a raw string with its own delimiter, as its text contains a closing
    // bracket followed by a quote, which would end the plain form.
    const char *clipboard; ///< delta JSON as another program may put it there
    const char *body;      ///< the editor's body after the paste
};

class PastedDelta
    : public test::UiKitTest
    , public ::testing::WithParamInterface<PastedDeltaCase> {};

// Delta from the clipboard is filtered like HTML. A script or file link loses only the link, and
// its text and bold remain. Pictures from a path, a file URL, a relative name or inline data go
// whole, as does a local video, and the text around them closes up: "a", picture, "b" becomes
// "ab". Web links, web pictures and chips stay.
TEST_P(PastedDelta, KeepsWhatHtmlPasteKeeps)
{
    // On the stack and the parent of the view, so both are gone before the fixture is taken down.
    QWidget host;
    auto *view = new QuillEditorWithToolbar({}, &host);
    host.resize(600, 400);
    view->setGeometry(0, 0, 600, 400);
    host.show();
    flush();
    QuillTextEdit *edit = view->editor();
    // Starts empty, so the expected body holds nothing but the paste and the final newline.
    edit->loadBody(QString());
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(QuillTextEdit::kDeltaMimeType), GetParam().clipboard);
    QApplication::clipboard()->setMimeData(data);
    edit->paste();
    EXPECT_EQ(edit->bodyJson(), QByteArray(GetParam().body));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PastedDelta,
    ::testing::Values(
        PastedDeltaCase{"script_link_loses_its_link",
            R"d([{"insert":"run","attributes":{"link":"javascript:x()","bold":true}}])d",
            R"([{"insert":"run","attributes":{"bold":true}},{"insert":"\n"}])"},
        PastedDeltaCase{"file_link_loses_its_link",
            R"([{"insert":"keys","attributes":{"link":"file:///home/u/.ssh/id"}}])",
            R"([{"insert":"keys\n"}])"},
        PastedDeltaCase{"web_link_stays",
            R"([{"insert":"site","attributes":{"link":"https://example.org/a"}}])",
            R"([{"insert":"site","attributes":{"link":"https://example.org/a"}},{"insert":"\n"}])"},
        PastedDeltaCase{"absolute_picture_path_goes",
            R"([{"insert":"a"},{"insert":{"image":"/home/u/secret.png"}},{"insert":"b"}])",
            R"([{"insert":"ab\n"}])"},
        PastedDeltaCase{"file_url_picture_goes",
            R"([{"insert":{"image":"file:///etc/passwd"}},{"insert":"x"}])",
            R"([{"insert":"x\n"}])"},
        PastedDeltaCase{"relative_picture_goes",
            R"([{"insert":{"image":"../notes/secret.png"}},{"insert":"x"}])",
            R"([{"insert":"x\n"}])"},
        PastedDeltaCase{"data_picture_goes",
            R"([{"insert":{"image":"data:image/png;base64,iVBORw0KGgo="}},{"insert":"x"}])",
            R"([{"insert":"x\n"}])"},
        PastedDeltaCase{"local_video_goes",
            R"([{"insert":{"video":"/tmp/clip.mp4"}},{"insert":"x"}])",
            R"([{"insert":"x\n"}])"},
        PastedDeltaCase{"web_picture_stays",
            R"([{"insert":{"image":"https://files.example.org/p.png"}},{"insert":"x"}])",
            R"([{"insert":{"image":"https://files.example.org/p.png"}},{"insert":"x\n"}])"},
        PastedDeltaCase{"chip_stays",
            R"([{"insert":"hi "},{"insert":{"custom":"{\"mention\":{\"id\":\"7\",\"name\":\"Aye\",\"profile\":null}}"}}])",
            R"([{"insert":"hi "},{"insert":{"custom":"{\"mention\":{\"id\":\"7\",\"name\":\"Aye\",\"profile\":null}}"}},{"insert":"\n"}])"}),
    test::CaseName{});
// clang-format on

// Every open or read of a file in one folder, by anyone in this process.
class FileAccessProbe {
public:
    // The descriptor does not block, so accesses() can read until the queue is empty and then
    // return. inotify does not say who opened a file, so the folder should be one that nothing
    // else uses.
    explicit FileAccessProbe(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // When the start failed m_watch stays −1, and watching() says so instead of letting a
        // count of 0 pass for silence.
        if (m_fd >= 0)
            m_watch =
                inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileAccessProbe()
    {
        // Closing the descriptor ends its watch as well.
        if (m_fd >= 0)
            close(m_fd);
    }
    [[nodiscard]] bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    /// The events since the last call.
    int accesses()
    {
        int count = 0;
        // The events are read in place through a cast, so the buffer must have their alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(m_fd, buffer, sizeof buffer);
            // An empty queue makes the read fail at once, which is the normal end of the loop.
            if (length <= 0)
                return count;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                ++count;
                // Events vary in length: a header of 16 bytes, then a padded name. With a name
                // field of 16 the next event starts 32 bytes on, so a fixed step would land inside
                // a name.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    int m_watch = -1;
};

TEST_F(QuillEditorTest, ABodyNamingALocalPictureShowsTheNeutralBoxAndReadsNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A plain, strong red that can be recognised in a screenshot should the picture be drawn after
    // all.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = folder.filePath(u"secret.png"_s);
    // Saved before the probe exists, so writing the file is not counted.
    ASSERT_TRUE(red.save(picture));
    FileAccessProbe probe(folder.path());
    ASSERT_TRUE(probe.watching());
    {
        // A deliberate read, to show that the probe notices one; a silent probe would make the
        // test pass for nothing. The inner block closes the file before the events are counted.
        QFile control(picture);
        ASSERT_TRUE(control.open(QIODevice::ReadOnly));
        (void)control.readAll();
    }
    // Also empties the queue, so the later count starts at zero.
    ASSERT_GT(probe.accesses(), 0) << "the probe sees a read";

    // Relative names resolve against the working folder in Qt's own loader.
    const QString previous = QDir::currentPath();
    // With this folder as the working folder even the bare name in the body would find a real
    // file. The setting holds for the whole process, so no ASSERT may stand between here and the
    // line that puts it back.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // Names the same file in three ways: by path, by file URL and by relative name. Both values go
    // into a single arg() call, so a percent sign in the first is not taken for a placeholder.
    const QString body = uR"([{"insert":"a"},{"insert":{"image":"%1"}},{"insert":{"image":"%2"}},)"
                         uR"({"insert":{"image":"secret.png"}},{"insert":"b\n"}])"_s.arg(
                             picture, QUrl::fromLocalFile(picture).toString());

    QuillTextEdit *edit = makeEditor()->editor();
    edit->setReadOnlyMode(true);
    edit->loadBody(body);
    flush();
    // Grabbing paints the viewport, so any picture loaded only when drawn would be loaded now.
    const QImage shown = edit->viewport()->grab().toImage();
    // Asks the document for the picture by its path, as the layout does, and gets the box that is
    // shown instead.
    const QImage box =
        edit->document()->resource(QTextDocument::ImageResource, QUrl(picture)).value<QImage>();

    // The document a painted body is laid out in, drawn without an editor.
    std::unique_ptr<QTextDocument> painted = QuillDeltaParser::documentFromBody(body);
    // Without a width the text would not be laid out to fit the canvas.
    painted->setTextWidth(400);
    QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painted->drawContents(&painter);
    }
    QDir::setCurrent(previous);

    // Read after both ways of drawing, the editor's and the bare document's, so one count covers
    // the two.
    EXPECT_EQ(probe.accesses(), 0) << "a body made the program open a file of this disk";
    EXPECT_EQ(box.size(), QSize(160, 100));
    // The middle of the 160 × 100 box, clear of any edge.
    EXPECT_EQ(box.pixelColor(80, 50), theme().scheme.surfaceContainerHigh);
    bool redShown = false;
    // Looks at each second pixel in both directions and stops at the first red one. A picture of
    // 40 × 30 cannot slip through a grid that fine.
    for (const QImage &image : {shown, canvas}) {
        for (int y = 0; y < image.height() && !redShown; y += 2) {
            for (int x = 0; x < image.width() && !redShown; x += 2)
                redShown = image.pixelColor(x, y) == QColor(Qt::red);
        }
    }
    EXPECT_FALSE(redShown);
}

TEST_F(QuillEditorTest, SafeLinksAreOnlyWebMailAndPhone)
{
    // The last one has a leading space and capitals: both are ignored when the scheme is read.
    for (const char *safe :
         {"http://a.b", "https://a.b/c", "mailto:x@y.z", "tel:+95123", " HTTPS://A.B"})
        EXPECT_TRUE(QuillTextEdit::isSafeLink(QString::fromUtf8(safe))) << safe;
    // The last one has no scheme. It is refused too, so the check is a list of what is allowed and
    // not of what is forbidden.
    for (const char *unsafe :
         {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", "ftp://a", "x"})
        EXPECT_FALSE(QuillTextEdit::isSafeLink(QString::fromUtf8(unsafe))) << unsafe;
}

// -- Bodies the editor does not draw

TEST_F(QuillEditorTest, UnknownEmbedsAndAttributesSurviveEditing)
{
    QuillTextEdit *edit = makeEditor()->editor();
    // Three things the editor has no drawing for: an unknown embed, an unknown attribute, and a
    // custom embed whose inner text is not valid JSON. They have to be carried along as they were
    // read.
    edit->loadBody(QString::fromUtf8(
        R"([{"insert":{"formula":"e=mc^2"}},{"insert":"x","attributes":{"x-mark":1}},{"insert":{"custom":"{broken"}},{"insert":"\n"}])"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"!"_s);
    // The typed sign joins the newline's insert and leaves the inserts before it alone.
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(R"([{"insert":{"formula":"e=mc^2"}},{"insert":"x","attributes":{"x-mark":1}},)"
                   R"({"insert":{"custom":"{broken"}},{"insert":"!\n"}])"));
}

TEST_F(QuillEditorTest, ChangeCheckFollowsTheContentNotTheKeystrokes)
{
    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(u"ab"_s);
    EXPECT_FALSE(edit->hasChanges());
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"c"_s);
    EXPECT_TRUE(edit->hasChanges());
    // Removes the "c" again. A check built on the undo stack or on a modified flag would still
    // report a change here.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(edit->hasChanges()) << "the same text again is no change";
}

TEST_F(QuillEditorTest, ChangeCheckStartsAgainAtEveryLoad)
{
    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(u"first"_s);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"!"_s);
    // The first body is left changed on purpose, so the next check can only pass if loading sets a
    // new starting point.
    ASSERT_TRUE(edit->hasChanges());
    // Has a heading, whose look the editor adds while loading; that styling must not count as a
    // change.
    edit->loadBody(uR"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},)"
                   uR"({"insert":"body\n"}])"_s);
    EXPECT_FALSE(edit->hasChanges());
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, u"s"_s);
    EXPECT_TRUE(edit->hasChanges());
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Compares with the second body, heading included, and no longer with "first".
    EXPECT_FALSE(edit->hasChanges());
}

// The line styling and the margin an editor gives a loaded body never reach
// the delta, so an untouched body is saved without reading its formats.
TEST_F(QuillEditorTest, AnUntouchedBodyWithHeadingsAndCodeKeepsWhatItWasReadFrom)
{
    QuillTextEdit *edit = makeEditor()->editor();
    const QByteArray body =
        R"([{"insert":"Title"},{"insert":"\n","attributes":{"header":1}},)"
        R"({"insert":"x = 1"},{"insert":"\n","attributes":{"code-block":true}},)"
        R"({"insert":"text\n"}])";
    edit->loadBody(QString::fromUtf8(body));
    // The document still holds the delta it was loaded from, which is what an untouched body is
    // written out of.
    EXPECT_NE(loadedDelta(*edit->document()), nullptr);
    EXPECT_EQ(edit->bodyJson(), body);
    // The heading is drawn at its size all the same.
    EXPECT_TRUE(edit->document()->firstBlock().begin().fragment().charFormat().hasProperty(
        QTextFormat::FontPixelSize));
}

// A reload replaces the document: the one shown before goes once the event
// loop turns, instead of living on beside the editor.
TEST_F(QuillEditorTest, ALoadLetsTheDocumentBeforeGo)
{
    QuillTextEdit *edit = makeEditor()->editor();
    edit->loadBody(u"first"_s);
    // Turns null by itself when the document is destroyed; the cursor and layout of the new one
    // must not keep the old one alive.
    const QPointer<QTextDocument> before = edit->document();
    edit->loadBody(u"second"_s);
    EXPECT_NE(edit->document(), before.data());
    // The old document is still there until deferred deletions are delivered, so the null check
    // has to come after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(edit->document()->toPlainText(), u"second"_s);
}

// -- Read-only

TEST_F(QuillEditorTest, ReadOnlyShowsNoToolbarAndStaysCopyable)
{
    QuillEditorWithToolbar *view = makeEditor(withOptions([&](Options &o) { o.readOnly = true; }));
    EXPECT_EQ(view->toolbar(), nullptr);
    QuillTextEdit *edit = view->editor();
    edit->loadBody(mentionBody("Hi ", "17", "Aye Aye", "\n"));
    QTest::keyClicks(edit, u"typed"_s);
    // Three characters for "Hi " and one for the chip; the typed letters were refused.
    EXPECT_EQ(edit->document()->toPlainText().size(), 4);
    edit->selectAll();
    // Selecting and reading still work, and the chip gives its name.
    EXPECT_EQ(edit->readableSelection(), u"Hi Aye Aye"_s);
}

// -- Option checkbox

TEST_F(QuillEditorTest, OptionCheckboxNeedsALabel)
{
    // The option alone is not enough: with no label there is no checkbox, not an empty one.
    EXPECT_EQ(
        makeEditor(withOptions([&](Options &o) { o.showOptionCheckbox = true; }))->optionCheckbox(),
        nullptr);
    // Starts unset, so the comparison with true below fails if the callback never ran.
    std::optional<bool> changed;
    QuillEditorWithToolbar *view = makeEditor(withOptions([&](Options &o) {
        o.showOptionCheckbox = true;
        o.optionCheckboxLabel = u"Force to Read"_s;
        o.onOptionCheckboxChanged = [&changed](bool value) { changed = value; };
    }));
    ASSERT_NE(view->optionCheckbox(), nullptr);
    // Clicks the middle of the whole control, so the label must react as well as the box.
    click(view->optionCheckbox());
    EXPECT_EQ(changed, true);
    EXPECT_TRUE(view->optionCheckbox()->isChecked());
}

// -- Title mode

class TitleMode : public QuillEditorTest {
protected:
    QuillEditorWithToolbar *makeTitleEditor()
    {
        return makeEditor(withOptions([&](Options &o) {
            o.placeholder = u"Title"_s;
            o.titleMode = true;
        }));
    }
};

TEST_F(TitleMode, TypingMakesABoldHeadingAndPlaceholdersFollow)
{
    QuillEditorWithToolbar *view = makeTitleEditor();
    QuillTextEdit *edit = view->editor();
    // An empty document shows both hints, one for the title and one for the body that does not
    // exist yet.
    EXPECT_TRUE(view->showsTitlePlaceholder());
    EXPECT_TRUE(view->showsBodyPlaceholder());
    QTest::keyClicks(edit, u"Plan"_s);
    // Nothing was chosen in the toolbar: typing in the first line alone makes it a bold heading of
    // level 3.
    EXPECT_EQ(edit->document()->firstBlock().blockFormat().headingLevel(), 3);
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(
            R"([{"insert":"Plan","attributes":{"bold":true}},{"insert":"\n","attributes":{"header":3}}])"));
    EXPECT_FALSE(view->showsTitlePlaceholder());
    // The title line is the only one so far, so the body still counts as empty.
    EXPECT_TRUE(view->showsBodyPlaceholder());

    // Return ends the title's style. The next line carries neither bold nor header, which the JSON
    // below shows.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, u"body"_s);
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(
            R"([{"insert":"Plan","attributes":{"bold":true}},{"insert":"\n","attributes":{"header":3}},)"
            R"({"insert":"body\n"}])"));
    EXPECT_FALSE(view->showsBodyPlaceholder());
}

// Listeners run on every change; a keystroke is one change, also while the
// title keeps its style.
TEST_F(TitleMode, EachKeystrokeTellsListenersOnce)
{
    QuillEditorWithToolbar *view = makeTitleEditor();
    QuillTextEdit *edit = view->editor();
    edit->loadBody(uR"([{"insert":"Plan","attributes":{"bold":true}},)"
                   uR"({"insert":"\n","attributes":{"header":3}},{"insert":"body\n"}])"_s);
    int changes = 0;
    // Connected after the load, so the changes that loading makes are not counted.
    QObject::connect(edit, &QTextEdit::textChanged, edit, [&changes] { ++changes; });
    edit->moveCursor(QTextCursor::End);
    // Typed at the end, in the body: one signal for each of the three letters.
    QTest::keyClicks(edit, u"abc"_s);
    EXPECT_EQ(changes, 3);
    edit->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edit, u"X"_s);
    // 3 + 1: the letter in the title also signals once, so applying the title's style must not
    // announce a change of its own.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(edit->hasChanges());
}

TEST_F(TitleMode, TheToolbarIsDimmedAndDeafInTheTitle)
{
    QuillEditorWithToolbar *view = makeTitleEditor();
    QuillTextEdit *edit = view->editor();
    QTest::keyClicks(edit, u"Plan"_s);
    // The cursor stands in the title after typing, with nothing selected.
    EXPECT_TRUE(view->isTitleFocused());
    EXPECT_DOUBLE_EQ(view->toolbarOpacity(), 0.3);
    const QByteArray before = edit->bodyJson();
    // A real mouse click, which has to be swallowed: a dimmed button that still worked would
    // change the JSON.
    click(view->toolbarButton(u"italic"_s));
    EXPECT_EQ(edit->bodyJson(), before);

    // Selecting "Pl" inside the title makes the toolbar available again, so single words of a
    // title can still be formatted.
    selectRange(edit, 0, 2);
    // The toolbar's state is read after the events have been handled, not straight after the
    // selection.
    flush();
    EXPECT_FALSE(view->isTitleFocused());
    EXPECT_DOUBLE_EQ(view->toolbarOpacity(), 1.0);
    view->toolbarButton(u"italic"_s)->click();
    EXPECT_NE(edit->bodyJson(), before);
}

TEST_F(TitleMode, EmptyBodyLinesStillShowThePlaceholderAndTapsReachTheEditor)
{
    QuillEditorWithToolbar *view = makeTitleEditor();
    QuillTextEdit *edit = view->editor();
    QTest::keyClicks(edit, u"Plan"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    // A second Return leaves two body lines, both empty; the hint depends on the text and not on
    // the number of lines.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(view->showsBodyPlaceholder());
    // Takes the first child widget of the viewport as the layer of placeholders. Another child
    // added before it would make this lookup find the wrong widget.
    auto *placeholders = edit->viewport()->findChild<QWidget *>();
    ASSERT_NE(placeholders, nullptr);
    // There is a body line to tap now, so the layer lets the mouse through and the editor places
    // the cursor itself.
    EXPECT_TRUE(placeholders->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(TitleMode, TappingTheBodyPlaceholderStartsTheBody)
{
    QuillEditorWithToolbar *view = makeTitleEditor();
    QuillTextEdit *edit = view->editor();
    QTest::keyClicks(edit, u"Plan"_s);
    auto *placeholders = edit->viewport()->findChild<QWidget *>();
    ASSERT_NE(placeholders, nullptr);
    // With only a title there is no body line under the hint, so the layer takes the tap itself.
    EXPECT_FALSE(placeholders->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Ten pixels inside the body hint's rectangle, so the tap cannot fall on the title.
    QTest::mouseClick(placeholders, Qt::LeftButton, {},
                      view->bodyPlaceholderRect().topLeft() + QPoint(10, 10));
    EXPECT_EQ(edit->document()->blockCount(), 2);
    // "Plan" takes positions 0 to 3 and its line end position 4, so 5 is the start of the new
    // second line.
    EXPECT_EQ(edit->textCursor().position(), 5);
    QTest::keyClicks(edit, u"x"_s);
    // The line made by the tap is plain, just like one made with Return.
    EXPECT_EQ(
        edit->bodyJson(),
        QByteArray(
            R"([{"insert":"Plan","attributes":{"bold":true}},{"insert":"\n","attributes":{"header":3}},)"
            R"({"insert":"x\n"}])"));
}

} // namespace
} // namespace tavrin
