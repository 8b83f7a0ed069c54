/*
 * Turns a body into a finished layout that can be painted, hit-tested and copied from, and keeps
 * recent layouts in a cache with a memory cap. build lays the body out in a QTextDocument, cuts it
 * to the line limit, then records lines, chips and links by document position. Block bodies keep
 * that document and paint through it; other forms keep glyph runs and filled rectangles and let
 * the document go. The recorded text has the same indexes as the document, which ties hit
 * positions, selections, link ranges and copied text together. The cache builds a layout on a miss
 * and drops the least recently used ones.
 */
#include "shared/message_body/delta_content_layout.h"

#include "shared/message_body/delta_body_document.h"
#include "shared/rich_text/mention_chip.h"
#include "shared/theme/app_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <list>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace tavrin {

// The layout's own pieces: named (not anonymous), since DeltaContentLayout::Data
// of the header's class holds them.
namespace delta_layout_detail {

// One wrapped line in the coordinates of the whole body. `start` is a document position, not an
// offset in its block, so lines of different blocks can be compared with link and selection ranges
// directly.
struct DeltaLayoutLine {
    qreal top = 0;
    qreal height = 0;
    qreal ascent = 0;
    int start = 0;
    int length = 0;
    /// x of every cursor position of the line, `length + 1` of them (float:
    /// a long body has thousands, and a hundredth of a pixel is plenty).
    QList<float> xs;
};

// Glyphs of one colour, kept in the coordinates of their block's layout. `offset` moves them into
// the body when drawn, while `bounds` already includes that offset so it can be tested against the
// clip.
struct DeltaLayoutRun {
    QGlyphRun run;
    QColor color;
    QPointF offset;
    QRectF bounds;
};

// A plain rectangle under the glyphs: a text background, an underline or a strike-through.
struct DeltaLayoutFill {
    QRectF rect;
    QColor color;
};

} // namespace delta_layout_detail

using delta_layout_detail::DeltaLayoutFill;
using delta_layout_detail::DeltaLayoutLine;
using delta_layout_detail::DeltaLayoutRun;

namespace {

constexpr QChar kDeltaLayoutEllipsis(0x2026);

// Counts wrapped lines over all blocks, not paragraphs: a paragraph wrapped into 3 lines followed
// by one of a single line gives 4. The layouts hold no current lines until the document has been
// laid out, hence the size() call first.
int deltaLayoutLineCount(QTextDocument &document)
{
    (void)document.size(); // lays the whole document out
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        count += block.layout()->lineCount();
    return count;
}

// The document position where the `lines`-th line ends.
int deltaLayoutEndOfLine(QTextDocument &document, int lines)
{
    int seen = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // Lines are counted from 1 across block borders, so the 3rd line may be the first line
            // of the second block.
            if (++seen == lines) {
                const QTextLine line = layout->lineAt(i);
                return block.position() + line.textStart() + line.textLength();
            }
        }
    }
    // Fewer lines than asked for: the last position a cursor can take, since characterCount()
    // includes the final paragraph separator.
    return document.characterCount() - 1;
}

