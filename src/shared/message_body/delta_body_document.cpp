/*
 * Turns a message text and its layout key into a QTextDocument, together with lists of the chips
 * and links in it. A delta with block formatting goes through the parser's own document and is
 * scanned for chips and links afterwards. Other deltas and plain text are written span by span,
 * and each chip or link is recorded at the cursor as it goes in. Chips occupy a single object
 * character, whose size the document's layout asks of DeltaBodyObjectHandler, so the handler is
 * registered with that layout.
 */
#include "shared/message_body/delta_body_document.h"

#include "shared/rich_text/mention_chip.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/app_theme.h"
#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_colors.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QAbstractTextDocumentLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace tavrin {

// The theme is held by value, so the handler does not depend on the lifetime of the one passed to
// buildDeltaBodyDocument().
struct DeltaBodyObjectHandler::Builders {
    MentionEmbedBuilder mention;
    KeywordMentionEmbedBuilder keyword;
    AppTheme theme;
};

DeltaBodyObjectHandler::DeltaBodyObjectHandler(std::optional<QString> selfId, AppTheme chipTheme)
    : m_builders(std::make_unique<Builders>(
          Builders{MentionEmbedBuilder(std::move(selfId)), {}, std::move(chipTheme)}))
{
}

DeltaBodyObjectHandler::~DeltaBodyObjectHandler() = default;

// Tells the text layout how much room an object character takes. Chips written by DeltaSpanWriter
// are found through the index in their format, embeds of a block body through the JSON in theirs;
// an object that cannot be resolved takes no room.
QSizeF DeltaBodyObjectHandler::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    if (format.objectType() == kDeltaBodyChipObjectType) {
        const int index = format.intProperty(kDeltaBodyChipIndexProperty);
        if (index < 0 || index >= chips.size())
            return {};
        const DeltaBodyChip &chip = chips.at(index);
        // The inset is added above and below: a chip 20 high with an inset of 2 takes 24 pixels of
        // the line.
        return {chip.size.width(), chip.size.height() + 2 * chip.inset};
    }
    const auto embed =
        CustomEmbed::fromInsert(format.property(QuillDeltaParser::kEmbedProperty).toJsonObject());
    if (!embed)
        return {};
    if (embed->type == m_builders->mention.key())
        return m_builders->mention.size(*embed);
    if (embed->type == m_builders->keyword.key())
        return m_builders->keyword.size(*embed);
    return {};
}

void DeltaBodyObjectHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                        const QTextFormat &format)
{
    // Plain and inline bodies paint their chips themselves, from the layout.
    if (format.objectType() == kDeltaBodyChipObjectType)
        return;
    const auto embed =
        CustomEmbed::fromInsert(format.property(QuillDeltaParser::kEmbedProperty).toJsonObject());
    if (!embed)
        return;
    if (embed->type == m_builders->mention.key())
        m_builders->mention.paint(*painter, rect, *embed);
    else if (embed->type == m_builders->keyword.key())
        m_builders->keyword.paint(*painter, rect, *embed);
}

// Describes an embed of a block body as a chip record, so that block bodies list their mentions as
// the other forms do. The position is left to the caller, since a format does not know where it is
// used. Embeds that are neither a person nor a keyword give none.
std::optional<DeltaBodyChip> DeltaBodyObjectHandler::chipOfEmbed(const QTextFormat &format) const
{
    const auto embed =
        CustomEmbed::fromInsert(format.property(QuillDeltaParser::kEmbedProperty).toJsonObject());
    if (!embed)
        return std::nullopt;
    const bool person = embed->type == m_builders->mention.key();
    if (!person && embed->type != m_builders->keyword.key())
        return std::nullopt;
    const MentionPayload payload = MentionEmbed::parsePayload(embed->data);
    DeltaBodyChip chip;
    chip.kind = person ? MentionKind::User : MentionKind::Keyword;
    chip.id = payload.id;
    chip.name = payload.name;
    chip.avatar = payload.profile;
    chip.own = person && m_builders->mention.isOwn(*embed);
    chip.size = person ? m_builders->mention.size(*embed) : m_builders->keyword.size(*embed);
    return chip;
}

