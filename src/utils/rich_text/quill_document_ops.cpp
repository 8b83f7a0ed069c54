/*
 * Turns a QTextDocument, or a character range of it, back into a Delta. If the document still
 * holds the delta it was loaded with, that one is returned and no block is read; otherwise
 * deltaOfRange walks the blocks and their fragments, adding text and embeds with character
 * attributes and then a line feed with the line's attributes. Both attribute sets start from the
 * JSON object stored on the Qt format and are altered only where the visible formatting disagrees
 * with it, so unknown keys and unusual spellings survive loading and saving.
 */
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"

#include "utils/rich_text/quill_colors.h"
#include "utils/rich_text/quill_loaded_delta.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Alpha comes first, giving #AARRGGBB: opaque red is written as #FFFF0000.
QString attributeHexOf(const QColor &colour)
{
    return u"#"_s + QString::asprintf("%02X%02X%02X%02X", colour.alpha(), colour.red(),
                                      colour.green(), colour.blue());
}

// A missing key and a value that is not a JSON boolean both count as off, so the string "true"
// reads as false.
bool storedOn(const QJsonObject &attributes, QStringView key)
{
    return attributes.value(key).toBool(false);
}

// Keeps the stored value while it still means what the format shows, so that an
// untouched body is written back exactly; otherwise writes what the format says.
void reconcileFlag(QJsonObject &attributes, QStringView key, bool shown)
{
    // Comparing meanings rather than presence leaves an explicit false in place when the format
    // shows the flag off.
    if (storedOn(attributes, key) == shown)
        return;
    if (shown)
        attributes.insert(key.toString(), true);
    else
        attributes.remove(key.toString());
}

void reconcileColour(QJsonObject &attributes, QStringView key, const QBrush &brush)
{
    const QJsonValue stored = attributes.value(key);
    const QString storedText = stored.toString();
    const std::optional<QColor> storedColour =
        stored.isString() ? quillColorFromHex(QStringView(storedText)) : std::nullopt;
    const bool shown = brush.style() != Qt::NoBrush;
    if (!shown) {
        // With no colour shown, only a stored value that parsed as a colour is removed; an
        // unreadable one stays as stored.
        if (storedColour)
            attributes.remove(key.toString());
        return;
    }
    // The comparison includes alpha and ignores spelling, so a stored text that parses to the
    // shown colour is not rewritten as eight digits.
    if (storedColour && storedColour->rgba() == brush.color().rgba())
        return;
    attributes.insert(key.toString(), attributeHexOf(brush.color()));
}

void reconcileText(QJsonObject &attributes, QStringView key, const QString &shown)
{
    // toString() gives an empty string for a missing or non-string value, so with nothing shown
    // such a value counts as equal and is not touched.
    if (attributes.value(key).toString() == shown)
        return;
    if (shown.isEmpty())
        attributes.remove(key.toString());
    else
        attributes.insert(key.toString(), shown);
}

QJsonObject inlineAttributesOf(const QTextCharFormat &format)
{
    // Starting from the stored object carries along keys that no call below names; a format
    // without the property yields an empty object.
    QJsonObject attributes = format.property(QuillDeltaParser::kAttributesProperty).toJsonObject();
    // Weights below QFont::Bold, such as DemiBold, count as not bold.
    reconcileFlag(attributes, u"bold", format.fontWeight() >= QFont::Bold);
    reconcileFlag(attributes, u"italic", format.fontItalic());
    reconcileFlag(attributes, u"underline", format.fontUnderline());
    reconcileFlag(attributes, u"strike", format.fontStrikeOut());
    reconcileFlag(attributes, u"code", format.fontFixedPitch());
    // An unset property is passed as a default QBrush, whose style is NoBrush, which
    // reconcileColour reads as no colour shown.
    reconcileColour(attributes, u"color",
                    format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground()
                                                                     : QBrush());
    reconcileColour(attributes, u"background",
                    format.hasProperty(QTextFormat::BackgroundBrush) ? format.background()
                                                                     : QBrush());
    reconcileText(attributes, u"link", format.isAnchor() ? format.anchorHref() : QString());
    QString script;
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        script = u"sub"_s;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        script = u"super"_s;
    reconcileText(attributes, u"script", script);
    return attributes;
}