// Cuts the document after `maxLines` lines; with an ellipsis, characters go
// before it until the ellipsis fits on the last line. Returns the cut position.
int deltaLayoutElide(QTextDocument &document, int maxLines, bool ellipsis)
{
    // At least one line is kept at this step, whatever the limit.
    const int cut = deltaLayoutEndOfLine(document, std::max(1, maxLines));
    QTextCursor cursor(&document);
    cursor.setPosition(cut);
    // Selects from the cut to the end of the document, so later blocks go together with the rest
    // of the cut one.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (!ellipsis)
        return cut;
    int end = cut;
    // Blanks and line breaks at the cut would push the ellipsis away.
    while (end > 0) {
        const QChar c = document.characterAt(end - 1);
        if (!c.isSpace() && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            break;
        // Each blank is removed by selecting it backwards from `end`, which keeps `end` equal to
        // the document's last position.
        cursor.setPosition(end);
        cursor.setPosition(end - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        --end;
    }
    cursor.setPosition(end);
    // The ellipsis takes the format of the text before it, so it matches in font and colour.
    QTextCharFormat format = cursor.charFormat();
    // After a chip or picture that format would make the ellipsis an object too, and it would be
    // drawn as one instead of as a character.
    if (format.isImageFormat() || format.objectType() != 0) {
        format.setObjectType(0);
        format.clearProperty(kDeltaBodyChipIndexProperty);
    }
    // Without this an ellipsis that follows a link would carry the link's address.
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    cursor.insertText(QString(kDeltaLayoutEllipsis), format);
    // The ellipsis stays at `end` while the character before it is deleted, and the document is
    // laid out anew after each deletion. If it wrapped onto a 4th line with a limit of 3,
    // characters go until it is back on the 3rd.
    while (end > 0 && deltaLayoutLineCount(document) > maxLines) {
        cursor.setPosition(end);
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        // The cursor may step over more than one code unit: a surrogate pair moves it by 2, and
        // `end` must follow by the same amount.
        const int removed = end - cursor.position();
        cursor.removeSelectedText();
        // Counting at least 1 makes the loop end even if the cursor could not move.
        end -= std::max(1, removed);
    }
    // Also the position of the ellipsis, so ranges clipped to it leave the ellipsis out.
    return end;
}

// A block body reports the width of its widest line, and whoever shows it
// sizes and clips it to that width. A centred, right-aligned or right-to-left
// line was placed across the whole width, beyond the widest line, so it would
// take its height and show nothing: the body is laid out again at its own
// width, where every line is placed inside it. Kept only when no line wraps
// differently there; otherwise the body takes the whole width. Returns the
// width the body reports.
qreal deltaLayoutFitBlockWidth(QTextDocument &document, int width)
{
    (void)document.size();
    const qreal ideal = std::min(document.idealWidth(), qreal(width));
    // Rounded up, so the widest line still fits when this becomes the wrap width: an ideal width
    // of 120.4 gives 121.
    const qreal own = std::ceil(ideal);
    // Nothing to narrow: the body is empty or already needs the full width.
    if (own <= 0 || own >= width)
        return ideal;
    bool beyond = false;
    for (QTextBlock block = document.begin(); block.isValid() && !beyond; block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount() && !beyond; ++i) {
            const QRectF text = layout->lineAt(i).naturalTextRect();
            beyond = layout->position().x() + text.right() > own + 0.5;
        }
    }
    if (!beyond)
        return ideal;
    // Measured before the width changes; the comparison below needs the state at full width.
    const int lines = deltaLayoutLineCount(document);
    const qreal height = document.size().height();
    document.setTextWidth(own);
    // The same number of lines and the same height are taken as proof that nothing wrapped
    // differently.
    if (deltaLayoutLineCount(document) == lines && document.size().height() == height)
        return own;
    // Undoes the trial, so the document is again laid out for the width that is returned.
    document.setTextWidth(width);
    return width;
}

// The part of a line covered by the positions from..to. Both ends are clamped to the line, so
// callers can pass a range that spans several lines: for a line at 10 with length 5, the range 8
// to 12 becomes the offsets 0 to 2.
QRectF deltaLayoutSpanRect(const DeltaLayoutLine &line, int from, int to)
{
    const int a = std::clamp(from - line.start, 0, line.length);
    const int b = std::clamp(to - line.start, 0, line.length);
    // Both offsets are at most `length`, which is a valid index because xs has one entry more than
    // the line has characters.
    const qreal x1 = line.xs.at(a);
    const qreal x2 = line.xs.at(b);
    // In right-to-left text the later position lies further left, so the edges are sorted and the
    // width is taken as a distance.
    return QRectF(std::min(x1, x2), line.top, std::abs(x2 - x1), line.height);
}

const DeltaLayoutLine *deltaLayoutLineOf(const QList<DeltaLayoutLine> &lines, int position)
{
    for (const DeltaLayoutLine &line : lines) {
        if (position >= line.start && position <= line.start + line.length)
            return &line;
    }
    return nullptr;
}

} // namespace