namespace {

QColor deltaBodyCodeBackground(const AppTheme &theme)
{
    return theme.scheme.surfaceContainer.isValid() ? theme.scheme.surfaceContainer
                                                   : theme.scheme.surface;
}

// Builds the spans of one body into a document, in the order of the body.
class DeltaSpanWriter {
public:
    // Keeps references to the key, the theme and the output, so it must not outlive them;
    // buildDeltaBodyDocument() uses it as a local.
    DeltaSpanWriter(const DeltaLayoutKey &key, const AppTheme &theme, DeltaBodyDocument &out)
        : m_key(key)
        , m_theme(theme)
        , m_out(out)
        , m_cursor(out.document.get())
    {
        m_base.setFont(theme.font(key.style.role));
        m_base.setForeground(out.textColor);
        m_linkColor = deltaBodyLinkColor(theme);
    }

    [[nodiscard]] const QTextCharFormat &base() const { return m_base; }
    // A line limit in the key is what marks a preview.
    [[nodiscard]] bool isPreview() const { return m_key.maxLines.has_value(); }

    void plain(const QString &text, const QTextCharFormat &format)
    {
        if (!text.isEmpty())
            m_cursor.insertText(text, format);
    }

    void link(const LinkSegment &segment, QTextCharFormat format, bool tappable)
    {
        format.setForeground(m_linkColor);
        format.setFontUnderline(true);
        format.setUnderlineColor(m_linkColor);
        const auto target = linkTargetFor(segment);
        if (!target || !isOpenableLinkTarget(*target)) {
            // Detected, but not an address that may be opened: drawn as a
            // link, as the text promises, without an action.
            plain(segment.text, format);
            return;
        }
        addLink(segment.kind, segment.text, *target, false, tappable, format);
    }

    void deltaLink(const QString &text, const QUrl &target, QTextCharFormat format, bool tappable)
    {
        addLink(LinkKind::Url, text, target, linkTextDiffersFromTarget(text, target), tappable,
                format);
    }

    void segmentsWithLinks(const QString &text, const QTextCharFormat &format, bool tappable)
    {
        for (const LinkSegment &segment : splitLinkSegments(text)) {
            if (segment.kind == LinkKind::None)
                plain(segment.text, format);
            else
                link(segment, format, tappable);
        }
    }

    void mention(const MentionSegment &segment, const QTextCharFormat &format)
    {
        // A full body shows mentions as chips, a preview only when the key asks for it. Otherwise
        // the mention is just its name in the link colour and a heavier weight, with no entry
        // among the chips or links.
        const bool asChip = !isPreview() || m_key.chipsInPreview;
        const QString name = segment.name.value_or(QString());
        if (!asChip) {
            QTextCharFormat text = format;
            text.setForeground(m_linkColor);
            text.setFontWeight(QFont::DemiBold);
            plain(name, text);
            return;
        }
        DeltaBodyChip chip;
        chip.kind = segment.kind.value_or(MentionKind::User);
        chip.id = segment.id.value_or(QString());
        chip.name = name;
        // Only a person's chip can be the reader's own or carry an avatar; a keyword chip keeps
        // the defaults for both.
        if (chip.kind == MentionKind::User) {
            chip.own = isSameMemberId(segment.id, m_key.environment.selfId);
            if (m_key.mentionProfiles)
                chip.avatar = m_key.mentionProfiles->profileFor(chip.id);
            chip.size = MentionChipSpan::personSize(name);
        } else {
            chip.size = MentionChipSpan::keywordSize(name);
        }
        chip.inset = m_key.chipInset > 0 ? m_key.chipInset : 0;
        chip.position = m_cursor.position();
        QTextCharFormat object = format;
        object.setObjectType(kDeltaBodyChipObjectType);
        // The index is the list's size before the append, so it names the entry added below: the
        // third chip gets 2. That entry has to be in the list before the character is inserted,
        // because the layout may call intrinsicSize() for it.
        object.setProperty(kDeltaBodyChipIndexProperty, int(m_out.handler->chips.size()));
        object.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        // The surrounding text may be underlined or struck through; without these two lines the
        // object character would inherit those strokes.
        object.setFontUnderline(false);
        object.setFontStrikeOut(false);
        m_out.handler->chips.append(chip);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    }

