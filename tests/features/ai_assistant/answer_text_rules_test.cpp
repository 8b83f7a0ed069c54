/*
 * Checks the rules that turn answer text and addresses from the service into what the chat shows,
 * opens or plays. Nearly all of it is plain input and output: a table or a few literals go through
 * one function, and the failing input is printed where a table is used. The tests share no state
 * and can run in any order; only the voice test touches the disk, in a temporary directory of its
 * own.
 */
#include "features/ai_assistant/presentation/answer_text_rules.h"

#include "features/ai_assistant/presentation/ask_chat_parts.h"
#include "features/ai_assistant/presentation/ask_message_bubble.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {
namespace {

TEST(AnswerTextRules, OnlyWebAndMailAddressesOpen)
{
    struct Case {
        QString target;
        bool opens;
    };
    const Case cases[] = {
        {u"https://example.test/a?b=1"_s, true},
        {u"http://example.test"_s, true},
        {u"HTTPS://EXAMPLE.TEST"_s, true},
        {u"mailto:khin@example.test"_s, true},
        {u"javascript:alert(1)"_s, false},
        {u"JavaScript:alert(1)"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"data:text/html,<script>alert(1)</script>"_s, false},
        {u"smb://host/share"_s, false},
        {u"tavrin-internal://open?x=1"_s, false},
        {u"/relative/path"_s, false},
        {u"http:"_s, false},
        {u"https:///nohost"_s, false},
        {u"mailto:"_s, false},
        {u""_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(openableLinkTarget(c.target).has_value(), c.opens) << c.target.toStdString();
}

// A fence word is trimmed and put in lower case, so "PY" gives "py" and "js " gives "js". Words
// with other signs than letters and digits become "txt", and so does one that is too long: ten
// letters pass, eleven don't.
TEST(AnswerTextRules, ASnippetIsNamedOnlyByASafeFenceWord)
{
    const std::pair<QString, QString> cases[] = {
        {u"../../x"_s, u"txt"_s}, {u"c++"_s, u"txt"_s},         {u""_s, u"txt"_s},
        {u"py"_s, u"py"_s},       {u"PY"_s, u"py"_s},           {u"h264"_s, u"h264"_s},
        {u"a/b"_s, u"txt"_s},     {u"abcdefghijk"_s, u"txt"_s}, {u"abcdefghij"_s, u"abcdefghij"_s},
        {u"C:\\x"_s, u"txt"_s},   {u".bashrc"_s, u"txt"_s},     {u"js "_s, u"js"_s},
    };
    for (const auto &[word, extension] : cases)
        EXPECT_EQ(snippetFileExtension(word), extension) << word.toStdString();
}

// The closing fence goes on a line of its own, and a line break is added only if the text doesn't
// already end with one. Six backticks count as two fences and stay unchanged, while four count as
// one open fence and get closed.
TEST(AnswerTextRules, AnUnfinishedFenceIsClosed)
{
    const std::pair<QString, QString> cases[] = {
        {u""_s, u""_s},
        {u"```py\nx = 1"_s, u"```py\nx = 1\n```"_s},
        {u"```py\nx = 1\n"_s, u"```py\nx = 1\n```"_s},
        {u"```\na\n```"_s, u"```\na\n```"_s},
        {u"```\na\n```\n\n```js"_s, u"```\na\n```\n\n```js\n```"_s},
        {u"``````"_s, u"``````"_s},
        {u"````"_s, u"````\n```"_s},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(closeDanglingFence(text), shown) << text.toStdString();
}

// A footnote's note follows the answer, numbered as first cited, instead of
// vanishing as a link definition; code keeps its brackets.
TEST(AnswerTextRules, FootnotesAreNumberedAndTheirNotesFollowTheAnswer)
{
    // Numbers follow the order of citing, not the labels or the order of the notes: x is cited
    // before y and becomes 1 although its note comes second, and [^10] becomes 1 as well. Notes
    // that nobody cites are listed after the cited ones, and a marker without a note stays as
    // written.
    const std::pair<QString, QString> cases[] = {
        {u"No notes [^1] here."_s, u"No notes [^1] here."_s},
        {u"Claim[^a].\n\n[^a]: Source."_s, u"Claim\u00B9.\n\n---\n\n1. Source.\n"_s},
        {u"A[^x] B[^y] A again[^x]\n[^y]: Second\n[^x]: First\n"_s,
         u"A\u00B9 B\u00B2 A again\u00B9\n\n---\n\n1. First\n2. Second\n"_s},
        {u"Cited[^b]\n[^a]: Not cited\n[^b]: Cited"_s,
         u"Cited\u00B9\n\n---\n\n1. Cited\n2. Not cited\n"_s},
        {u"Use `x[^1]` here[^1]\n\n[^1]: Why."_s, u"Use `x[^1]` here\u00B9\n\n---\n\n1. Why.\n"_s},
        {u"```md\n[^1]: not a note\n```\nText[^1]"_s, u"```md\n[^1]: not a note\n```\nText[^1]"_s},
        {u"Ten[^10]\n[^10]: Tenth"_s, u"Ten\u00B9\n\n---\n\n1. Tenth\n"_s},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(resolveFootnotes(text), shown) << text.toStdString();
}

TEST(AnswerTextRules, LongAddressesGetBreakOpportunitiesButNotAtTheEnd)
{
    // U+200B is a zero-width space, which lets a line wrap after a separator without showing
    // anything.
    EXPECT_EQ(injectBreakOpportunities(u"a/b"_s), u"a/\u200Bb"_s);
    EXPECT_EQ(injectBreakOpportunities(u"a/"_s), u"a/"_s);
    EXPECT_EQ(injectBreakOpportunities(u"x.y-z_w?q=1&r"_s),
              u"x.\u200By-\u200Bz_\u200Bw?\u200Bq=\u200B1&\u200Br"_s);
}

TEST(AnswerTextRules, AnswersThatLookLikeHtml)
{
    // Blank space around the text is ignored, but then it must begin with a tag and end with ">",
    // so a cut-off tag or leading words make it plain text.
    EXPECT_TRUE(looksLikeHtml(u"  <p>Hello</p>\n"_s));
    EXPECT_FALSE(looksLikeHtml(u"<p>Hello</p"_s));
    EXPECT_FALSE(looksLikeHtml(u"Hello <b>x</b>"_s));
}

TEST(AnswerTextRules, VoicePlaysOnlyFromWebAddressesNeverADevicePath)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(u"clip.ogg"_s);
    QFile file(existing);
    // The file really has to exist, or the refusals below could be put down to a missing file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OggS");
    file.close();
    EXPECT_FALSE(AskMessageBubble::voiceSource(existing).has_value())
        << "a path the service names is never played, even when it exists here";
    EXPECT_FALSE(AskMessageBubble::voiceSource(u"file://"_s + existing).has_value());
    EXPECT_FALSE(AskMessageBubble::voiceSource(u"not a voice"_s).has_value());
    EXPECT_EQ(AskMessageBubble::voiceSource(u"https://cdn.example.test/v.ogg"_s),
              QUrl(u"https://cdn.example.test/v.ogg"_s));
}

TEST(AnswerTextRules, ThinkingTextsAndGreetings)
{
    EXPECT_EQ(withoutTrailingEllipsis(u"Writing the answer ..."_s), u"Writing the answer"_s);
    // Only three dots count as an ellipsis, and the blank before them goes too; two dots stay.
    EXPECT_EQ(withoutTrailingEllipsis(u"Half.."_s), u"Half.."_s);
    EXPECT_EQ(AskGreeting::firstName(u"  Khin   Myo  "_s), u"Khin"_s);
    // A name made only of blanks gives an empty string instead of failing on a missing first word.
    EXPECT_EQ(AskGreeting::firstName(u"   "_s), QString());
}

} // namespace
} // namespace tavrin::ai_assistant