// Everything a layout knows, filled once by build and only read afterwards. `runs` and `fills`
// stay empty for block bodies, while `lines`, `chips` and `links` are filled for every form.
struct DeltaContentLayout::Data {
    DeltaLayoutKey key;
    Form form = Form::Plain;
    QSizeF size;
    bool elided = false;
    QString text;
    QList<DeltaLinkArea> links;
    QList<DeltaChipArea> chips;
    QList<DeltaLayoutLine> lines;
    QList<DeltaLayoutRun> runs;
    QList<DeltaLayoutFill> fills;
    QColor textColor;
    // Only block-formatted bodies keep their document, painted by its layout.
    std::unique_ptr<DeltaBodyObjectHandler> handler;
    // Declared after the handler, so it is destroyed first and the handler outlives it.
    std::unique_ptr<QTextDocument> document;
    std::size_t cost = 0;
};

DeltaContentLayout::DeltaContentLayout(std::unique_ptr<Data> data)
    : d(std::move(data))
{
}
// Defined here because destroying `d` needs the complete Data type.
DeltaContentLayout::~DeltaContentLayout() = default;

// The order of the steps matters: cutting and narrowing change the document, so both come before
// any position or coordinate is read from it. Glyphs and decorations come last and use the
// recorded lines.
std::shared_ptr<const DeltaContentLayout> DeltaContentLayout::build(const DeltaLayoutKey &key,
                                                                    const AppTheme &baseTheme)
{
    // A copy, because the text scale belongs to this key and the caller's theme is shared between
    // layouts.
    AppTheme theme = baseTheme;
    theme.textScaleFactor = key.environment.textScale;
    DeltaBodyDocument body = buildDeltaBodyDocument(key, theme);
    QTextDocument &document = *body.document;
    // A width of 0 or less means no wrapping; -1 is QTextDocument's value for that.
    document.setTextWidth(key.width > 0 ? qreal(key.width) : -1);

    auto data = std::make_unique<Data>();
    data->key = key;
    data->form = body.form;
    data->textColor = body.textColor;

    // Past every position in the document, so an uncut body loses no link below.
    int cut = document.characterCount();
    // A body with exactly the allowed number of lines is left alone: with a limit of 3, cutting
    // starts at 4 lines.
    if (key.maxLines && deltaLayoutLineCount(document) > *key.maxLines) {
        data->elided = true;
        cut = deltaLayoutElide(document, *key.maxLines,
                               key.overflow.value_or(DeltaOverflow::Ellipsis) ==
                                   DeltaOverflow::Ellipsis);
    }
    // Must run before the lines are read, as it may lay the document out at another width and move
    // them.
    const std::optional<qreal> blockWidth =
        body.form == Form::Block && key.width > 0
            ? std::optional<qreal>(deltaLayoutFitBlockWidth(document, key.width))
            : std::nullopt;
    (void)document.size();

    qreal right = 0;
    qreal bottom = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The separator between two blocks takes one document position. One '\n' for it keeps each
        // index in `text` equal to the document position, which copyText, wordAt and the chip
        // positions rely on.
        if (block != document.begin())
            data->text += u'\n';
        data->text += block.text();
        const QTextLayout *layout = block.layout();
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            DeltaLayoutLine out;
            // QTextLine gives coordinates inside its block; the block's origin turns them into
            // coordinates of the body.
            out.top = origin.y() + line.y();
            out.height = line.height();
            out.ascent = line.ascent();
            out.start = block.position() + line.textStart();
            out.length = line.textLength();
            out.xs.reserve(out.length + 1);
            // Runs to `length` inclusive, so the end of the line has an x as well. cursorToX
            // expects an index inside the block, while `start` counts from the beginning of the
            // document.
            for (int p = 0; p <= out.length; ++p)
                out.xs.append(float(origin.x() + line.cursorToX(line.textStart() + p)));
            // The widest and lowest extents set the reported size of bodies that are not
            // block-formatted.
            right = std::max(right, origin.x() + line.x() + line.naturalTextWidth());
            bottom = std::max(bottom, out.top + out.height);
            data->lines.append(std::move(out));
        }
    }

    // Chips, wherever the document kept them.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const int type = format.objectType();
            // Type 0 is ordinary text. Pictures are objects but not chips.
            if (type == 0 || format.isImageFormat())
                continue;
            std::optional<DeltaBodyChip> chip;
            if (type == kDeltaBodyChipObjectType) {
                const int index = format.intProperty(kDeltaBodyChipIndexProperty);
                // An index outside the handler's list yields no chip, and the character is then
                // treated as an unknown embed.
                if (index >= 0 && index < body.handler->chips.size())
                    chip = body.handler->chips.at(index);
            } else {
                chip = body.handler->chipOfEmbed(format);
            }
            if (!chip)
                continue;
            // Neighbouring characters with equal formats form one fragment, so it can hold several
            // objects; each gets an area at its own position.
            for (int k = 0; k < fragment.length(); ++k) {
                const int position = fragment.position() + k;
                const DeltaLayoutLine *line = deltaLayoutLineOf(data->lines, position);
                if (!line)
                    continue;
                const QTextLine textLine = layout->lineForTextPosition(position - block.position());
                const qreal x = line->xs.at(position - line->start);
                qreal top =
                    MentionChipSpan::centredTop(line->top, line->height, chip->size.height());
                // In block bodies the chip stands on the baseline but never rises above the line.
                // With a line top of 20 and an ascent of 24, a chip 18 high starts at 26; one 30
                // high would start at 14 and is held at 20.
                if (body.form == Form::Block && textLine.isValid())
                    top = std::max(line->top, line->top + textLine.ascent() - chip->size.height());
                data->chips.append(DeltaChipArea{chip->kind, chip->id, chip->name, chip->avatar,
                                                 chip->own, position,
                                                 QRectF(QPointF(x, top), chip->size)});
            }
        }
    }

    for (const DeltaBodyLink &link : body.links) {
        // Links that begin in the removed part are dropped, and one that crosses the cut is
        // shortened: with a cut at 40, a link from 35 to 50 becomes 35 to 40.
        if (link.start >= cut)
            continue;
        DeltaLinkArea area{link.kind,
                           link.text,
                           link.target,
                           link.differsFromTarget,
                           link.tappable,
                           DeltaTextRange{link.start, std::min(link.end, cut)},
                           {}};
        for (const DeltaLayoutLine &line : data->lines) {
            // Ranges are half-open, so a line that merely touches the link's start or end adds no
            // rectangle. A link that wraps gets one rectangle per line.
            if (line.start + line.length <= area.range.start || line.start >= area.range.end)
                continue;
            area.rects.append(deltaLayoutSpanRect(line, area.range.start, area.range.end));
        }
        data->links.append(std::move(area));
    }

    // An estimate for the cache's cap, not a measurement: sizes of the kept strings and lists are
    // added up with rough factors.
    std::size_t cost =
        sizeof(Data) + std::size_t(data->text.size()) * 4 + std::size_t(key.text.size()) * 2;
    if (body.form == Form::Block) {
        // Without a wrap width no fitting took place, and the ideal width is reported instead.
        data->size = QSizeF(blockWidth.value_or(document.idealWidth()), document.size().height());
        cost += std::size_t(document.characterCount()) * 96 + 16 * 1024;
        data->handler = std::move(body.handler);
        // Moving the pointer does not move the QTextDocument itself, so the `document` reference
        // stays valid.
        data->document = std::move(body.document);
    } else {
        // Rounded up to whole pixels, so that a width of 120.3 reports 121 and the last glyph is
        // not cut.
        data->size = QSizeF(std::ceil(right), std::ceil(bottom));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            const QPointF origin = layout->position();
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                // Objects have no text glyphs to keep; chips were recorded above.
                if (format.objectType() != 0)
                    continue;
                const int from = fragment.position();
                const int to = from + fragment.length();
                // Added before this fragment's underline, so the background does not cover it.
                if (format.hasProperty(QTextFormat::BackgroundBrush)) {
                    for (const DeltaLayoutLine &line : data->lines) {
                        if (line.start + line.length <= from || line.start >= to)
                            continue;
                        data->fills.append(
                            {deltaLayoutSpanRect(line, from, to), format.background().color()});
                    }
                }
                const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                         ? format.foreground().color()
                                         : data->textColor;
                // glyphRuns counts from the start of the block, hence the subtraction. One
                // fragment can return several runs, for example when a fallback font is needed.
                const auto runs = layout->glyphRuns(from - block.position(), fragment.length());
                for (QGlyphRun run : runs) {
                    // Decorations are drawn from the lines below: QPainter places a
                    // glyph run's own underline by its first glyph, not where it is.
                    run.setUnderline(false);
                    run.setStrikeOut(false);
                    run.setOverline(false);
                    cost += sizeof(DeltaLayoutRun) + std::size_t(run.glyphIndexes().size()) * 20;
                    data->runs.append({run, color, origin, run.boundingRect().translated(origin)});
                }
                const bool underline = format.fontUnderline();
                const bool strike = format.fontStrikeOut();
                if (!underline && !strike)
                    continue;
                const QFontMetricsF metrics(format.font());
                // Keeps hairline fonts visible: never thinner than one pixel.
                const qreal thickness = std::max<qreal>(1, metrics.lineWidth());
                // An underline colour of its own applies to the underline alone; a strike-through
                // keeps the text colour.
                const QColor lineColor = underline && format.underlineColor().isValid()
                                             ? format.underlineColor()
                                             : color;
                for (const DeltaLayoutLine &line : data->lines) {
                    if (line.start + line.length <= from || line.start >= to)
                        continue;
                    const QRectF span = deltaLayoutSpanRect(line, from, to);
                    // Both decorations are measured from the baseline, the underline downwards and
                    // the strike-through upwards. A line top of 20 and an ascent of 16 put it at
                    // 36; an underline position of 2 then gives 38, a strike-out position of 5
                    // gives 31.
                    const qreal baseline = line.top + line.ascent;
                    if (underline) {
                        data->fills.append({QRectF(span.left(), baseline + metrics.underlinePos(),
                                                   span.width(), thickness),
                                            lineColor});
                    }
                    if (strike) {
                        data->fills.append({QRectF(span.left(), baseline - metrics.strikeOutPos(),
                                                   span.width(), thickness),
                                            color});
                    }
                }
            }
        }
    }
    // The cursor positions of each line are counted here, as they grow with the length of the
    // body.
    for (const DeltaLayoutLine &line : data->lines)
        cost += sizeof(DeltaLayoutLine) + std::size_t(line.xs.size()) * sizeof(float);
    for (const DeltaChipArea &chip : data->chips)
        cost += sizeof(DeltaChipArea) + std::size_t(chip.name.size() + chip.id.size()) * 2;
    for (const DeltaLinkArea &link : data->links)
        cost += sizeof(DeltaLinkArea) + std::size_t(link.text.size()) * 4 + 64;
    cost += std::size_t(data->fills.size()) * sizeof(DeltaLayoutFill);
    data->cost = cost;
    return std::shared_ptr<const DeltaContentLayout>(new DeltaContentLayout(std::move(data)));
}