// An empty result means the block is in no list; lineAttributesOf uses that to choose between
// removing and replacing the stored value.
QString listValueOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return {};
    // A checkbox marker wins over the list's own style, so a checked item of a decimal list gives
    // "checked", not "ordered".
    switch (block.blockFormat().marker()) {
    case QTextBlockFormat::MarkerType::Checked: return u"checked"_s;
    case QTextBlockFormat::MarkerType::Unchecked: return u"unchecked"_s;
    case QTextBlockFormat::MarkerType::NoMarker: break;
    }
    const auto style = list->format().style();
    return style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                   style == QTextListFormat::ListUpperAlpha ||
                   style == QTextListFormat::ListLowerRoman ||
                   style == QTextListFormat::ListUpperRoman
               ? u"ordered"_s
               : u"bullet"_s;
}

// The line's stored attributes, brought in line with what the block shows.
QJsonObject lineAttributesOf(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    QJsonObject attributes =
        format.property(QuillDeltaParser::kLineAttributesProperty).toJsonObject();

    // A stored level the editor does not draw counts as no heading.
    const int header = format.headingLevel();
    const QJsonValue storedHeader = attributes.value(u"header"_s);
    const int storedLevel = storedHeader.isDouble() ? storedHeader.toInt(0) : 0;
    // A stored 7 maps to 0 and so agrees with a block that has no heading level: the 7 stays. A
    // stored 2 on a block now at level 3 becomes 3.
    if ((storedLevel >= 1 && storedLevel <= 6 ? storedLevel : 0) != header) {
        if (header > 0)
            attributes.insert(u"header"_s, header);
        else
            attributes.remove(u"header"_s);
    }

    const QString list = listValueOf(block);
    const QString storedList = attributes.value(u"list"_s).toString();
    const bool storedIsList = storedList == u"bullet"_s || storedList == u"ordered"_s ||
                              storedList == u"checked"_s || storedList == u"unchecked"_s;
    // Outside a list only the four known values are removed; an unknown stored value stays until
    // the block joins a list, and is then replaced.
    if (list.isEmpty()) {
        if (storedIsList)
            attributes.remove(u"list"_s);
    } else if (storedList != list) {
        attributes.insert(u"list"_s, list);
    }

    // A list's indent counts from 1 where the stored level counts from 0: list indent 3 gives
    // level 2. Outside a list the block's own indent is the level as it stands.
    const int indent =
        block.textList() ? qMax(0, block.textList()->format().indent() - 1) : format.indent();
    const QJsonValue storedIndent = attributes.value(u"indent"_s);
    // The stored level is clamped to 0..8 before comparing, so a stored 12 shown at 8 is kept as
    // 12, and a missing one equals indent 0.
    if (qBound(0, storedIndent.toInt(0), 8) != indent) {
        if (indent > 0)
            attributes.insert(u"indent"_s, indent);
        else
            attributes.remove(u"indent"_s);
    }

    QString align;
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        align = u"center"_s;
    else if (horizontal & Qt::AlignJustify)
        align = u"justify"_s;
    else if (horizontal & Qt::AlignRight)
        align = u"right"_s;
    const QString storedAlign = attributes.value(u"align"_s).toString();
    const bool storedKnownAlign =
        storedAlign == u"center"_s || storedAlign == u"right"_s || storedAlign == u"justify"_s;
    // Left alignment leaves `align` empty, which removes just the three known values; a stored
    // "left" stays.
    if (align.isEmpty()) {
        if (storedKnownAlign)
            attributes.remove(u"align"_s);
    } else if (storedAlign != align) {
        attributes.insert(u"align"_s, align);
    }

    const bool rtl = format.hasProperty(QTextFormat::LayoutDirection) &&
                     format.layoutDirection() == Qt::RightToLeft;
    // Only "rtl" is compared, so a stored "ltr" survives on a block that is not right to left.
    const bool storedRtl = attributes.value(u"direction"_s).toString() == u"rtl"_s;
    if (storedRtl != rtl) {
        if (rtl)
            attributes.insert(u"direction"_s, u"rtl"_s);
        else
            attributes.remove(u"direction"_s);
    }

    reconcileFlag(attributes, u"blockquote", format.intProperty(QTextFormat::BlockQuoteLevel) > 0);

    const bool code = format.hasProperty(QTextFormat::BlockCodeFence);
    const QJsonValue storedCode = attributes.value(u"code-block"_s);
    // A string counts as code just as true does, so a code line stored with a string keeps it
    // instead of having it overwritten by true.
    const bool storedIsCode = storedCode.toBool(false) || storedCode.isString();
    if (code != storedIsCode) {
        if (code)
            attributes.insert(u"code-block"_s, true);
        else
            attributes.remove(u"code-block"_s);
    }
    return attributes;
}

bool hasLineKeys(const QJsonObject &attributes)
{
    const auto &keys = QuillDeltaParser::kLineKeys;
    return std::any_of(keys.begin(), keys.end(),
                       [&](QStringView key) { return attributes.contains(key); });
}