    // Mentions are separated first and only the text between them is searched for addresses, so
    // link detection does not cut into a mention.
    void mentionSegments(const QList<MentionSegment> &segments, const QTextCharFormat &format,
                         bool tappable)
    {
        for (const MentionSegment &segment : segments) {
            if (segment.isMention())
                mention(segment, format);
            else
                segmentsWithLinks(segment.text, format, tappable);
        }
    }

    // One delta operation of an inline body.
    void operation(const QJsonValue &value, bool tappable)
    {
        if (!value.isObject())
            return;
        const QJsonObject op = value.toObject();
        // An insert that is not a string, such as an embed object, adds nothing to an inline body.
        if (!op.value(u"insert"_s).isString())
            return;
        QString insert = op.value(u"insert"_s).toString();
        // In a QTextDocument a line break starts a new block; a blank keeps the preview in one
        // running paragraph.
        if (isPreview())
            insert.replace(u'\n', u' ');
        if (insert.isEmpty())
            return;
        const QJsonObject attributes = op.value(u"attributes"_s).toObject();
        // Only a JSON true switches a style on; the string "true" or the number 1 leaves it off.
        const auto isTrue = [&](QStringView name) {
            const QJsonValue v = attributes.value(name);
            return v.isBool() && v.toBool();
        };
        const auto colourOf = [&](QStringView name) -> std::optional<QColor> {
            const QJsonValue v = attributes.value(name);
            if (!v.isString())
                return std::nullopt;
            return quillColorFromHex(v.toString());
        };
        const std::optional<QColor> color = colourOf(u"color");
        const std::optional<QColor> background = colourOf(u"background");
        const QJsonValue linkValue = attributes.value(u"link"_s);

        if (linkValue.isString() && !linkValue.toString().isEmpty()) {
            // Only web, mail and phone addresses open; any other scheme is
            // shown as the plain text it covers.
            if (const auto target = openableLinkAttribute(linkValue.toString())) {
                // A link starts again from the base format and takes over only the background
                // attribute: bold, italic, code and the text colour do not apply to it, and its
                // text is not searched for mentions.
                QTextCharFormat format = m_base;
                format.setFontWeight(QFont::Normal);
                const QColor ink = background ? quillContrastOn(*background) : m_linkColor;
                if (background)
                    format.setBackground(*background);
                format.setForeground(ink);
                QTextCharFormat linkFormat = format;
                linkFormat.setFontUnderline(true);
                linkFormat.setUnderlineColor(ink);
                addLink(LinkKind::Url, insert, *target, linkTextDiffersFromTarget(insert, *target),
                        tappable, linkFormat);
                return;
            }
        }

        QTextCharFormat format = m_base;
        // A background outranks the text colour: with both set, the text takes the colour that
        // contrasts with the background. It outranks the code fill in the same way.
        if (background)
            format.setForeground(quillContrastOn(*background));
        else if (color)
            format.setForeground(*color);
        if (background) {
            format.setBackground(*background);
        } else if (isTrue(u"code")) {
            format.setBackground(deltaBodyCodeBackground(m_theme));
        }
        if (isTrue(u"code")) {
            QFont code = m_base.font();
            code.setFamilies({u"monospace"_s});
            code.setPixelSize(qRound(m_theme.scaled(13)));
            format.setFont(code);
        }
        // These follow setFont() on purpose, since that call overwrites the font properties of the
        // format and would undo a weight, slant or line set before it.
        format.setFontWeight(isTrue(u"bold") ? QFont::Bold : QFont::Normal);
        format.setFontItalic(isTrue(u"italic"));
        format.setFontUnderline(isTrue(u"underline"));
        format.setFontStrikeOut(isTrue(u"strike"));
        mentionSegments(parseMentions(insert), format, tappable);
    }

private:
    void addLink(LinkKind kind, const QString &text, const QUrl &target, bool differs,
                 bool tappable, const QTextCharFormat &format)
    {
        DeltaBodyLink link;
        link.kind = kind;
        link.text = text;
        link.target = target;
        link.differsFromTarget = differs;
        link.tappable = tappable;
        // The range is read from the cursor around the insert, so its end is exclusive: ten
        // characters inserted at position 5 give 5 to 15.
        link.start = m_cursor.position();
        QTextCharFormat anchored = format;
        anchored.setAnchor(true);
        anchored.setAnchorHref(target.toString(QUrl::FullyEncoded));
        m_cursor.insertText(text, anchored);
        link.end = m_cursor.position();
        m_out.links.append(std::move(link));
    }

