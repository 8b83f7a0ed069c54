/*
 * Checks how an assistant's answer is parsed, laid out, painted and hit-tested, without a real
 * window or network. The tests set a text on an AnswerDocument, lay it out at a width of 480 and
 * then look at its blocks, its hits or its layout counter. The HTML tests share a fixture whose
 * local server notices any connection, so a page that loads something is caught. The streaming
 * tests feed growing prefixes of one answer and compare the end state with a document that saw
 * only the whole text.
 */
#include "features/ai_assistant/presentation/answer_document.h"

#include "features/ai_assistant/presentation/answer_text_rules.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/ai_assistant/presentation/safe_html_document.h"
#include "l10n/app_localizations.h"
#include "shared/theme/theme_controller.h"
#include "utils/markdown/markdown_document.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {
namespace {

using Kind = markdown::MarkdownBlock::Kind;

// The language is fixed to English, so labels and their widths do not follow the machine's locale.
AnswerStyle style()
{
    return AnswerStyle::of(theme(), AppLocalizations::forLanguageCode(u"en"_s));
}

// Top-level blocks only: what sits inside a list is not visited.
QList<Kind> kinds(const QList<markdown::MarkdownBlock> &blocks)
{
    QList<Kind> out;
    for (const auto &block : blocks)
        out.append(block.kind);
    return out;
}

// Layout comes first because the image takes its height from it. The minimum of 1 matters for an
// empty document: an image of height 0 is null and cannot be painted on.
void paintOnce(AnswerDocument &document)
{
    const qreal height = document.layout(480);
    QImage image(480, std::max(1, int(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.paint(painter, QPointF(0, 0));
}

// A refused address must give no hit at all, not a hit with an empty target. The cases cover
// Markdown links, code spans holding a URL, and anchors in an HTML answer, so each way to a link
// is held to the same rule.
TEST(AnswerDocument, LinksOpenOnlyForAllowedSchemesAndOthersArePlainText)
{
    struct Case {
        QString markdown;
        std::optional<QString> opens;
    };
    const Case cases[] = {
        {u"[go](https://example.test/a)"_s, u"https://example.test/a"_s},
        {u"[go](mailto:khin@example.test)"_s, u"mailto:khin@example.test"_s},
        {u"[go](javascript:alert(1))"_s, std::nullopt},
        {u"[go](file:///etc/passwd)"_s, std::nullopt},
        {u"[go](data:text/html;base64,PHNjcmlwdD4=)"_s, std::nullopt},
        {u"[go](smb://host/share)"_s, std::nullopt},
        {u"[go](tavrin-x://run)"_s, std::nullopt},
        {u"`https://example.test/code`"_s, u"https://example.test/code"_s},
        {u"`https:`"_s, std::nullopt},
        {u"<p><a href=\"javascript:alert(1)\">go</a></p>"_s, std::nullopt},
        {u"<p><a href=\"https://example.test/h\">go</a></p>"_s, u"https://example.test/h"_s},
    };
    for (const Case &c : cases) {
        AnswerDocument document(style());
        document.setText(c.markdown);
        paintOnce(document);
        // A point just inside the top left corner, where the first word of each case is drawn.
        const std::optional<AnswerHit> hit = document.hitAt(QPointF(4, 8));
        // Stops the test on a mismatch, so a hit below implies that `opens` holds a value to
        // compare with.
        ASSERT_EQ(hit.has_value(), c.opens.has_value()) << c.markdown.toStdString();
        if (hit) {
            EXPECT_EQ(hit->kind, AnswerHit::Kind::Link);
            EXPECT_EQ(hit->target, *c.opens);
        }
    }
}

// HTML from the model, in an answer and in the Run preview: a script, a
// remote image and style sheet, an iframe, a form and a local image reach
// nothing.
class SafeHtml : public ::testing::Test {
protected:
    // The server only listens and never takes a connection, so any attempt to reach it stays
    // pending and can be seen later.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.listen(QHostAddress::LocalHost));
        QImage png(4, 4, QImage::Format_ARGB32);
        png.fill(Qt::red);
        // The file really exists, so if it is not shown that is a refusal and not a failed read.
        // The page names it twice, as a file URL and as a bare path.
        m_localImage = m_dir.filePath(u"local.png"_s);
        ASSERT_TRUE(png.save(m_localImage));
        const QString base = u"http://127.0.0.1:%1"_s.arg(m_host.serverPort());
        // Qt's reader drops what follows a style sheet link, so the link and
        // the script come last, after the text that must show.
        m_html = u"<div><img src=\"%1/remote.png\"><img src=\"file://%2\"><img src=\"%2\">"
                 "<iframe src=\"%1/frame\"></iframe>"
                 "<form action=\"%1/post\" method=\"post\"><input name=\"q\" value=\"1\">"
                 "<input type=\"submit\"></form><p>Text</p></div>"
                 "<link rel=\"stylesheet\" href=\"%1/s.css\">"
                 "<script src=\"%1/s.js\">document.write('x')</script>"_s.arg(base, m_localImage);
    }

    // Requests start from the event loop, and the server learns of a connection there too, so a
    // few turns must pass before the check means anything. Since nothing takes connections off the
    // queue, one made earlier in the test still counts.
    void expectNoRequest()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(m_host.hasPendingConnections()) << "nothing reached the content host";
    }

    QTcpServer m_host;
    QTemporaryDir m_dir;
    QString m_localImage;
    QString m_html;
};

TEST_F(SafeHtml, AnHtmlAnswerLoadsNoResourceAndRunsNothing)
{
    SafeHtmlDocument document;
    document.setAnswerHtml(m_html, {});
    document.setTextWidth(400);
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Drawing makes the document lay itself out and ask for its images, which the counters below
    // rely on.
    document.drawContents(&painter);
    painter.end();
    // Without this, the zero below would also hold for a document that never tried to load
    // anything.
    EXPECT_GT(document.resourceRequests(), 0) << "the images were asked for";
    EXPECT_EQ(document.resourcesGiven(), 0) << "and every one was refused";
    EXPECT_TRUE(document.toPlainText().contains(u"Text"_s));
    expectNoRequest();

    // The same through an answer's bubble text.
    AnswerDocument answer(style());
    answer.setText(m_html);
    // Makes sure the text went down the HTML path; read as Markdown, it would prove nothing about
    // loading.
    EXPECT_TRUE(answer.isHtml());
    paintOnce(answer);
    expectNoRequest();
}

TEST_F(SafeHtml, TheRunPreviewLoadsNoResource)
{
    SafeHtmlBrowser browser;
    browser.resize(400, 300);
    browser.setHtml(m_html);
    browser.show();
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    // Paints the widget into an image, so the page is laid out and drawn without waiting for the
    // window to be exposed.
    browser.render(&image);
    EXPECT_GT(browser.resourceRequests(), 0);
    // With both off, a click neither replaces the preview with the link's target nor hands it to
    // the system's browser.
    EXPECT_FALSE(browser.openLinks());
    EXPECT_FALSE(browser.openExternalLinks());
    expectNoRequest();
}

// Three fences: one with a path-like language, one of two lines without a language, and one of a
// single line. All are code blocks. The first one's language must come through exactly as written,
// and its code without the line break before the closing fence.
TEST(AnswerDocument, CodePanelsOfferCopyDownloadAndRunWithTheirLanguage)
{
    AnswerDocument document(style());
    document.setText(u"```../../x\nrm -rf /\n```\n\n```\none\ntwo\n```\n\n```\nchip\n```"_s);
    ASSERT_EQ(kinds(document.blocks()), (QList<Kind>{Kind::Code, Kind::Code, Kind::Code}));
    document.layout(480);
    // The first panel's band: its actions sit at the right.
    std::optional<AnswerHit> run;
    // Walks left from the edge in steps of 4 and stops at the first code hit, so what it finds is
    // the rightmost action of the band.
    for (int x = 470; x > 300 && !run; x -= 4) {
        if (auto hit = document.hitAt(QPointF(x, 24)); hit && hit->kind == AnswerHit::Kind::Code)
            run = hit;
    }
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->action, CodeAction::Run);
    EXPECT_EQ(run->language, u"../../x"_s);
    EXPECT_EQ(run->code, u"rm -rf /"_s);
}

struct StreamCase {
    const char *name;
    QString text;
    /// A cut point and the kind of the last block shown there.
    QList<std::pair<qsizetype, Kind>> shapes;
};

// Answers streamed at several cut points: each partial text renders (the
// dangling fence closed, a half table or emphasis as text), and the
// finished text equals the render of the whole answer, block for block.
TEST(StreamingAnswer, PartialAnswersRenderAndTheFinishedOneEqualsTheWhole)
{
    // A cut counts UTF-16 units from the start. Here 7 ends after the blank line, so only the
    // paragraph exists; 20 ends three letters into the first code line, and 30 one letter into the
    // second, both with the fence still open.
    const QString fence = u"Intro\n\n```python\nprint('hi')\nprint('there')\n```\n\nAfter"_s;
    const QString listFence = u"1. Step\n\n   ```bash\n   ls\n   ```\n2. Next\n"_s;
    // Each of the first two lines is 10 units long. A cut at 26 leaves the first data row at "| 1
    // | ", already a table; a cut at 8 has no delimiter row yet, so the header is still a
    // paragraph.
    const QString table = u"| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n"_s;
    const StreamCase cases[] = {
        {"dangling fence", fence, {{20, Kind::Code}, {30, Kind::Code}, {7, Kind::Paragraph}}},
        {"fence inside a list", listFence, {{20, Kind::List}}},
        {"table cut mid-row", table, {{26, Kind::Table}, {8, Kind::Paragraph}}},
        {"nested lists", u"- a\n  - b\n    - c\n- d\n"_s, {{10, Kind::List}}},
        {"task list", u"- [ ] open\n- [x] done\n"_s, {{12, Kind::List}}},
        {"footnote", u"Claim[^1].\n\n[^1]: Source.\n"_s, {{8, Kind::Paragraph}}},
        {"unclosed emphasis", u"Some **bold and _it"_s, {{10, Kind::Paragraph}}},
        {"burmese", u"မင်္ဂလာပါ။ **ယနေ့** ဘာကူညီရမလဲ။\n\n- ပထမ\n- ဒုတိယ\n"_s, {{5, Kind::Paragraph}}},
        {"emoji", u"Done 🎉👍🏽 and 🇲🇲\n\n> quote 😀\n"_s, {{6, Kind::Paragraph}}},
        {"html-looking", u"<p>Hello <b>there</b></p>"_s, {}},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerDocument streamed(style());
        for (qsizetype cut = 1; cut < c.text.size(); cut += 3) {
            // Moves the cut past the second half of a surrogate pair, so this loop does not split
            // an emoji. The emoji case's own cut at 6 does split one, and must still give a
            // paragraph.
            if (c.text[cut - 1].isHighSurrogate())
                ++cut;
            streamed.setText(StreamingText::displayText(c.text.left(cut), false));
            paintOnce(streamed);
            // A prefix that looks like HTML need not have Markdown blocks, so for it painting
            // without trouble is enough.
            if (!looksLikeHtml(c.text.left(cut))) {
                EXPECT_FALSE(streamed.blocks().isEmpty()) << "cut " << cut;
            }
        }
        for (const auto &[cut, kind] : c.shapes) {
            // A new document for each cut, so the kind found cannot depend on blocks left from
            // another prefix.
            AnswerDocument at(style());
            at.setText(StreamingText::displayText(c.text.left(cut), false));
            ASSERT_FALSE(at.blocks().isEmpty()) << "cut " << cut;
            EXPECT_EQ(at.blocks().last().kind, kind) << "cut " << cut;
        }
        // This document has been through all the prefixes, the next one through none. Equal blocks
        // and equal heights show that nothing of the partial states is left behind.
        streamed.setText(c.text);
        AnswerDocument whole(style());
        whole.setText(c.text);
        EXPECT_EQ(streamed.blocks(), whole.blocks());
        EXPECT_EQ(streamed.isHtml(), whole.isHtml());
        EXPECT_EQ(streamed.layout(480), whole.layout(480));
    }
}

// The note becomes three blocks: the claim with a superscript number, a rule, and an ordered list
// with the note as its item. The sizes are asserted before indexing, so a wrong shape fails
// instead of reading past the end.
TEST(AnswerDocument, AFootnotesNoteIsShownAfterTheAnswer)
{
    AnswerDocument document(style());
    document.setText(u"Claim[^1].\n\n[^1]: Source, page 4.\n"_s);
    const QList<markdown::MarkdownBlock> &blocks = document.blocks();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(markdown::plainText(blocks[0].inlines), u"Claim\u00B9."_s);
    EXPECT_EQ(blocks[1].kind, Kind::ThematicBreak);
    ASSERT_EQ(blocks[2].kind, Kind::List);
    EXPECT_TRUE(blocks[2].ordered);
    ASSERT_FALSE(blocks[2].children.empty());
    // The list's children are its items, and the text sits one level deeper, in the item's own
    // first block.
    ASSERT_FALSE(blocks[2].children[0].children.empty());
    EXPECT_EQ(markdown::plainText(blocks[2].children[0].children[0].inlines), u"Source, page 4."_s);
    EXPECT_EQ(document.text(), u"Claim[^1].\n\n[^1]: Source, page 4.\n"_s)
        << "the answer's own text is kept";
}

// The text grows by 8 units a step. The counter is shared by all documents, so each step takes the
// difference before and after, and the worst step is kept: a single full layout anywhere would
// exceed the bound, which an average could hide.
TEST(StreamingAnswer, ClosedBlocksAreLaidOutOnce)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += u"Paragraph %1 with a few words that wrap at some width.\n\n"_s.arg(i);
    AnswerDocument document(style());
    quint64 worst = 0;
    for (qsizetype cut = 8; cut <= text.size(); cut += 8) {
        const quint64 before = AnswerDocument::layoutCount();
        document.setText(StreamingText::displayText(text.left(cut), true));
        document.layout(480);
        worst = std::max(worst, AnswerDocument::layoutCount() - before);
    }
    EXPECT_LE(worst, 2u) << "a growing answer lays out only its open tail";
    EXPECT_GT(document.keptBlocks(), 30);
}

} // namespace
} // namespace tavrin::ai_assistant
