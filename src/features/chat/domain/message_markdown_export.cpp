/*
 * Turns a chat message into Markdown text. A body that decodes as delta ops is cut into lines with
 * their inline marks rendered; the lines then become headings, list items, quotes, code fences or
 * paragraphs and are joined with the breaks Markdown needs between them. A body that does not
 * decode is escaped as plain text. The full export puts a sender line before the body and
 * attachment links after it. List counters and pending code live within one rendering pass, so
 * calls do not affect each other.
 */
#include "features/chat/domain/message_markdown_export.h"

#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// One line of the body in two forms, because its attributes are known only at its line break: a
// code block takes the raw text, the other kinds the rendered one.
struct MarkdownExportLine {
    QString rendered;
    QString raw;
    QJsonObject attributes;
};

// One output line; the two flags only choose the break that follows it. Headings and code lines
// leave both false and get a single line break.
struct MarkdownExportOutput {
    QString text;
    bool paragraph = false;
    bool blockItem = false;
};

QString markdownExportRstrip(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

int longestBacktickRun(QStringView text)
{
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

QString markdownExportInline(const QString &text, const QJsonObject &attributes)
{
    const QString shown = displayMentionText(text);
    if (attributes.value(u"code"_s).toBool(false))
        return markdownInlineCode(shown);
    // Splits off white space at the edges, since emphasis marks must touch the text to be read as
    // marks: bold " hi " becomes " **hi** ".
    static const QRegularExpression edges(u"^(\\s*)(.*?)(\\s*)\\z"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = edges.match(shown);
    const QString core = m.captured(2);
    if (core.isEmpty())
        return shown;
    QString out = escapeMarkdownText(core);
    const QJsonValue link = attributes.value(u"link"_s);
    // The link is wrapped first, so the emphasis marks enclose it: a bold link reads
    // **[text](url)**.
    if (link.isString() && !link.toString().isEmpty())
        out = u'[' + out + u"]("_s + markdownLinkDestination(link.toString()) + u')';
    if (attributes.value(u"bold"_s).toBool(false))
        out = u"**"_s + out + u"**"_s;
    if (attributes.value(u"italic"_s).toBool(false))
        out = u'*' + out + u'*';
    if (attributes.value(u"strike"_s).toBool(false))
        out = u"~~"_s + out + u"~~"_s;
    return m.captured(1) + out + m.captured(3);
}

QString markdownListMarker(const QString &style, int indent, std::map<int, int> &counters)
{
    // Going back to a shallower level forgets the deeper counts. Ordered items at indents 0, 1, 0,
    // 1 are numbered 1, 1, 2, 1.
    counters.erase(counters.upper_bound(indent), counters.end());
    // A bullet or check item ends the numbering at its own level, so the next ordered item there
    // starts at 1.
    if (style != u"ordered"_s)
        counters.erase(indent);
    if (style == u"ordered"_s) {
        const int n = (counters.contains(indent) ? counters[indent] : 0) + 1;
        counters[indent] = n;
        return QString::number(n) + u". "_s;
    }
    if (style == u"checked"_s)
        return u"- [x] "_s;
    if (style == u"unchecked"_s)
        return u"- [ ] "_s;
    return u"- "_s;
}

void flushCodeLines(QStringList &pending, QList<MarkdownExportOutput> &out)
{
    if (pending.isEmpty())
        return;
    int longest = 0;
    for (const QString &line : pending)
        longest = std::max(longest, longestBacktickRun(line));
    // The fence must be longer than any back-tick run inside, or the code would close it early: a
    // longest run of 3 gives a fence of 4, and none gives 3.
    const QString fence(std::max(3, longest + 1), u'`');
    out.append({fence});
    for (const QString &line : pending)
        out.append({line});
    out.append({fence});
    pending.clear();
}

QList<MarkdownExportOutput> renderMarkdownLines(const QList<MarkdownExportLine> &lines)
{
    QList<MarkdownExportOutput> out;
    QStringList pendingCode;
    std::map<int, int> counters;
    for (const MarkdownExportLine &line : lines) {
        const QJsonValue code = line.attributes.value(u"code-block"_s);
        // The value may be true or a language name, so anything but absent, null or false counts
        // as code. Lines are held back until the block ends, because the fence length depends on
        // them all.
        if (!code.isUndefined() && !code.isNull() && code != QJsonValue(false)) {
            pendingCode.append(line.raw);
            counters.clear();
            continue;
        }
        flushCodeLines(pendingCode, out);
        const QJsonValue list = line.attributes.value(u"list"_s);
        if (list.isUndefined())
            counters.clear();
        const QJsonValue indentValue = line.attributes.value(u"indent"_s);
        // A fractional or non-numeric indent counts as 0: toInt gives 0 for 1.5, which differs
        // from the double.
        const bool indentIsInt = indentValue.isDouble() &&
                                 indentValue.toDouble() == static_cast<double>(indentValue.toInt());
        const int indent = indentIsInt && indentValue.toInt() > 0 ? indentValue.toInt() : 0;
        const QJsonValue header = line.attributes.value(u"header"_s);
        const bool headerIsInt =
            header.isDouble() && header.toDouble() == static_cast<double>(header.toInt());
        if (headerIsInt && header.toInt() >= 1 && header.toInt() <= 6) {
            out.append({QString(header.toInt(), u'#') + u' ' + line.rendered});
        } else if (list.isString()) {
            out.append({QString(indent * 2, u' ') +
                            markdownListMarker(list.toString(), indent, counters) + line.rendered,
                        false, true});
        } else if (line.attributes.value(u"blockquote"_s).toBool(false)) {
            out.append({u"> "_s + line.rendered, false, true});
        } else {
            out.append({line.rendered, true, false});
        }
    }
    // A body that ends in a code block has no later line to flush it.
    flushCodeLines(pendingCode, out);
    return out;
}

QString joinMarkdownLines(const QList<MarkdownExportOutput> &lines)
{
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines[i].text;
        if (i + 1 == lines.size())
            break;
        const MarkdownExportOutput &next = lines[i + 1];
        // Without an empty line Markdown would read the paragraph as a continuation of the list
        // item or quote before it.
        if (lines[i].blockItem && next.paragraph && !next.text.isEmpty())
            out += u"\n\n"_s;
        else if (lines[i].paragraph && next.paragraph && !lines[i].text.isEmpty() &&
                 !next.text.isEmpty())
            out += u"  \n"_s;
        else
            out += u'\n';
    }
    return markdownExportRstrip(out);
}

QString markdownAttachmentName(const Attachment &attachment)
{
    const QString name = attachment.fileName.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    // Falls back to the last path segment, without the query: a path "/a/b.png" gives "b.png". A
    // path ending in a slash has an empty segment and leads to the fixed name.
    const QUrl url(attachment.fileUrl);
    if (url.isValid()) {
        const QString segment = url.path().section(u'/', -1);
        if (!segment.isEmpty())
            return segment;
    }
    return u"attachment"_s;
}

} // namespace

QString markdownInlineCode(QStringView code)
{
    if (code.isEmpty())
        return QString();
    const QString fence(longestBacktickRun(code) + 1, u'`');
    const bool allSpaces = std::all_of(code.begin(), code.end(), [](QChar c) { return c == u' '; });
    // CommonMark strips one space from each end when both ends have one, unless the code is all
    // spaces. The padding is what gets stripped, so " a " keeps its own spaces.
    const bool pad = code.startsWith(u'`') || code.endsWith(u'`') ||
                     (!allSpaces && code.startsWith(u' ') && code.endsWith(u' '));
    const QString space = pad ? u" "_s : QString();
    return fence + space + code.toString() + space + fence;
}

QString escapeMarkdownText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (QStringView(u"\\`*_[]<>").contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

QString markdownLinkDestination(QStringView url)
{
    QString cleaned = url.toString();
    // A destination cannot hold a line break, even in angle brackets.
    cleaned.remove(u'\r');
    cleaned.remove(u'\n');
    static const QRegularExpression needsBrackets(u"[\\s()<>\\\\]"_s);
    if (!needsBrackets.match(cleaned).hasMatch())
        return cleaned;
    QString out;
    for (const QChar c : std::as_const(cleaned)) {
        if (c == u'\\' || c == u'<' || c == u'>')
            out += u'\\';
        out += c;
    }
    return u'<' + out + u'>';
}

QString deltaToMarkdown(QStringView body)
{
    const std::optional<QJsonArray> ops = QuillDeltaParser::tryDecodeOps(body);
    if (!ops)
        return markdownExportRstrip(escapeMarkdownText(displayMentionText(body)));
    QList<MarkdownExportLine> lines;
    QString rendered;
    QString raw;
    for (const QJsonValue &op : *ops) {
        if (!op.isObject())
            continue;
        const QJsonObject object = op.toObject();
        const QJsonValue insert = object.value(u"insert"_s);
        if (!insert.isString())
            continue;
        const QJsonObject attributes = object.value(u"attributes"_s).toObject();
        // Each line break closes a line with the attributes of the op that holds it, as deltas
        // keep line formats on the break. "Title" followed by a break with header 1 gives "#
        // Title"; the piece after the last break stays open for the next op.
        const QStringList pieces = insert.toString().split(u'\n');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty()) {
                rendered += markdownExportInline(pieces[i], attributes);
                raw += pieces[i];
            }
            if (i + 1 < pieces.size()) {
                lines.append({rendered, raw, attributes});
                rendered.clear();
                raw.clear();
            }
        }
    }
    // Text left without a closing break has no line format and becomes a plain paragraph.
    if (!rendered.isEmpty())
        lines.append({rendered, raw, QJsonObject()});
    return joinMarkdownLines(renderMarkdownLines(lines));
}