    const DeltaLayoutKey &m_key;
    const AppTheme &m_theme;
    DeltaBodyDocument &m_out;
    // Moves on with each insert, so its position is where the next span begins.
    QTextCursor m_cursor;
    QTextCharFormat m_base;
    QColor m_linkColor;
};

void deltaBodyPrepare(QTextDocument &document, const QFont &font)
{
    // The document is built once, so no undo history is kept. A zero margin replaces Qt's default,
    // which would shift the text away from the body's edges.
    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    // Long addresses and words without blanks still wrap inside the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

// Collects chips and links from a finished block document by walking its blocks and fragments in
// text order, so both lists come out sorted by position.
void deltaBodyBlockLinks(DeltaBodyDocument &out)
{
    for (QTextBlock block = out.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Images and embeds are handled here and never reach the link code below; only an
            // embed that proves to be a mention adds a chip.
            if (format.isImageFormat() ||
                format.objectType() == QuillDeltaParser::kEmbedObjectType) {
                if (auto chip = out.handler->chipOfEmbed(format)) {
                    chip->position = fragment.position();
                    out.handler->chips.append(*chip);
                }
                continue;
            }
            if (!format.isAnchor())
                continue;
            const auto target = openableLinkAttribute(format.anchorHref());
            QTextCursor cursor(out.document.get());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            if (!target) {
                // Not an address that may be opened: drop the link, keep the text.
                QTextCharFormat plainFormat;
                plainFormat.setAnchor(false);
                plainFormat.setAnchorHref(QString());
                cursor.mergeCharFormat(plainFormat);
                continue;
            }
            const QString text = fragment.text();
            // A link whose style changes midway, for example half of it bold, arrives as several
            // fragments. Neighbours with the same target are joined: 4 to 8 and 8 to 12 become one
            // link from 4 to 12. The comparison with the target is repeated because it concerns
            // the whole text. A paragraph break takes a position of its own, so links in different
            // blocks stay apart.
            if (!out.links.isEmpty() && out.links.last().end == fragment.position() &&
                out.links.last().target == *target) {
                out.links.last().end += fragment.length();
                out.links.last().text += text;
                out.links.last().differsFromTarget =
                    linkTextDiffersFromTarget(out.links.last().text, *target);
                continue;
            }
            // The links are marked tappable without a check, because previews do not take the
            // block form.
            out.links.append(DeltaBodyLink{
                LinkKind::Url, text, *target, linkTextDiffersFromTarget(text, *target), true,
                fragment.position(), fragment.position() + fragment.length()});
        }
    }
}

} // namespace

// One block attribute in any operation is enough for the whole body to take the block form. The
// key's presence counts, not its value, so a null header matches too. An element that is not an
// object reads as an empty one and is passed over.
bool deltaOpsHaveBlockFormat(const QJsonArray &ops)
{
    static const QStringList blockKeys{u"header"_s,     u"list"_s,  u"code-block"_s,
                                       u"blockquote"_s, u"align"_s, u"indent"_s};
    for (const QJsonValue &op : ops) {
        const QJsonObject attributes = op.toObject().value(u"attributes"_s).toObject();
        for (const QString &key : blockKeys) {
            if (attributes.contains(key))
                return true;
        }
    }
    return false;
}