// Line keys on the text of a line take the line's value, so that changing the
// line never leaves a stale copy on its characters.
QJsonObject withLineKeysOf(QJsonObject attributes, const QJsonObject &line)
{
    // Keys are replaced or dropped, never added: text that did not carry a line key does not gain
    // one from its line.
    for (const QStringView key : QuillDeltaParser::kLineKeys) {
        const auto it = attributes.find(key);
        if (it == attributes.end())
            continue;
        const QJsonValue value = line.value(key);
        if (value.isUndefined())
            attributes.erase(it);
        else
            *it = value;
    }
    return attributes;
}

// The attributes a character format gives, worked out once per format.
struct FragmentAttributes {
    QJsonObject attributes;
    bool hasLineKeys = false;
};

} // namespace

Delta QuillDeltaParser::deltaFromDocument(const QTextDocument &document)
{
    if (const Delta *loaded = loadedDelta(document))
        return *loaded;
    // characterCount() includes the last block's separator, so the final line feed falls inside
    // the range.
    return deltaOfRange(document, 0, document.characterCount());
}

// Covers the positions from `from` up to but not including `to`, starting at the block that
// contains `from`; if no block does, the delta stays empty.
Delta QuillDeltaParser::deltaOfRange(const QTextDocument &document, int from, int to)
{
    Delta delta;
    // Formats repeat across fragments and lines; their attributes are worked
    // out once. A block's format names its list, so its index keys the line.
    QHash<int, FragmentAttributes> inlineCache;
    QHash<int, QJsonObject> lineCache;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        auto cachedLine = lineCache.find(block.blockFormatIndex());
        if (cachedLine == lineCache.end())
            cachedLine = lineCache.insert(block.blockFormatIndex(), lineAttributesOf(block));
        // The reference is used only until the next block, since a later insert into the hash may
        // move its entries.
        const QJsonObject &line = *cachedLine;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            if (end <= from)
                continue;
            // This ends only the fragment loop; the separator test below still runs for the block.
            if (start >= to)
                break;
            const int formatIndex = fragment.charFormatIndex();
            auto cached = inlineCache.find(formatIndex);
            if (cached == inlineCache.end()) {
                QJsonObject attributes = inlineAttributesOf(fragment.charFormat());
                const bool lineKeys = hasLineKeys(attributes);
                cached = inlineCache.insert(formatIndex, {std::move(attributes), lineKeys});
            }
            // Only text that copies line keys differs from line to line.
            const QJsonObject attributes =
                cached->hasLineKeys ? withLineKeysOf(cached->attributes, line) : cached->attributes;
            QString text = fragment.text();
            // Cuts the fragment to the range: with a fragment at 10..16 and a range of 12..14,
            // this is mid(2, 2).
            if (start < from || end > to)
                text = text.mid(qMax(from, start) - start, qMin(to, end) - qMax(from, start));
            if (text.contains(QChar::ObjectReplacementCharacter)) {
                // Each replacement character is one embed; one without its map
                // (pasted from elsewhere) stands for nothing and is left out.
                const QJsonValue embed =
                    fragment.charFormat().property(kEmbedProperty).toJsonValue();
                // For "a", an embed and "b", the loop adds "a" and the embed and moves `begin` to
                // 2; the insert after the loop adds "b".
                qsizetype begin = 0;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (text.at(i) != QChar::ObjectReplacementCharacter)
                        continue;
                    delta.insert(text.mid(begin, i - begin), attributes);
                    // A fragment has one character format, so several replacement characters in it
                    // all give the same embed.
                    if (!embed.isUndefined() && !embed.isNull())
                        delta.insertEmbed(embed, attributes);
                    begin = i + 1;
                }
                delta.insert(text.mid(begin), attributes);
            } else {
                delta.insert(text, attributes);
            }
        }
        // The block's separator is its line feed.
        const int separator = block.position() + block.length() - 1;
        // A block at 10 of length 6 has its separator at 15; a range ending at 15 takes the text
        // without the line feed.
        if (separator >= from && separator < to)
            delta.insert(u"\n"_s, line);
    }
    return delta;
}

QJsonArray QuillDeltaParser::opsFromDocument(const QTextDocument &document)
{
    return deltaFromDocument(document).toJson();
}

QByteArray QuillDeltaParser::documentJson(const QTextDocument &document)
{
    // Asked before deltaFromDocument, so that JSON cached by an earlier call is reused instead of
    // being written again.
    if (std::optional<QByteArray> loaded = loadedDeltaJson(document))
        return std::move(*loaded);
    return deltaFromDocument(document).toCanonicalJson();
}

} // namespace tavrin
