/*
 * Checks the Markdown export of chat messages from both ends: the exact text written, and what two
 * independent renderers, md4c and cmark, make of it. Each parameterised row passes a body to
 * deltaToMarkdown, compares the string, then looks for HTML pieces in order in both outputs.
 * Bodies are JSON arrays of insert operations put together by op and delta, except for one row of
 * plain text. Two further tests cover the whole exported document and the identifier made from the
 * sender's name.
 */
#include "features/chat/domain/message_markdown_export.h"
#include "support/case_name.h"
#include "support/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmark.h>
#include <md4c-html.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Leaves the attributes key out when there are none, so op("After") holds an insert and nothing
// else.
QJsonObject op(const QString &insert, QJsonObject attributes = {})
{
    QJsonObject o{{u"insert"_s, insert}};
    if (!attributes.isEmpty())
        o.insert(u"attributes"_s, attributes);
    return o;
}

// Gives the body as a compact JSON array, such as [{"insert":"After"},{"insert":"\n"}].
QString delta(std::initializer_list<QJsonObject> ops)
{
    QJsonArray array;
    for (const QJsonObject &o : ops)
        array.append(o);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QByteArray md4cHtml(const QString &markdown)
{
    const QByteArray input = markdown.toUtf8();
    QByteArray out;
    md_html(
        input.constData(), static_cast<MD_SIZE>(input.size()),
        [](const MD_CHAR *text, MD_SIZE size, void *into) {
            // md4c hands over its output in chunks that are not null-terminated, so the size must
            // be passed on; out arrives as user data because a C callback cannot capture.
            static_cast<QByteArray *>(into)->append(text, static_cast<qsizetype>(size));
        },
        &out, MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS, 0);
    return out;
}

QByteArray cmarkHtml(const QString &markdown)
{
    const QByteArray input = markdown.toUtf8();
    char *html = cmark_markdown_to_html(input.constData(), static_cast<size_t>(input.size()),
                                        CMARK_OPT_DEFAULT);
    QByteArray out(html);
    // cmark allocates the string and leaves it to the caller to free. The QByteArray above has
    // already made its own copy, so this must stay after it.
    std::free(html);
    return out;
}

struct MarkdownCase {
    const char *name;
    QString body;
    QString markdown;
    /// Pieces both renderers must produce, in this order.
    QList<QByteArray> html;
};

class DeltaToMarkdown : public ::testing::TestWithParam<MarkdownCase> {};

TEST_P(DeltaToMarkdown, WritesAndRendersBack)
{
    const QString markdown = deltaToMarkdown(GetParam().body);
    EXPECT_EQ(markdown, GetParam().markdown);
    for (const auto &[renderer, html] :
         {std::pair{"md4c", md4cHtml(markdown)}, std::pair{"cmark", cmarkHtml(markdown)}}) {
        // Starts again for each renderer. Each search begins where the last match ended, which is
        // what checks the order of the pieces.
        qsizetype from = 0;
        for (const QByteArray &piece : GetParam().html) {
            const qsizetype at = html.indexOf(piece, from);
            EXPECT_GE(at, 0) << renderer << " lacks " << piece.toStdString() << " in\n"
                             << html.toStdString();
            // A missing piece leaves the position alone, so the pieces after it are still looked
            // for and reported.
            if (at >= 0)
                from = at + piece.size();
        }
    }
}

// Line formats go on the newline insert that ends a line, not on the text of the line.
const QJsonObject kOrdered{{u"list"_s, u"ordered"_s}};
const QJsonObject kBullet{{u"list"_s, u"bullet"_s}};
const QJsonObject kCode{{u"code-block"_s, true}};

// Fences grow with their content: a code block holding ``` gets four backticks, a``b gets three,
// and `x` gets two with padding spaces that the renderers strip. Mentions shrink to their names in
// text but stay literal in code. A link target with spaces is put in angle brackets.
INSTANTIATE_TEST_SUITE_P(
    Structures, DeltaToMarkdown,
    ::testing::Values(
        MarkdownCase{
            "nested_lists",
            delta({op(u"One"_s), op(u"\n"_s, kOrdered), op(u"Sub a"_s),
                   op(u"\n"_s, {{u"list"_s, u"bullet"_s}, {u"indent"_s, 1}}), op(u"Sub b"_s),
                   op(u"\n"_s, {{u"list"_s, u"bullet"_s}, {u"indent"_s, 1}}), op(u"Two"_s),
                   op(u"\n"_s, kOrdered), op(u"After"_s), op(u"\n"_s)}),
            u"1. One\n  - Sub a\n  - Sub b\n2. Two\n\nAfter"_s,
            {"<ol>", "<li>One", "<ul>", "<li>Sub a</li>", "<li>Sub b</li>", "</ul>", "<li>Two</li>",
             "</ol>", "<p>After</p>"}},
        MarkdownCase{"code_block_with_fence_inside",
                     delta({op(u"```js"_s), op(u"\n"_s, kCode), op(u"a **b** @[Ops](u1)"_s),
                            op(u"\n"_s, kCode), op(u"```"_s), op(u"\n"_s, kCode)}),
                     u"````\n```js\na **b** @[Ops](u1)\n```\n````"_s,
                     {"<pre><code>```js\na **b** @[Ops](u1)\n```\n</code></pre>"}},
        MarkdownCase{"inline_code_with_backticks",
                     delta({op(u"Run "_s), op(u"a``b"_s, {{u"code"_s, true}}), op(u" and "_s),
                            op(u"`x`"_s, {{u"code"_s, true}}), op(u" or "_s),
                            op(u"a*b"_s, {{u"code"_s, true}}), op(u"\n"_s)}),
                     u"Run ```a``b``` and `` `x` `` or `a*b`"_s,
                     {"<p>Run <code>a``b</code> and <code>`x`</code> or <code>a*b</code></p>"}},
        MarkdownCase{"links_with_spaces_and_parentheses",
                     delta({op(u"docs"_s, {{u"link"_s, u"notes/a b (1).md"_s}}), op(u" "_s),
                            op(u"site"_s, {{u"link"_s, u"https://example.com/x"_s}}), op(u"\n"_s)}),
                     u"[docs](<notes/a b (1).md>) [site](https://example.com/x)"_s,
                     {"<a href=\"notes/a%20b%20(1).md\">docs</a>",
                      "<a href=\"https://example.com/x\">site</a>"}},
        MarkdownCase{
            "mentions_and_burmese",
            delta({op(u"မင်္ဂလာပါ @[Ops Team](u7) "_s), op(u"အရေးကြီး"_s, {{u"bold"_s, true}}),
                   op(u" #[budget](k1)"_s), op(u"\n"_s)}),
            u"မင်္ဂလာပါ Ops Team **အရေးကြီး** #budget"_s,
            {"<p>\xe1\x80\x99", "Ops Team <strong>\xe1\x80\xa1", "</strong> #budget</p>"}},
        MarkdownCase{"plain_text_body",
                     u"Hi *there* @[Ops](u9)"_s,
                     u"Hi \\*there\\* Ops"_s,
                     {"<p>Hi *there* Ops</p>"}}),
    test::CaseName{});

TEST(MessageMarkdownExport, FileOfTheExampleMessage)
{
    ChatMessage message;
    message.senderName = u"Sales *Team*"_s;
    // 14:30 in Yangon (UTC+06:30).
    message.createdAt = *Instant::parse(u"2025-03-05T08:00:00Z"_s);
    Attachment file;
    file.fileName = u"plan final.pdf"_s;
    file.fileUrl = u"uploads/plan final.pdf"_s;
    message.attachments = {file};
    // The insert " up\nTargets" spans two lines, so the header on the next newline covers
    // "Targets" alone and "Weekly sales up" stays a paragraph.
    message.message =
        delta({op(u"Weekly "_s), op(u"sales"_s, {{u"bold"_s, true}}), op(u" up\nTargets"_s),
               op(u"\n"_s, {{u"header"_s, 2}}), op(u"North"_s), op(u"\n"_s, kOrdered),
               op(u"South"_s), op(u"\n"_s, kOrdered), op(u"See report"_s), op(u"\n"_s)});
    EXPECT_EQ(buildMessageMarkdown(u"Attachments"_s, message, QTimeZone("Asia/Yangon")),
              u"**Sales \\*Team\\*** \u2014 05 Mar 2025 02:30 PM\n\n---\n\n"
              "Weekly **sales** up\n## Targets\n1. North\n2. South\n\nSee report\n\n"
              "**Attachments**\n\n- [plan final.pdf](<uploads/plan final.pdf>)\n"_s);

    // With neither body nor attachments the document ends after the rule, without an attachments
    // heading.
    ChatMessage empty;
    empty.senderName = u"Ann"_s;
    empty.createdAt = message.createdAt;
    EXPECT_EQ(buildMessageMarkdown(u"Attachments"_s, empty, QTimeZone("Asia/Yangon")),
              u"**Ann** \u2014 05 Mar 2025 02:30 PM\n\n---\n"_s);
}

TEST(MessageMarkdownExport, IdentifierIsSafeAndShort)
{
    ChatMessage m;
    // Reuses one message and changes only its sender, so each result depends on the name alone.
    const auto id = [&m](const QString &name) {
        m.senderName = name;
        return markdownExportIdentifier(m);
    };
    EXPECT_EQ(id(u"a/b:c"_s), u"a_b_c"_s);
    EXPECT_EQ(id(u"   "_s), u"message"_s);
    EXPECT_EQ(id(u"  Mya    Mya  "_s), u"Mya Mya"_s);
    // Tab and newline become underscores instead of being trimmed or collapsed as spaces are,
    // hence the trailing one.
    EXPECT_EQ(id(u"Mya\tMya\n"_s), u"Mya_Mya_"_s);
    // Sixty characters are cut to fifty.
    EXPECT_EQ(id(QString(60, u'x')), QString(50, u'x'));
}

} // namespace
} // namespace tavrin
