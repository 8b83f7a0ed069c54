/*
 * Turns an answer's text into a column of pieces, one per top-level Markdown block, and lays out,
 * paints and hit-tests them. setText rebuilds from the first changed block on, so a growing answer
 * keeps the finished layouts above it; text that looks like HTML becomes a single piece instead.
 * The order of calls is setText, layout, then paint, contentWidth or hitAt, which read the
 * positions layout stored. Container pieces repeat this for their children, passing origins and
 * points on in the child's own coordinates.
 */
#include "features/ai_assistant/presentation/answer_document.h"

#include "features/ai_assistant/presentation/answer_text_rules.h"
#include "features/ai_assistant/presentation/safe_html_document.h"
#include "l10n/app_localizations.h"
#include "shared/theme/answer_colors.h"
#include "shared/theme/app_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

using markdown::MarkdownBlock;
using markdown::MarkdownInline;
using markdown::MarkdownInlines;

namespace {

// Counts the piece layouts really carried out, nested pieces included; a cached height adds
// nothing.
quint64 g_layouts = 0;

/// Lines of answers are spaced at 1.5 of the font's size (its height is about 1.15 of it).
constexpr qreal kLinePitch = 1.3;

} // namespace

// A block in its own coordinates, with (0, 0) at its top left. layout must run before paint and
// hitAt, since doLayout fills the lines and positions they use.
class AnswerPiece {
public:
    virtual ~AnswerPiece() = default;
    /// The height at `width`, cached per width.
    qreal layout(qreal width)
    {
        // The cache knows the width alone. Content added after the first layout would go unnoticed
        // at the same width, so a piece is filled completely before it is laid out.
        if (width == m_width)
            return m_height;
        ++g_layouts;
        m_width = width;
        m_height = doLayout(width);
        return m_height;
    }
    virtual void paint(QPainter &painter, QPointF origin) const = 0;
    // Without an override nothing in the piece reacts to a click.
    [[nodiscard]] virtual std::optional<AnswerHit> hitAt(QPointF) const { return std::nullopt; }
    // Tables, rules and code panels keep this default and so claim the full width they were laid
    // out at.
    [[nodiscard]] virtual qreal naturalWidth() const { return m_width; }

protected:
    virtual qreal doLayout(qreal width) = 0;
    // Negative until the first layout, so that no real width matches it.
    qreal m_width = -1;
    qreal m_height = 0;
};

namespace {

// Declared ahead because ListPiece builds its children with it, while makePiece in turn needs the
// complete piece classes.
std::unique_ptr<AnswerPiece> makePiece(const MarkdownBlock &block, const AnswerStyle &style);

// Qt's HTML reader does the decoding, so named and numeric entities both work: "&amp;" becomes
// "&".
QString decodeEntity(const QString &entity)
{
    return QTextDocumentFragment::fromHtml(entity).toPlainText();
}

// Styled inline text wrapped at word boundaries with a 1.5 line pitch; link
// ranges remember their (allowed) targets.
class TextPiece final : public AnswerPiece {
public:
    // A half-open range of m_text, counted in QString characters of the shown text. The target has
    // already passed openableLinkTarget.
    struct LinkRange {
        int from = 0;
        int length = 0;
        QString target;
    };

    TextPiece(const AnswerStyle &style, QFont font)
        : m_style(style)
        , m_font(std::move(font))
    {
    }

    // The range is recorded before the text grows, so its start is the old length: with "Hi " in
    // m_text, appending "you" records start 3, length 3.
    void append(const QString &text, const QTextCharFormat &format)
    {
        if (text.isEmpty())
            return;
        QString shown = text;
        // QTextLayout breaks a line at this separator. It replaces one character by one, so
        // lengths stay the same.
        shown.replace(u'\n', QChar::LineSeparator);
        m_formats.append({int(m_text.size()), int(shown.size()), format});
        m_text += shown;
    }

    void appendInlines(const MarkdownInlines &inlines, QTextCharFormat format)
    {
        for (const MarkdownInline &piece : inlines)
            appendInline(piece, format);
    }

    // To be set before layout, because a chip gives up 12 units of width, 6 on each side.
    void setChip(bool chip) { m_chip = chip; }
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }

