/*
 * Turns the bytes of an HTML page into a link preview record with regular expressions instead of a
 * document tree. scanOpenGraph decodes the bytes, cuts out markup that holds no metadata, gathers
 * the meta tags into a map and then fills the fields from lists of keys in order of preference.
 * Map values stay raw until a field picks them; entities, white space and relative addresses are
 * dealt with at that point. The patterns are function statics, compiled on first use and shared by
 * later scans.
 */
#include "features/chat/data/open_graph_scanner.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Markup whose text is never a page's metadata.
const QRegularExpression &ogSkippedMarkupPattern()
{
    // Each branch may also end at `\z`, so an unclosed comment, script or style swallows the rest
    // of the page instead of leaking its contents into the tag search.
    static const QRegularExpression pattern(
        u"<!--.*?(-->|\\z)|<script\\b.*?(</script\\s*>|\\z)|<style\\b.*?(</style\\s*>|\\z)"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &ogMetaTagPattern()
{
    static const QRegularExpression pattern(u"<meta\\b([^>]*)>"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &ogAttributePattern()
{
    // Group 1 is the name; the value lands in group 2 (double quotes), 3 (single quotes) or 4
    // (bare). The value part is optional, so a lone attribute still matches, with groups 2 to 4
    // unset.
    static const QRegularExpression pattern(
        u"([a-zA-Z_:][-a-zA-Z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?"_s);
    return pattern;
}

const QRegularExpression &ogTitlePattern()
{
    static const QRegularExpression pattern(u"<title\\b[^>]*>(.*?)</title\\s*>"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

const QRegularExpression &ogCharsetPattern()
{
    // Any attribute text may come before the word, so this finds both `<meta charset=...>` and the
    // older form with `charset=` inside a content value.
    static const QRegularExpression pattern(
        u"<meta\\b[^>]*charset\\s*=\\s*[\"']?([-a-zA-Z0-9_:.]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &ogEntityPattern()
{
    // The closing semicolon is required, so "a & b" stays plain text. The digit limits keep the
    // number well within 32 bits.
    static const QRegularExpression pattern(
        u"&(#[xX][0-9a-fA-F]{1,6}|#[0-9]{1,7}|[a-zA-Z]{2,8});"_s);
    return pattern;
}

QString ogDecodeEntities(QStringView text)
{
    // Keys must be lower case, because the lookup lowers the name first.
    static const QHash<QString, QString> named{{u"amp"_s, u"&"_s},
                                               {u"lt"_s, u"<"_s},
                                               {u"gt"_s, u">"_s},
                                               {u"quot"_s, u"\""_s},
                                               {u"apos"_s, u"'"_s},
                                               {u"nbsp"_s, QString(QChar(0xA0))},
                                               {u"mdash"_s, QString(QChar(0x2014))},
                                               {u"ndash"_s, QString(QChar(0x2013))},
                                               {u"hellip"_s, QString(QChar(0x2026))},
                                               {u"copy"_s, QString(QChar(0xA9))}};
    QString out;
    qsizetype from = 0;
    // One pass over the input, and decoded output is not scanned again: "&amp;lt;" gives "&" for
    // its first five characters, then "lt;" is copied, so the result is "&lt;" and not "<".
    auto it = ogEntityPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QStringView body = m.capturedView(1);
        if (body.startsWith(u'#')) {
            bool ok = false;
            // "#x41" drops two characters and reads 41 as hex, "#65" drops one and reads decimal;
            // both give 65, the letter A.
            const uint code = (body.size() > 1 && (body[1] == u'x' || body[1] == u'X'))
                                  ? body.mid(2).toUInt(&ok, 16)
                                  : body.mid(1).toUInt(&ok, 10);
            // Zero, surrogate halves and numbers past the end of Unicode are not characters and
            // become U+FFFD.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t scalar = code;
                out += QString::fromUcs4(&scalar, 1);
            } else {
                out += QChar(QChar::ReplacementCharacter);
            }
        } else if (const auto found = named.constFind(body.toString().toLower());
                   found != named.constEnd()) {
            out += *found;
        } else {
            // Unknown names stay as written, ampersand and semicolon included.
            out += m.capturedView(0);
        }
    }
    out += text.mid(from);
    return out;
}

// White space runs (line breaks of wrapped titles included) read as one space.
std::optional<QString> ogCleanText(QStringView raw)
{
    // Decoding comes first so that a no-break space written as an entity is folded like other
    // white space; a value of nothing but "&nbsp;" ends up empty.
    const QString text = ogDecodeEntities(raw).simplified();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> ogAbsoluteWebUrl(const std::optional<QString> &value, const QUrl &base)
{
    if (!value)
        return std::nullopt;
    // On a page at /x/y, "a.png" becomes /x/a.png and "/a.png" stays at the root, both with the
    // page's scheme and host.
    const QUrl resolved = base.resolved(QUrl(*value));
    const QString scheme = resolved.scheme().toLower();
    // Tested after resolving, since a relative value has no scheme or host of its own. A "data:"
    // value keeps its scheme and is dropped here.
    if (!resolved.isValid() || (scheme != u"http"_s && scheme != u"https"_s) ||
        resolved.host().isEmpty())
        return std::nullopt;
    return resolved.toString(QUrl::FullyEncoded);
}

QString ogDecode(const QByteArray &html, QByteArray charset)
{
    if (charset.isEmpty()) {
        // The declaration sits in the first bytes of any page that has one.
        const auto m = ogCharsetPattern().match(QString::fromLatin1(html.left(4096)));
        if (m.hasMatch())
            charset = m.captured(1).toLatin1();
    }
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    // A charset name Qt does not know gives an invalid decoder, so UTF-8 takes over.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(html);
}

} // namespace

OpenGraphRecord scanOpenGraph(const QByteArray &html, const QUrl &pageUrl,
                              const QByteArray &charset)
{
    QString text = ogDecode(html, charset);
    // Must run before the searches below: a commented-out tag could otherwise claim a key ahead of
    // the real one.
    text.replace(ogSkippedMarkupPattern(), QString());

    // The first value of each key wins, as pages list the main one first.
    QHash<QString, QString> meta;
    auto tags = ogMetaTagPattern().globalMatch(text);
    while (tags.hasNext()) {
        const QString attributes = tags.next().captured(1);
        std::optional<QString> key;
        std::optional<QString> content;
        auto attrs = ogAttributePattern().globalMatch(attributes);
        while (attrs.hasNext()) {
            const auto a = attrs.next();
            const QString name = a.captured(1).toLower();
            QString value = a.captured(2);
            // The start is -1 only for a group that took no part, which tells an empty
            // `content=''` from an unset group.
            if (a.capturedStart(3) >= 0)
                value = a.captured(3);
            else if (a.capturedStart(4) >= 0)
                value = a.captured(4);
            if ((name == u"property"_s || name == u"name"_s) && !key)
                key = value.trimmed().toLower();
            else if (name == u"content"_s)
                content = value;
        }
        if (key && content && !meta.contains(*key))
            meta.insert(*key, *content);
    }
    // Gives the first key whose value is not empty after cleaning: an og:title of spaces is passed
    // over for a twitter:title of "News".
    const auto first = [&meta](std::initializer_list<QString> keys) -> std::optional<QString> {
        for (const QString &k : keys) {
            if (const auto found = meta.constFind(k); found != meta.constEnd()) {
                if (auto cleaned = ogCleanText(*found))
                    return cleaned;
            }
        }
        return std::nullopt;
    };

    OpenGraphRecord record;
    record.title = first({u"og:title"_s, u"twitter:title"_s});
    if (!record.title) {
        const auto m = ogTitlePattern().match(text);
        if (m.hasMatch())
            record.title = ogCleanText(m.capturedView(1));
    }
    record.description = first({u"og:description"_s, u"twitter:description"_s, u"description"_s});
    // The key is chosen before its address is checked, so an og:image that is not a web address
    // leaves the image unset and twitter:image is not tried.
    record.image = ogAbsoluteWebUrl(
        first({u"og:image"_s, u"og:image:url"_s, u"og:image:secure_url"_s, u"twitter:image"_s}),
        pageUrl);
    record.siteName = first({u"og:site_name"_s});
    record.url = ogAbsoluteWebUrl(first({u"og:url"_s}), pageUrl);
    return record;
}

} // namespace tavrin