const DeltaLayoutKey &DeltaContentLayout::key() const
{
    return d->key;
}

DeltaContentLayout::Form DeltaContentLayout::form() const
{
    return d->form;
}

QSizeF DeltaContentLayout::size() const
{
    return d->size;
}

int DeltaContentLayout::lineCount() const
{
    return int(d->lines.size());
}

bool DeltaContentLayout::isElided() const
{
    return d->elided;
}

const QString &DeltaContentLayout::text() const
{
    return d->text;
}

const QList<DeltaLinkArea> &DeltaContentLayout::links() const
{
    return d->links;
}

const QList<DeltaChipArea> &DeltaContentLayout::chips() const
{
    return d->chips;
}

// Rebuilds readable text from a range of positions, replacing what the document stores as special
// characters. The range is clamped to the text, so one that reaches past the end copies what
// exists.
QString DeltaContentLayout::copyText(DeltaTextRange range) const
{
    const int from = std::clamp(range.from(), 0, int(d->text.size()));
    const int to = std::clamp(range.to(), 0, int(d->text.size()));
    QString out;
    out.reserve(to - from);
    for (int i = from; i < to; ++i) {
        const QChar c = d->text.at(i);
        // A chip is a single placeholder character in the text; its name comes from the chip
        // recorded at the same position, with "#" in front for a keyword.
        if (c == QChar::ObjectReplacementCharacter) {
            const auto chip = std::find_if(d->chips.begin(), d->chips.end(),
                                           [i](const DeltaChipArea &a) { return a.position == i; });
            if (chip == d->chips.end())
                continue; // a picture or other embed: nothing to read
            out += chip->kind == MentionKind::Keyword ? u"#"_s + chip->name : chip->name;
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            // Line breaks inside a paragraph are stored as separator characters, which other
            // programs may not show as new lines.
            out += u'\n';
        } else if (c == QChar::Nbsp) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QString DeltaContentLayout::copyText() const
{
    return copyText({0, int(d->text.size())});
}

// Picks what a word selection at this position should cover. A link is taken whole, even when it
// has several words, and a chip counts as one character; ordinary word boundaries come last.
DeltaTextRange DeltaContentLayout::wordAt(int position) const
{
    for (const DeltaLinkArea &link : d->links) {
        if (position >= link.range.from() && position < link.range.to())
            return link.range;
    }
    for (const DeltaChipArea &chip : d->chips) {
        if (chip.position == position)
            return {position, position + 1};
    }
    const int size = int(d->text.size());
    // Outside the text the result is an empty range at the position itself.
    if (position < 0 || position >= size)
        return {position, position};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, d->text);
    finder.setPosition(position);
    // A position already on a boundary starts the word. In "hello world" position 7 gives 6 to 11,
    // and so does 6, where stepping back would have reached 5.
    int start = finder.isAtBoundary() ? position : int(finder.toPreviousBoundary());
    // The search for the start may have moved the finder, so it is set back before looking for the
    // end.
    finder.setPosition(position);
    int end = int(finder.toNextBoundary());
    // The finder returns -1 when there is no further boundary; the text's own ends are used then.
    if (start < 0)
        start = 0;
    if (end < 0)
        end = size;
    return {start, end};
}

// The nearest cursor position is filled in whenever there are lines, even for a point outside the
// body, so a drag can go on beyond the edges. The kind is decided separately: chips first, then
// links, then plain text.
DeltaHit DeltaContentLayout::hitTest(QPointF point) const
{
    DeltaHit hit;
    if (!d->lines.isEmpty()) {
        // The first line whose bottom lies below the point wins. With lines at 0 to 20 and 20 to
        // 40, a y of -5 gives the first, 20 the second, and 90 falls back to the last.
        const DeltaLayoutLine *line = &d->lines.last();
        for (const DeltaLayoutLine &candidate : d->lines) {
            if (point.y() < candidate.top + candidate.height) {
                line = &candidate;
                break;
            }
        }
        // Every position is compared, since x values need not rise in mixed-direction text. For xs
        // of 0, 8 and 15 an x of 12 picks index 2, which is the end of a line with two characters.
        const auto nearest =
            std::min_element(line->xs.begin(), line->xs.end(), [&](qreal a, qreal b) {
                return std::abs(a - point.x()) < std::abs(b - point.x());
            });
        hit.position = line->start + int(nearest - line->xs.begin());
    }
    // Chips come before links, so a chip inside a link is reported as the chip.
    for (int i = 0; i < d->chips.size(); ++i) {
        if (d->chips.at(i).rect.contains(point)) {
            hit.kind = d->chips.at(i).kind == MentionKind::Keyword ? DeltaHit::Kind::Keyword
                                                                   : DeltaHit::Kind::Mention;
            hit.index = i;
            return hit;
        }
    }
    for (int i = 0; i < d->links.size(); ++i) {
        for (const QRectF &rect : d->links.at(i).rects) {
            if (rect.contains(point)) {
                hit.kind = DeltaHit::Kind::Link;
                hit.index = i;
                return hit;
            }
        }
    }
    if (QRectF(QPointF(0, 0), d->size).contains(point))
        hit.kind = DeltaHit::Kind::Text;
    return hit;
}

// Draws from back to front: selection, backgrounds and decorations, the hovered link's tint,
// glyphs, then chips with their avatars. Block bodies leave the drawing to their document and
// return early.
void DeltaContentLayout::paint(QPainter &painter, QPointF origin, const DeltaPaintState &state,
                               const AppTheme &theme) const
{
    painter.save();
    painter.translate(origin);
    // Read after the translation, so the clip is in the body's coordinates like the recorded
    // rectangles. A null clip makes everything count as visible.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    const auto visible = [&clip](const QRectF &rect) {
        return clip.isNull() || clip.intersects(rect);
    };

    if (d->form == Form::Block) {
        QAbstractTextDocumentLayout::PaintContext context;
        // Used for text that has no foreground colour of its own.
        context.palette.setColor(QPalette::Text, d->textColor);
        if (!clip.isNull())
            context.clip = clip;
        if (state.selection && !state.selection->isEmpty()) {
            QAbstractTextDocumentLayout::Selection selection;
            // Selection positions are document positions, so they can be set on the kept document
            // unchanged.
            selection.cursor = QTextCursor(d->document.get());
            selection.cursor.setPosition(state.selection->from());
            selection.cursor.setPosition(state.selection->to(), QTextCursor::KeepAnchor);
            selection.format.setBackground(theme.selectionColor);
            context.selections.append(selection);
        }
        d->document->documentLayout()->draw(&painter, context);
        painter.restore();
        return;
    }

    if (state.selection && !state.selection->isEmpty()) {
        for (const DeltaLayoutLine &line : d->lines) {
            // The selection is cut to each line in turn; lines outside it end up with from >= to
            // and draw nothing.
            const int from = std::max(state.selection->from(), line.start);
            const int to = std::min(state.selection->to(), line.start + line.length);
            if (from < to)
                painter.fillRect(deltaLayoutSpanRect(line, from, to), theme.selectionColor);
        }
    }
    for (const DeltaLayoutFill &fill : d->fills) {
        if (visible(fill.rect))
            painter.fillRect(fill.rect, fill.color);
    }
    // An index outside the list, such as -1, means that no link is tinted.
    if (state.hoveredLink >= 0 && state.hoveredLink < d->links.size()) {
        QColor tint = deltaBodyLinkColor(theme);
        tint.setAlphaF(0.12f);
        for (const QRectF &rect : d->links.at(state.hoveredLink).rects)
            painter.fillRect(rect, tint);
    }
    for (const DeltaLayoutRun &run : d->runs) {
        if (!visible(run.bounds))
            continue;
        painter.setPen(run.color);
        // The run's positions are relative to its block, so the block's origin is passed as the
        // drawing offset.
        painter.drawGlyphRun(run.offset, run.run);
    }
    for (const DeltaChipArea &chip : d->chips) {
        if (!visible(chip.rect))
            continue;
        if (chip.kind == MentionKind::Keyword) {
            paintKeywordChip(painter, chip.rect, chip.name, theme);
            continue;
        }
        paintMentionChip(painter, chip.rect, chip.name, chip.own, theme);
        // With no avatar source, no address or no picture, the chip keeps its fallback circle.
        if (!state.avatars || !chip.avatar)
            continue;
        const std::optional<QPixmap> picture = state.avatars->avatar(*chip.avatar);
        if (!picture || picture->isNull())
            continue;
        // Over the fallback circle the chip drew: 9 px in from its left, radius 9.
        const QRectF circle(chip.rect.left() + 9, chip.rect.center().y() - 9, 18, 18);
        // A nested save, so the round clip and the render hints end with this avatar and do not
        // reach the next chip.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addEllipse(circle);
        // Intersecting keeps the caller's clip in force; replacing it would let the avatar paint
        // outside it.
        painter.setClipPath(path, Qt::IntersectClip);
        // The whole picture is scaled into the 18 by 18 square around the circle, whatever its own
        // size.
        painter.drawPixmap(circle, *picture, QRectF(picture->rect()));
        painter.restore();
    }
    painter.restore();
}