    void paint(QPainter &painter, QPointF origin) const override
    {
        if (!m_layout)
            return;
        if (m_chip) {
            QPainterPath chip;
            chip.addRoundedRect(QRectF(origin, QSizeF(m_natural + 12, m_height)), 4, 4);
            painter.fillPath(chip, m_style.chipFill);
            m_layout->draw(&painter, origin + QPointF(6, 0));
            return;
        }
        m_layout->draw(&painter, origin);
    }

    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const override
    {
        if (!m_layout || m_links.empty())
            return std::nullopt;
        for (int i = 0; i < m_layout->lineCount(); ++i) {
            const QTextLine line = m_layout->lineAt(i);
            // Lines are set at a larger pitch than their height, so a point in the space between
            // two lines belongs to neither and finds no link.
            if (point.y() < line.y() || point.y() > line.y() + line.height())
                continue;
            // Beyond the end of the text xToCursor would still answer with a nearby character, and
            // the blank space after a link would open it.
            if (point.x() > line.naturalTextWidth())
                return std::nullopt;
            const int at = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
            for (const LinkRange &link : m_links) {
                if (at >= link.from && at < link.from + link.length)
                    return AnswerHit{AnswerHit::Kind::Link, link.target, CodeAction::Copy, {}, {}};
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] qreal naturalWidth() const override { return m_natural + (m_chip ? 12 : 0); }

protected:
    // Builds the layout anew for the width and stacks the lines by hand. The sum of line pitches
    // is the height; the widest line is kept in m_natural for chips and naturalWidth.
    qreal doLayout(qreal width) override
    {
        m_layout = std::make_unique<QTextLayout>(m_text, m_font);
        // Keeps the shaped glyphs: the block is drawn on every frame of a stream.
        m_layout->setCacheEnabled(true);
        QTextOption option;
        // Breaks between words, and inside a word when it alone is wider than the line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setFormats(m_formats);
        m_layout->beginLayout();
        const qreal pitch = QFontMetricsF(m_font).height() * kLinePitch;
        // At least 1, so a very narrow column or the chip's padding cannot make the line width
        // zero or negative.
        const qreal lineWidth = std::max<qreal>(1, width - (m_chip ? 12 : 0));
        qreal y = 0;
        m_natural = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            line.setLineWidth(lineWidth);
            // A line taller than the pitch, for example through a larger font inside it, gets its
            // full height. Otherwise it is centred: with font height 20 the pitch is 26, and a
            // line of 20 sits 3 below the top of its slot.
            const qreal height = std::max(pitch, line.height());
            line.setPosition(QPointF(0, y + (height - line.height()) / 2));
            m_natural = std::max(m_natural, line.naturalTextWidth());
            y += height;
        }
        m_layout->endLayout();
        return y;
    }

private:
    // The format is passed by value, so a change reaches the children and not the siblings: bold
    // inside italic is both, and the text after it is italic again.
    void appendInline(const MarkdownInline &piece, QTextCharFormat format)
    {
        switch (piece.kind) {
        case MarkdownInline::Kind::Text: append(piece.text, format); break;
        case MarkdownInline::Kind::Entity: append(decodeEntity(piece.text), format); break;
        // Inline tags are shown as the characters they are, not interpreted.
        case MarkdownInline::Kind::Html: append(piece.text, format); break;
        // Both kinds of break start a new line, so single newlines in the answer stay visible.
        case MarkdownInline::Kind::SoftBreak:
        case MarkdownInline::Kind::LineBreak: append(u"\n"_s, format); break;
        case MarkdownInline::Kind::Code: appendCode(piece.text, format); break;
        case MarkdownInline::Kind::Emphasis:
            format.setFontItalic(true);
            appendInlines(piece.children, format);
            break;
        case MarkdownInline::Kind::Strong:
            format.setFontWeight(QFont::Bold);
            appendInlines(piece.children, format);
            break;
        case MarkdownInline::Kind::Strikethrough:
            format.setFontStrikeOut(true);
            appendInlines(piece.children, format);
            break;
        case MarkdownInline::Kind::Link: {
            const std::optional<QUrl> url = openableLinkTarget(piece.target);
            // A refused target leaves the link's text in place, drawn as ordinary text and without
            // a range to click.
            if (!url) {
                appendInlines(piece.children, format);
                break;
            }
            // Start and length are measured in m_text around the children, so decoded entities and
            // nested styles count as shown: after "See ", the link text "docs" gives start 4,
            // length 4.
            const int from = int(m_text.size());
            format.setForeground(m_style.link);
            format.setFontUnderline(true);
            format.setUnderlineColor(m_style.link);
            format.setToolTip(url->toString());
            appendInlines(piece.children, format);
            m_links.push_back({from, int(m_text.size()) - from, url->toString()});
            break;
        }
        case MarkdownInline::Kind::Image:
            // Pictures of an answer are never fetched: the alternative text stands in.
            appendInlines(piece.children, format);
            break;
        }
    }

    void appendCode(const QString &code, QTextCharFormat format)
    {
        // A code span that is itself an openable address becomes a link; mail addresses stay code.
        if (const std::optional<QUrl> url = openableLinkTarget(code);
            url && url->scheme() != u"mailto") {
            const int from = int(m_text.size());
            format.setForeground(m_style.link);
            format.setFontUnderline(true);
            format.setToolTip(url->toString());
            append(injectBreakOpportunities(code), format);
            // The length comes from m_text because the shown text can differ from code once break
            // opportunities are put in. The target is taken from the unchanged address.
            m_links.push_back({from, int(m_text.size()) - from, url->toString()});
            return;
        }
        // Applies just the properties set on the code font, so bold or italic from the surrounding
        // text can survive.
        format.setFont(m_style.code, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setFontFamilies(m_style.code.families());
        format.setBackground(m_style.chipFill);
        append(code, format);
    }

    // Refers to the style held by the AnswerDocument, which has to outlive the piece and stay
    // where it is.
    const AnswerStyle &m_style;
    QFont m_font;
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    std::vector<LinkRange> m_links;
    std::unique_ptr<QTextLayout> m_layout;
    // Width of the widest line at the last layout, without the chip's padding.
    qreal m_natural = 0;
    bool m_chip = false;
};

QTextCharFormat baseFormat(const AnswerStyle &style)
{
    QTextCharFormat format;
    format.setForeground(style.text);
    return format;
}

std::unique_ptr<TextPiece> textOf(const MarkdownInlines &inlines, const AnswerStyle &style,
                                  const QFont &font)
{
    auto piece = std::make_unique<TextPiece>(style, font);
    piece->appendInlines(inlines, baseFormat(style));
    return piece;
}

// Blocks one under the other with the style's gap, optionally indented.
class StackPiece : public AnswerPiece {
public:
    explicit StackPiece(qreal gap)
        : m_gap(gap)
    {
    }
    void add(std::unique_ptr<AnswerPiece> piece) { m_children.push_back(std::move(piece)); }

    void paint(QPainter &painter, QPointF origin) const override
    {
        // m_tops runs parallel to m_children and is filled by doLayout; painting before a layout
        // would read past its end.
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->paint(painter, origin + QPointF(m_inset.x(), m_tops[i]));
    }
    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const override
    {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            // A child reaches down to the next child's top, so the gap counts as its own; the last
            // one reaches to the stack's end. The child receives the point in its own coordinates
            // and finds nothing there.
            const qreal bottom = i + 1 < m_tops.size() ? m_tops[i + 1] : m_height;
            if (point.y() >= m_tops[i] && point.y() < bottom)
                return m_children[i]->hitAt(point - QPointF(m_inset.x(), m_tops[i]));
        }
        return std::nullopt;
    }
    [[nodiscard]] qreal naturalWidth() const override
    {
        qreal widest = 0;
        for (const auto &child : m_children)
            widest = std::max(widest, child->naturalWidth());
        return widest + m_inset.x() * 2;
    }

protected:
    // The inset is taken off on both sides and added above and below. With inset (12, 4), gap 8
    // and width 300, children get 276; a first child 20 high puts the second at 4 + 20 + 8 = 32.
    qreal doLayout(qreal width) override
    {
        m_tops.clear();
        qreal y = m_inset.y();
        for (const auto &child : m_children) {
            if (!m_tops.empty())
                y += m_gap;
            m_tops.push_back(y);
            y += child->layout(std::max<qreal>(1, width - m_inset.x() * 2));
        }
        return y + m_inset.y();
    }

    qreal m_gap;
    // Horizontal and vertical margin around the children; zero unless a subclass sets it.
    QPointF m_inset;
    std::vector<std::unique_ptr<AnswerPiece>> m_children;
    std::vector<qreal> m_tops;
};

class QuotePiece final : public StackPiece {
public:
    QuotePiece(const AnswerStyle &style)
        : StackPiece(style.blockGap)
        , m_style(style)
    {
        // The bar is 4 wide, so 12 leaves 8 units between it and the text.
        m_inset = QPointF(12, 4);
    }
    void paint(QPainter &painter, QPointF origin) const override
    {
        QPainterPath box;
        box.addRoundedRect(QRectF(origin, QSizeF(m_width, m_height)), 4, 4);
        // Fill, then bar, then children: a later fill would cover the text.
        painter.fillPath(box, m_style.quoteFill);
        painter.fillRect(QRectF(origin, QSizeF(4, m_height)), m_style.quoteBar);
        StackPiece::paint(painter, origin);
    }

private:
    const AnswerStyle &m_style;
};

class ListPiece final : public AnswerPiece {
public:
    ListPiece(const MarkdownBlock &list, const AnswerStyle &style)
        : m_style(style)
    {
        // Counts on for each item, task items included: a list starting at 3 whose second item is
        // a task shows "3.", a box, "5.".
        int number = list.start;
        for (const MarkdownBlock &item : list.children) {
            Item entry;
            QString marker;
            switch (item.task) {
            case MarkdownBlock::Task::Open: marker = u"\u2610"_s; break;
            case MarkdownBlock::Task::Done: marker = u"\u2611"_s; break;
            case MarkdownBlock::Task::None:
                marker = list.ordered ? QString::number(number) + u'.' : u"\u2022"_s;
                break;
            }
            ++number;
            entry.marker = std::make_unique<TextPiece>(style, style.body);
            entry.marker->append(marker, baseFormat(style));
            // Tight lists keep an item's blocks 2 apart, loose ones half the gap between blocks.
            entry.body = std::make_unique<StackPiece>(list.tight ? 2 : style.blockGap / 2);
            for (const MarkdownBlock &child : item.children)
                entry.body->add(makePiece(child, style));
            m_items.push_back(std::move(entry));
        }
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            m_items[i].marker->paint(painter, origin + QPointF(0, m_tops[i]));
            m_items[i].body->paint(painter, origin + QPointF(indent(), m_tops[i]));
        }
    }
    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const override
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const qreal bottom = i + 1 < m_tops.size() ? m_tops[i + 1] : m_height;
            // Markers carry no links, so the body alone is asked.
            if (point.y() >= m_tops[i] && point.y() < bottom)
                return m_items[i].body->hitAt(point - QPointF(indent(), m_tops[i]));
        }
        return std::nullopt;
    }
    [[nodiscard]] qreal naturalWidth() const override
    {
        qreal widest = 0;
        for (const Item &item : m_items)
            widest = std::max(widest, item.body->naturalWidth());
        return widest + indent();
    }