QString markdownExportIdentifier(const ChatMessage &message)
{
    QString name;
    for (const QChar c : message.senderName) {
        // Control characters are replaced before white space is folded, so a tab becomes "_" and
        // not a space.
        const bool refused = c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
        name += refused ? u'_' : c;
    }
    static const QRegularExpression spaces(u"\\s+"_s);
    name = name.replace(spaces, u" "_s).trimmed();
    if (name.isEmpty())
        return u"message"_s;
    if (name.size() <= 50)
        return name;
    // Trimmed again because the cut at 50 may fall just after a space.
    return name.left(50).trimmed();
}

QString buildMessageMarkdown(const QString &attachmentsLabel, const ChatMessage &message,
                             const QTimeZone &zone)
{
    const QDateTime local = message.createdAt.toDateTime().toTimeZone(zone);
    // The English locale keeps month names and AM/PM the same whatever the system language.
    const QString time = QLocale(QLocale::English).toString(local, u"dd MMM yyyy hh:mm AP"_s);
    QString out = u"**"_s + escapeMarkdownText(message.senderName) + u"** \u2014 "_s + time +
                  u"\n\n---\n\n"_s;
    const QString body = deltaToMarkdown(message.message);
    if (!body.isEmpty())
        out += body + u"\n\n"_s;
    if (!message.attachments.isEmpty()) {
        out += u"**"_s + escapeMarkdownText(attachmentsLabel) + u"**\n\n"_s;
        for (const Attachment &attachment : message.attachments)
            out += u"- ["_s + escapeMarkdownText(markdownAttachmentName(attachment)) + u"]("_s +
                   markdownLinkDestination(attachment.fileUrl) + u")\n"_s;
    }
    return markdownExportRstrip(out) + u'\n';
}

} // namespace tavrin