std::size_t DeltaContentLayout::memoryCost() const
{
    return d->cost;
}

// `order` owns the entries and `index` finds them by key. The map stores list iterators, which
// stay valid while other entries are added, moved or removed; each entry must be in both, and
// `used` must equal the sum of their costs.
struct DeltaContentLayoutCache::Impl {
    struct Entry {
        DeltaLayoutKey key;
        DeltaLayoutPtr layout;
        // Kept with the entry, so eviction subtracts exactly what insertion added.
        std::size_t cost = 0;
    };
    std::size_t cap = 0;
    std::size_t used = 0;
    quint64 hits = 0;
    quint64 misses = 0;
    std::list<Entry> order; // most recently used first
    std::unordered_map<DeltaLayoutKey, std::list<Entry>::iterator> index;
    std::optional<AppTheme> light;
    std::optional<AppTheme> dark;

    // Creates each theme at its first use and keeps it. The key's dark flag alone selects the
    // theme, so layouts with equal keys are built from the same one.
    const AppTheme &themeFor(bool isDark)
    {
        auto &slot = isDark ? dark : light;
        if (!slot)
            slot = isDark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        return *slot;
    }
};

DeltaContentLayoutCache::DeltaContentLayoutCache(std::size_t memoryCap)
    : d(std::make_unique<Impl>())
{
    d->cap = memoryCap;
}