protected:
    qreal doLayout(qreal width) override
    {
        m_tops.clear();
        qreal y = 0;
        for (Item &item : m_items) {
            m_tops.push_back(y);
            item.marker->layout(indent());
            // The taller of body and marker counts, so an item without content keeps its marker's
            // line. Asking the marker again costs nothing, as its height is cached for this width.
            y += std::max(item.body->layout(std::max<qreal>(1, width - indent())),
                          item.marker->layout(indent())) +
                 2;
        }
        // Takes back the space after the last item; two items of 20 give tops 0 and 22 and height
        // 42. An empty list would come out at -2, hence the floor of 0.
        return std::max<qreal>(0, y - 2);
    }

private:
    struct Item {
        std::unique_ptr<TextPiece> marker;
        std::unique_ptr<StackPiece> body;
    };
    // Width of the marker column. Painting, hit-testing and layout share it, so bodies are drawn
    // and clicked at the same offset.
    [[nodiscard]] qreal indent() const { return m_style.listIndent + 8; }

    const AnswerStyle &m_style;
    std::vector<Item> m_items;
    std::vector<qreal> m_tops;
};

// Rows of cells in columns of equal width. The longest row sets the number of columns; a shorter
// row leaves its remaining places blank.
class TablePiece final : public AnswerPiece {
public:
    TablePiece(const MarkdownBlock &table, const AnswerStyle &style)
        : m_style(style)
    {
        for (const MarkdownBlock &row : table.children) {
            std::vector<std::unique_ptr<TextPiece>> cells;
            QFont font = style.body;
            if (row.header)
                font.setBold(true);
            for (const MarkdownBlock &cell : row.children)
                cells.push_back(textOf(cell.inlines, style, font));
            m_columns = std::max(m_columns, int(cells.size()));
            m_rows.push_back(std::move(cells));
        }
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        painter.save();
        // The pen is changed here, so save and restore keep it from reaching the pieces painted
        // afterwards.
        painter.setPen(QPen(m_style.rule, 1));
        const qreal column = m_width / std::max(1, m_columns);
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const qreal bottom = r + 1 < m_tops.size() ? m_tops[r + 1] : m_height;
            for (std::size_t c = 0; c < m_rows[r].size(); ++c)
                m_rows[r][c]->paint(painter, origin + QPointF(c * column + kPad, m_tops[r] + kPad));
            painter.drawLine(origin + QPointF(0, bottom), origin + QPointF(m_width, bottom));
        }
        painter.drawRect(QRectF(origin, QSizeF(m_width, m_height)));
        painter.restore();
    }
    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const override
    {
        const qreal column = m_width / std::max(1, m_columns);
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const qreal bottom = r + 1 < m_tops.size() ? m_tops[r + 1] : m_height;
            if (point.y() < m_tops[r] || point.y() >= bottom)
                continue;
            // At width 300 with three columns, x = 250 gives 250 / 100, column 2. A negative x is
            // raised to 0 first, as it cannot be converted to an unsigned index; a column past the
            // row's cells finds nothing.
            const auto c = std::size_t(std::max<qreal>(0, point.x() / column));
            if (c < m_rows[r].size())
                return m_rows[r][c]->hitAt(point - QPointF(c * column + kPad, m_tops[r] + kPad));
        }
        return std::nullopt;
    }