QColor deltaBodyLinkColor(const AppTheme &theme)
{
    return theme.colors.brand;
}

DeltaBodyDocument buildDeltaBodyDocument(const DeltaLayoutKey &key, const AppTheme &theme)
{
    DeltaBodyDocument out;
    out.textColor = key.style.color.value_or(theme.scheme.onSurface);
    out.handler = std::make_unique<DeltaBodyObjectHandler>(key.environment.selfId, theme);
    const QFont font = theme.font(key.style.role);
    const bool preview = key.maxLines.has_value();
    // Only a text that starts with a bracket is tried as a delta; if it does not decode, it is
    // treated as plain text.
    const std::optional<QJsonArray> ops =
        key.text.startsWith(u'[') ? QuillDeltaParser::tryDecodeDelta(key.text) : std::nullopt;

    // A preview stays out of the block form even with headings or lists, since it needs its
    // operations run together into one paragraph.
    if (ops && !preview && deltaOpsHaveBlockFormat(*ops)) {
        const MentionProfileResolver resolver = [&key](const QString &id) {
            return key.mentionProfiles ? key.mentionProfiles->profileFor(id) : std::nullopt;
        };
        out.form = DeltaContentLayout::Form::Block;
        // Mention tokens become embeds before the document is built, so that deltaBodyBlockLinks()
        // later finds them as objects rather than as raw text.
        out.document = QuillDeltaParser::documentFromOps(mentionTokensToEmbeds(*ops, resolver));
        deltaBodyPrepare(*out.document, font);
        // Headings and code lines look as they do in the read-only view.
        styleQuillLines(*out.document, deltaBodyCodeBackground(theme));
        out.document->documentLayout()->registerHandler(QuillDeltaParser::kEmbedObjectType,
                                                        out.handler.get());
        // The scan comes last, as it records positions and link targets from the finished
        // document.
        deltaBodyBlockLinks(out);
        return out;
    }

    out.document = std::make_unique<QTextDocument>();
    deltaBodyPrepare(*out.document, font);
    // The layout refers to the handler by address. The handler lives on the heap and is owned by
    // the result, so returning or moving the result does not change that address. Registering
    // before the writer runs means chip sizes are available from the first insert.
    out.document->documentLayout()->registerHandler(kDeltaBodyChipObjectType, out.handler.get());
    DeltaSpanWriter writer(key, theme, out);
    // A preview still records its links but marks them as not tappable.
    const bool tappable = !preview;
    const QString prefix = key.prefix.value_or(QString());

    if (ops) {
        out.form = DeltaContentLayout::Form::Inline;
        // In an inline body the prefix is written as it stands, in the base format, without a
        // search for mentions or links.
        if (preview)
            writer.plain(prefix, writer.base());
        for (const QJsonValue &op : *ops)
            writer.operation(op, tappable);
        return out;
    }

    out.form = DeltaContentLayout::Form::Plain;
    // Here the prefix is joined to the text before parsing, so a mention in it is recognised,
    // unlike in the inline form. A full body ignores the prefix.
    const QString text = preview ? prefix + key.text : key.text;
    const QList<MentionSegment> segments = parseMentions(text);
    const bool anyMention =
        std::any_of(segments.begin(), segments.end(),
                    [](const MentionSegment &segment) { return segment.isMention(); });
    if (anyMention) {
        writer.mentionSegments(segments, writer.base(), tappable);
        return out;
    }
    // Without a mention the segments are put together again, so that link detection sees the text
    // as a whole and an address cannot be cut at a segment border.
    QString joined;
    for (const MentionSegment &segment : segments)
        joined += segment.text;
    if (preview)
        writer.plain(joined, writer.base());
    else
        writer.segmentsWithLinks(joined, writer.base(), tappable);
    return out;
}

} // namespace tavrin

#include "moc_delta_body_document.cpp"