DeltaContentLayoutCache::~DeltaContentLayoutCache() = default;

// A hit moves the entry to the front; a miss builds the layout, stores it there and then evicts
// from the back.
DeltaLayoutPtr DeltaContentLayoutCache::layoutFor(const DeltaLayoutKey &key)
{
    if (const auto found = d->index.find(key); found != d->index.end()) {
        ++d->hits;
        // splice relinks the list node without copying it, so the iterator held in the index
        // remains valid.
        d->order.splice(d->order.begin(), d->order, found->second);
        return found->second->layout;
    }
    ++d->misses;
    DeltaLayoutPtr layout = DeltaContentLayout::build(key, d->themeFor(key.environment.dark));
    // Adds the entry itself and a rough allowance for bookkeeping to the layout's own estimate.
    const std::size_t cost = layout->memoryCost() + sizeof(Impl::Entry) + 64;
    d->order.push_front(Impl::Entry{key, layout, cost});
    d->index.emplace(key, d->order.begin());
    d->used += cost;
    // The newest entry stays even when it alone passes the cap.
    while (d->used > d->cap && d->order.size() > 1) {
        // A reference into the list node, so its cost and key are used before pop_back destroys
        // it. With a cap of 100 and 120 used, dropping an oldest entry of 40 leaves 80 and ends
        // the loop.
        const Impl::Entry &oldest = d->order.back();
        d->used -= oldest.cost;
        d->index.erase(oldest.key);
        d->order.pop_back();
    }
    return layout;
}

DeltaLayoutPtr DeltaContentLayoutCache::layoutFor(const DeltaContentInputs &inputs,
                                                  const DeltaContentEnvironment &environment,
                                                  int width)
{
    return layoutFor(DeltaLayoutKey::of(inputs, environment, width));
}

std::size_t DeltaContentLayoutCache::memoryUsed() const
{
    return d->used;
}

std::size_t DeltaContentLayoutCache::memoryCap() const
{
    return d->cap;
}

int DeltaContentLayoutCache::count() const
{
    return int(d->order.size());
}

quint64 DeltaContentLayoutCache::hits() const
{
    return d->hits;
}

quint64 DeltaContentLayoutCache::misses() const
{
    return d->misses;
}

// Drops the entries but leaves the hit and miss counters, the cap and the two themes as they are.
// The index goes first because its iterators point into the list.
void DeltaContentLayoutCache::clear()
{
    d->index.clear();
    d->order.clear();
    d->used = 0;
}

} // namespace tavrin