protected:
    qreal doLayout(qreal width) override
    {
        const qreal column = width / std::max(1, m_columns);
        m_tops.clear();
        qreal y = 0;
        for (auto &row : m_rows) {
            m_tops.push_back(y);
            qreal tallest = 0;
            for (auto &cell : row)
                tallest = std::max(tallest, cell->layout(std::max<qreal>(1, column - 2 * kPad)));
            // The tallest cell sets the row: cells of 18 and 36 make a row of 36 + 12 = 48.
            y += tallest + 2 * kPad;
        }
        return y;
    }

private:
    static constexpr qreal kPad = 6;
    const AnswerStyle &m_style;
    // Starts at 1, so a table without cells still divides by a valid number.
    int m_columns = 1;
    std::vector<std::vector<std::unique_ptr<TextPiece>>> m_rows;
    std::vector<qreal> m_tops;
};

class RulePiece final : public AnswerPiece {
public:
    explicit RulePiece(const AnswerStyle &style)
        : m_style(style)
    {
    }
    void paint(QPainter &painter, QPointF origin) const override
    {
        // The line sits in the middle of the 11 units doLayout returns: 5 above, 1 for the line, 5
        // below.
        painter.fillRect(QRectF(origin + QPointF(0, 5), QSizeF(m_width, 1)), m_style.rule);
    }

protected:
    qreal doLayout(qreal) override { return 11; }

private:
    const AnswerStyle &m_style;
};

// The dark code panel: the language label and the three actions in its
// band, the code unwrapped beneath (long lines are clipped at the panel's edge).
class CodePanelPiece final : public AnswerPiece {
public:
    CodePanelPiece(QString code, QString language, const AnswerStyle &style)
        : m_style(style)
        , m_code(std::move(code))
        , m_language(std::move(language))
    {
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        painter.save();
        painter.translate(origin);
        // The panel proper, without the outer margin kept free above and below it.
        const QRectF frame(QPointF(0, kOuter), QSizeF(m_width, m_height - 2 * kOuter));
        const AnswerColors colors = answerColors();
        // Paths made once per layout and a plain rectangle clip for the code:
        // a path clip masks every glyph and is far slower on long answers.
        painter.fillPath(m_box, colors.panelBody);
        painter.fillPath(m_band, colors.panelBand);
        painter.setPen(QPen(colors.panelBand, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_box);
        painter.setFont(m_style.codeLabel);
        painter.setPen(colors.panelLabel);
        const QString label = m_language.isEmpty() ? u"CODE"_s : m_language.toUpper();
        painter.drawText(QRectF(frame.left() + 12, frame.top(), m_width / 2, kBand),
                         Qt::AlignVCenter | Qt::AlignLeft, label);
        for (const Action &action : m_actions)
            painter.drawText(action.rect, Qt::AlignCenter, action.label);
        if (m_layout) {
            // Intersecting keeps a clip the caller has set, such as the part being redrawn, and
            // restore lifts this one. The inset of 1 leaves the border visible.
            painter.setClipRect(frame.adjusted(1, kBand, -1, -1), Qt::IntersectClip);
            m_layout->draw(&painter, frame.topLeft() + QPointF(12, kBand + 10));
        }
        painter.restore();
    }

    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const override
    {
        for (const Action &action : m_actions) {
            // The rectangles are in the piece's coordinates, like the point. The hit carries the
            // whole code and its language, so the receiver need not look the block up again.
            if (action.rect.contains(point))
                return AnswerHit{AnswerHit::Kind::Code, {}, action.kind, m_code, m_language};
        }
        return std::nullopt;
    }

protected:
    qreal doLayout(qreal width) override
    {
        m_layout = std::make_unique<QTextLayout>(m_code, m_style.code);
        // Keeps the shaped glyphs: the panel is drawn on every frame of a stream.
        m_layout->setCacheEnabled(true);
        QTextCharFormat white;
        // The panel's own code colour, independent of the style's text colour.
        white.setForeground(answerColors().panelCode);
        m_layout->setFormats({{0, int(m_code.size()), white}});
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        const qreal pitch = QFontMetricsF(m_style.code).height() * kLinePitch;
        qreal y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            // Every code line takes exactly one pitch, with the glyphs centred in it, so the
            // panel's height is the number of lines times the pitch plus the fixed parts.
            line.setPosition(QPointF(0, y + (pitch - line.height()) / 2));
            y += pitch;
        }
        m_layout->endLayout();
        const QFontMetricsF metrics(m_style.codeLabel);
        // A new width lays the panel out again, and the old buttons must go first.
        m_actions.clear();
        // Buttons are placed from the right edge inwards, so the first in the list stands
        // rightmost. At width 400 the first ends at 392; if it is 40 wide, the next one ends at
        // 352.
        qreal right = width - 8;
        const std::pair<CodeAction, QString> actions[] = {
            {CodeAction::Run, m_style.runLabel},
            {CodeAction::Download, m_style.downloadLabel},
            {CodeAction::Copy, m_style.copyLabel}};
        for (const auto &[kind, label] : actions) {
            const qreal w = metrics.horizontalAdvance(label) + 16;
            m_actions.push_back({kind, label, QRectF(right - w, kOuter, w, kBand)});
            right -= w;
        }
        // Margins 16, band 32, and 10 above and below the code: three lines at a pitch of 20 give
        // 68 + 60 = 128.
        const qreal height = kOuter * 2 + kBand + 20 + y;
        const QRectF frame(QPointF(0, kOuter), QSizeF(width, height - 2 * kOuter));
        m_box = QPainterPath();
        // Half a unit inwards, so the border of width 1 lies wholly inside the frame.
        m_box.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QPainterPath bandRect;
        bandRect.addRect(QRectF(frame.topLeft(), QSizeF(width, kBand)));
        // Cutting the band out of the box gives it the box's rounded corners at the top and a
        // straight lower edge.
        m_band = m_box.intersected(bandRect);
        return height;
    }

private:
    struct Action {
        CodeAction kind;
        QString label;
        QRectF rect;
    };
    static constexpr qreal kOuter = 8;
    static constexpr qreal kBand = 32;

    const AnswerStyle &m_style;
    QString m_code;
    QString m_language;
    std::unique_ptr<QTextLayout> m_layout;
    std::vector<Action> m_actions;
    QPainterPath m_box;
    QPainterPath m_band;
};

// HTML from the model, through the document that loads nothing.
class HtmlPiece final : public AnswerPiece {
public:
    HtmlPiece(const QString &html, const AnswerStyle &style)
    {
        m_document.setDefaultFont(style.body);
        // No margin of its own, so the text lines up with the other pieces and the height is that
        // of the text alone.
        m_document.setDocumentMargin(0);
        m_document.setAnswerHtml(
            html, u"a { color: %1; text-decoration: underline; } body { color: %2; }"_s.arg(
                      style.link.name(), style.text.name()));
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        painter.save();
        painter.translate(origin);
        QAbstractTextDocumentLayout::PaintContext context;
        // Text without a colour of its own takes the painter's pen colour.
        context.palette.setColor(QPalette::Text, painter.pen().color());
        m_document.documentLayout()->draw(&painter, context);
        painter.restore();
    }

    [[nodiscard]] std::optional<AnswerHit> hitAt(QPointF point) const override
    {
        const QString anchor = m_document.documentLayout()->anchorAt(point);
        // Anchors come straight from the answer's HTML, so they pass the same check as Markdown
        // links before they count as a hit.
        if (const std::optional<QUrl> url = openableLinkTarget(anchor))
            return AnswerHit{AnswerHit::Kind::Link, url->toString(), CodeAction::Copy, {}, {}};
        return std::nullopt;
    }
    [[nodiscard]] qreal naturalWidth() const override { return m_document.idealWidth(); }

    [[nodiscard]] const SafeHtmlDocument &document() const { return m_document; }

protected:
    qreal doLayout(qreal width) override
    {
        // The width must be set first, since the document's size follows from it.
        m_document.setTextWidth(width);
        return m_document.size().height();
    }

private:
    mutable SafeHtmlDocument m_document;
};

// Builds the piece for a block and, through lists and quotes, for the blocks nested in it. The
// result is complete but not yet laid out.
std::unique_ptr<AnswerPiece> makePiece(const MarkdownBlock &block, const AnswerStyle &style)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::Heading: {
        // Levels outside 1 to 6 are pulled in, so the index below stays valid: 0 is drawn as 1.
        // Levels 4 to 6 share the body font in bold.
        const int level = std::clamp(block.level, 1, 6);
        QFont font = level <= 3 ? style.headings[level - 1] : style.body;
        font.setBold(true);
        return textOf(block.inlines, style, font);
    }
    case MarkdownBlock::Kind::Paragraph:
    case MarkdownBlock::Kind::TableCell: return textOf(block.inlines, style, style.body);
    case MarkdownBlock::Kind::List:
    case MarkdownBlock::Kind::ListItem: return std::make_unique<ListPiece>(block, style);
    case MarkdownBlock::Kind::Quote: {
        auto quote = std::make_unique<QuotePiece>(style);
        for (const MarkdownBlock &child : block.children)
            quote->add(makePiece(child, style));
        return quote;
    }
    case MarkdownBlock::Kind::Code: {
        QString code = block.text;
        // Trailing whitespace goes first, so that the newline ending "ls\n" does not make it look
        // like two lines.
        while (!code.isEmpty() && code.back().isSpace())
            code.chop(1);
        // One line without a language becomes a small chip; a language or a second line asks for
        // the full panel with its actions.
        if (block.info.isEmpty() && !code.contains(u'\n')) {
            auto chip = std::make_unique<TextPiece>(style, style.code);
            QTextCharFormat format = baseFormat(style);
            chip->append(code, format);
            chip->setChip(true);
            return chip;
        }
        return std::make_unique<CodePanelPiece>(code, block.info, style);
    }
    case MarkdownBlock::Kind::Html: return std::make_unique<HtmlPiece>(block.text, style);
    case MarkdownBlock::Kind::Table:
    case MarkdownBlock::Kind::TableRow: return std::make_unique<TablePiece>(block, style);
    case MarkdownBlock::Kind::ThematicBreak: return std::make_unique<RulePiece>(style);
    }
    // Reached for a value outside the enum. Callers use the result without a null check, so some
    // piece has to be returned.
    return std::make_unique<RulePiece>(style);
}

} // namespace

// Collects fonts, colours and labels for the pieces. Fields not assigned here, such as blockGap
// and listIndent, keep what AnswerStyle itself gives them.
AnswerStyle AnswerStyle::of(const AppTheme &theme, const AppLocalizations &texts)
{
    AnswerStyle style;
    style.body = theme.font(theme.text.bodyMedium);
    style.headings[0] = theme.font(theme.text.subtitle);
    style.headings[1] = theme.font(theme.text.titleMedium);
    style.headings[2] = theme.font(theme.text.titleSmall);
    style.code = theme.font(theme.text.caption);
    style.code.setFamilies({u"monospace"_s});
    // Lets Qt choose another fixed-pitch font where no family of that name exists.
    style.code.setStyleHint(QFont::Monospace);
    style.codeLabel = theme.font(theme.text.labelSmall);
    style.codeLabel.setBold(true);
    style.text = theme.scheme.onSurface;
    style.link = theme.brandAccent();
    style.muted = theme.scheme.onSurfaceVariant;
    style.chipFill = theme.scheme.surfaceContainerHigh;
    style.quoteFill = theme.scheme.surfaceContainerLow;
    style.quoteBar = answerColors().brand;
    style.rule = theme.dividerColor;
    style.copyLabel = texts.askCodeCopy();
    style.downloadLabel = texts.askCodeDownload();
    style.runLabel = u"Run"_s; // the same in both languages
    return style;
}

AnswerDocument::AnswerDocument(AnswerStyle style)
    : m_style(std::move(style))
{
}

// Defined here because AnswerPiece is complete in this source alone, and destroying the pieces
// needs the complete type.
AnswerDocument::~AnswerDocument() = default;

// Shared by all documents; the difference between two readings tells how many pieces were laid out
// in between.
quint64 AnswerDocument::layoutCount()
{
    return g_layouts;
}

void AnswerDocument::setText(const QString &text)
{
    // The same text changes nothing. Text that produced no pieces is the exception and is parsed
    // again.
    if (text == m_text && (!m_pieces.empty() || text.isEmpty()))
        return;
    // Asked on each new text, so an answer can change to the HTML form, or back, while it grows.
    const bool html = looksLikeHtml(text);
    if (html) {
        m_html = true;
        m_text = text;
        m_document = {};
        m_pieces.clear();
        m_pieces.push_back(std::make_unique<HtmlPiece>(text, m_style));
        m_kept = 0;
        m_width = -1;
        return;
    }
    // Coming back from HTML, the old parse and source must be emptied together, so that the
    // reparse starts from nothing.
    if (m_html) {
        m_html = false;
        m_document = {};
        m_text.clear();
        m_source.clear();
        m_pieces.clear();
    }
    // The resolved source is what gets parsed, so it is kept beside m_document: the next reparse
    // needs the old document and the exact text it came from.
    QString source = resolveFootnotes(text);
    markdown::MarkdownDocument next = markdown::reparseMarkdown(m_document, m_source, source);
    // Has to be worked out before next is moved into m_document, while old and new blocks can
    // still be compared.
    const qsizetype changed = markdown::firstChangedBlock(m_document.blocks, next.blocks);
    m_text = text;
    m_source = std::move(source);
    m_document = std::move(next);
    rebuildFrom(changed);
}

void AnswerDocument::rebuildFrom(qsizetype from)
{
    // Keeps the pieces before the first change and makes the others anew: if block 2 of three
    // changed, pieces 0 and 1 stay with their layouts and one is built. The bound guards against
    // fewer pieces than blocks.
    from = std::min<qsizetype>(from, qsizetype(m_pieces.size()));
    m_kept = from;
    m_pieces.resize(std::size_t(from));
    for (qsizetype i = from; i < m_document.blocks.size(); ++i)
        m_pieces.push_back(makePiece(m_document.blocks[i], m_style));
    // Forces the next layout to set all positions again; kept pieces then answer from their cached
    // heights when the width is the same.
    m_width = -1;
}

// Stacks the pieces with the style's gap between them: heights 30 and 50 with a gap of 12 give
// tops 0 and 42 and a total of 92. Until this has run after setText, the stored positions belong
// to the previous pieces.
qreal AnswerDocument::layout(qreal width)
{
    if (width == m_width)
        return m_height;
    m_tops.clear();
    qreal y = 0;
    for (const auto &piece : m_pieces) {
        if (!m_tops.empty())
            y += m_style.blockGap;
        m_tops.push_back(y);
        y += piece->layout(width);
    }
    m_width = width;
    m_height = y;
    return y;
}

// The width the content really needs, at most the laid-out width: a widest piece of 250 in 400
// gives 250. It has meaning after layout, because m_width is -1 before.
qreal AnswerDocument::contentWidth() const
{
    qreal widest = 0;
    for (const auto &piece : m_pieces)
        widest = std::max(widest, piece->naturalWidth());
    return std::min(widest, m_width);
}

void AnswerDocument::paint(QPainter &painter, QPointF origin) const
{
    // In the painter's logical coordinates, like origin. It is empty when no clip is set, and then
    // nothing is skipped.
    const QRectF clip = painter.clipBoundingRect();
    // Bounded by both lists, as setText may have added pieces that have no position yet.
    for (std::size_t i = 0; i < m_pieces.size() && i < m_tops.size(); ++i) {
        const qreal top = origin.y() + m_tops[i];
        const qreal bottom = origin.y() + (i + 1 < m_tops.size() ? m_tops[i + 1] : m_height);
        if (!clip.isEmpty() && (bottom < clip.top() || top > clip.bottom()))
            continue;
        m_pieces[i]->paint(painter, QPointF(origin.x(), top));
    }
}

// The point is relative to the document's top left, the place paint gets as origin. The gap below
// a piece counts as part of it.
std::optional<AnswerHit> AnswerDocument::hitAt(QPointF point) const
{
    for (std::size_t i = 0; i < m_pieces.size() && i < m_tops.size(); ++i) {
        const qreal bottom = i + 1 < m_tops.size() ? m_tops[i + 1] : m_height;
        if (point.y() >= m_tops[i] && point.y() < bottom)
            return m_pieces[i]->hitAt(point - QPointF(0, m_tops[i]));
    }
    return std::nullopt;
}

} // namespace tavrin::ai_assistant
