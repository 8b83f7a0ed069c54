/*
 * Turns template blocks into pieces that lay themselves out for a width and paint at a given
 * point. makeTemplatePiece() chooses the piece by the block's kind, and a panel calls it again for
 * its children. Nearly all text goes through TemplateTextBox, which wraps styled runs at a fixed
 * line pitch. layout() must run before paint(), and again after a change of width, because it
 * records the heights and offsets that the const paint() reads. Text fonts and colours are set
 * when a piece is built, so changing them takes new pieces.
 */
#include "features/meeting_minutes/presentation/templates/template_blocks.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Matched character by character, inner spaces included; the middle is the single ellipsis
// character, not three dots.
constexpr QStringView kTemplateChipText = u"[ \u2026 ]";

// A run of styled text with a fixed line pitch (the house style's 1.6),
// wrapped at word boundaries; line feeds break lines.
class TemplateTextBox {
public:
    // Needed by TemplateSubPanel, which assigns its title box in the constructor's body.
    TemplateTextBox() = default;
    TemplateTextBox(QFont font, qreal lineHeight, Qt::Alignment alignment = Qt::AlignLeft)
        : m_font(std::move(font))
        , m_lineFactor(lineHeight)
        , m_alignment(alignment)
    {
    }

    // Each call adds one format range that starts where the text ends so far: "Name" and then ":
    // Ann" give the ranges 0 to 4 and 4 to 9. Append everything before the first layout(), which
    // builds the QTextLayout once from the text and formats present then.
    void append(const QString &text, const QFont &font, const QColor &colour)
    {
        if (text.isEmpty())
            return;
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(colour);
        QString shown = text;
        // QTextLayout breaks lines at the Unicode line separator, not at a line feed. The swap is
        // one character for one, so lengths and offsets stay true.
        shown.replace(u'\n', QChar::LineSeparator);
        m_formats.append({int(m_text.size()), int(shown.size()), format});
        m_text += shown;
        m_width = -1;
    }

    void appendRuns(const TemplateText &runs, const TemplateDesign &design, qreal size)
    {
        // A run's accent matters for labels alone; the other styles have fixed colours. The size
        // is shared, so runs differ in weight, slant and colour but not in height.
        for (const TemplateRun &run : runs) {
            switch (run.style) {
            case TemplateRun::Style::Value:
                append(run.text, design.font(size), design.muted);
                break;
            case TemplateRun::Style::Label:
                append(run.text, design.font(size, QFont::Bold), design.columnAccent(run.accent));
                break;
            case TemplateRun::Style::Italic: {
                QFont italic = design.font(size);
                italic.setItalic(true);
                append(run.text, italic, design.muted);
                break;
            }
            case TemplateRun::Style::Link: append(run.text, design.font(size), design.link); break;
            }
        }
    }

    // The offsets count characters of the whole text, so the chip can be marked before its text is
    // appended. A length of 0, the default, means no chip.
    void markChip(int from, int length, const QColor &fill)
    {
        m_chipFrom = from;
        m_chipLength = length;
        m_chipFill = fill;
    }

    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_text.size(); }
    // Expects a font sized in pixels, as QFont::pixelSize() returns -1 for one sized in points. A
    // 15-pixel font at 1.6 gives a pitch of 24.
    [[nodiscard]] qreal linePitch() const { return m_font.pixelSize() * m_lineFactor; }

    // Returns the height for this width. Empty text takes no height and builds no QTextLayout, and
    // asking again for the same width returns the stored height.
    qreal layout(qreal width)
    {
        if (m_text.isEmpty())
            return 0;
        if (width == m_width && m_layout)
            return m_height;
        m_width = width;
        if (!m_layout) {
            m_layout = std::make_unique<QTextLayout>(m_text, m_font);
            // Keeps the shaped glyphs after a paint: without it every paint
            // of the block shapes its text again.
            m_layout->setCacheEnabled(true);
            QTextOption option(m_alignment);
            // Breaks between words where possible, and inside a word that is longer than the line,
            // so long addresses do not run out of a cell.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            m_layout->setTextOption(option);
            m_layout->setFormats(m_formats);
        }
        // beginLayout() drops the earlier lines but keeps text and formats, so a new width only
        // repeats the line breaking.
        m_layout->beginLayout();
        qreal y = 0;
        const qreal pitch = linePitch();
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            // Callers subtract paddings and badges from their width, which can leave zero or less
            // in a very narrow window; the line still needs a positive width.
            line.setLineWidth(std::max<qreal>(1, width));
            const qreal height = std::max(pitch, line.height());
            line.setPosition(QPointF(0, y + (height - line.height()) / 2));
            y += height;
        }
        m_layout->endLayout();
        m_height = y;
        return m_height;
    }

    // The natural width of the widest line, unwrapped.
    [[nodiscard]] qreal naturalWidth()
    {
        // Wide enough that in practice only line separators end a line. This replaces the lines of
        // any earlier layout.
        layout(1e6);
        qreal widest = 0;
        for (int i = 0; i < m_layout->lineCount(); ++i)
            widest = std::max(widest, m_layout->lineAt(i).naturalTextWidth());
        // Forgets the measuring width, so the next layout() breaks the lines for the real one.
        m_width = -1;
        return widest;
    }

    void paint(QPainter &painter, QPointF origin) const
    {
        // Empty boxes reach this point without a QTextLayout, because layout() returns before
        // making one.
        if (!m_layout)
            return;
        if (m_chipLength > 0) {
            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_chipFill);
            for (int i = 0; i < m_layout->lineCount(); ++i) {
                const QTextLine line = m_layout->lineAt(i);
                // Cuts the chip to the part on this line. For a chip over characters 10 to 15 and
                // lines covering 0 to 12 and 12 to 20, the first line gets 10 to 12 and the second
                // 12 to 15; other lines are skipped.
                const int from = std::max(m_chipFrom, line.textStart());
                const int to =
                    std::min(m_chipFrom + m_chipLength, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal left = line.cursorToX(from);
                const qreal right = line.cursorToX(to);
                // Reaches 4 pixels past the text on either side. The text's own position is not
                // shifted, so the chip's fill may extend under its neighbours.
                const QRectF chip(origin.x() + line.x() + left - 4, origin.y() + line.y(),
                                  right - left + 8, line.height());
                painter.drawRoundedRect(chip, 4, 4);
            }
            painter.restore();
        }
        // Drawn after the chip's fill, which would otherwise cover the text.
        m_layout->draw(&painter, origin);
    }

private:
    QFont m_font;
    qreal m_lineFactor = 1.6;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    std::unique_ptr<QTextLayout> m_layout;
    // A negative value marks the stored height as out of date; append() and naturalWidth() set it
    // back to this.
    qreal m_width = -1;
    qreal m_height = 0;
    int m_chipFrom = 0;
    int m_chipLength = 0;
    QColor m_chipFill;
};

TemplateTextBox runsBox(const TemplateText &runs, const TemplateDesign &design, qreal size,
                        qreal lineHeight)
{
    TemplateTextBox box(design.font(size), lineHeight);
    box.appendRuns(runs, design, size);
    return box;
}

TemplateTextBox plainBox(const QString &text, const QFont &font, const QColor &colour,
                         qreal lineHeight, Qt::Alignment alignment = Qt::AlignLeft)
{
    TemplateTextBox box(font, lineHeight, alignment);
    box.append(text, font, colour);
    return box;
}

// An invalid QColor leaves out that part. Row cards and tables use this to draw the border alone,
// over rows they have already painted.
void fillFrame(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
               const QColor &border)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.isValid())
        painter.fillPath(path, fill);
    if (border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    painter.restore();
}

void drawBadge(QPainter &painter, const QRectF &rect, const QColor &fill, const QString &text,
               const QFont &font, const QColor &onFill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // There is no half-pixel inset as in fillFrame(), because the badge is filled and has no
    // stroke to keep inside.
    path.addRoundedRect(rect, 4, 4);
    painter.fillPath(path, fill);
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(onFill);
        painter.drawText(rect, Qt::AlignCenter, text);
    }
    painter.restore();
}

// Eyebrows, titles, paragraphs, plain blocks and footnotes: one text.
class TemplateTextPiece final : public TemplatePiece {
public:
    explicit TemplateTextPiece(TemplateTextBox box)
        : m_box(std::move(box))
    {
    }
    qreal layout(qreal width) override { return m_box.layout(width); }
    void paint(QPainter &painter, QPointF origin) const override { m_box.paint(painter, origin); }

private:
    TemplateTextBox m_box;
};

class TemplateSectionHeading final : public TemplatePiece {
public:
    TemplateSectionHeading(const TemplateBlock &block, const TemplateDesign &design,
                           const TemplateMetrics &m)
        : m_number(block.number)
        , m_design(design)
        , m_metrics(m)
        , m_text(design.font(m.headingTitle, QFont::Bold), 1.3)
    {
        m_text.append(block.text, design.font(m.headingTitle, QFont::Bold), design.onSurface);
        // The note joins the title's own text box, so it follows on the same line and wraps
        // together with it; the space between is a run of its own.
        if (block.note) {
            m_text.append(u" "_s, design.font(m.headingNote), design.muted);
            m_text.append(*block.note, design.font(m.headingNote), design.muted);
        }
    }

    qreal layout(qreal width) override
    {
        const qreal badge = m_design.theme.scaled(m_metrics.sectionBadge);
        // The badge and its gap come off the width first: 600 with a badge of 24 and a gap of 8
        // leaves 568 for the text.
        const qreal text = m_text.layout(width - badge - m_metrics.badgeGap);
        // Centres the badge on the first line, not on the whole text: a pitch of 26 and a badge of
        // 20 give 3. A badge taller than the pitch starts at 0, and the returned height then makes
        // room for it.
        m_badgeTop = std::max<qreal>(0, (m_text.linePitch() - badge) / 2);
        return std::max(text, m_badgeTop + badge);
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        const qreal badge = m_design.theme.scaled(m_metrics.sectionBadge);
        drawBadge(painter, QRectF(origin.x(), origin.y() + m_badgeTop, badge, badge),
                  m_design.badge, m_number, m_design.font(m_metrics.sectionBadgeText, QFont::Bold),
                  m_design.onBadge);
        // Uses the same badge size and gap as layout(), so the text starts exactly where its width
        // was reserved. The two must change together.
        m_text.paint(painter, origin + QPointF(badge + m_metrics.badgeGap, 0));
    }

private:
    QString m_number;
    TemplateDesign m_design;
    TemplateMetrics m_metrics;
    TemplateTextBox m_text;
    qreal m_badgeTop = 0;
};

class TemplateSubPanel final : public TemplatePiece {
public:
    TemplateSubPanel(const TemplateBlock &block, const TemplateDesign &design,
                     const TemplateMetrics &m)
        : m_design(design)
        , m_metrics(m)
    {
        const TemplatePanelTitle title = templatePanelTitle(block.text);
        m_letter = title.letter;
        m_title = plainBox(title.title, design.font(m.panelTitle, QFont::Bold), design.accent, 1.4);
        // Goes back through the factory, so a panel can hold a child of any kind, another panel
        // included.
        for (const TemplateBlock &child : block.children)
            m_children.push_back(makeTemplatePiece(child, design, m));
    }

    qreal layout(qreal width) override
    {
        const qreal inner = width - 2 * m_metrics.padding;
        // Without a letter both the badge and its gap drop to 0, and the title starts at the
        // panel's padding.
        const qreal badge = m_letter.isEmpty() ? 0 : m_design.theme.scaled(m_metrics.letterBadge);
        const qreal titleLeft = badge > 0 ? badge + m_metrics.badgeGap : 0;
        const qreal titleHeight = m_title.layout(inner - titleLeft);
        m_badgeTop = std::max<qreal>(0, (m_title.linePitch() - badge) / 2);
        qreal y = m_metrics.padding + std::max(titleHeight, m_badgeTop + badge);
        m_tops.clear();
        for (const auto &child : m_children) {
            y += m_metrics.innerGap;
            // Measured from the panel's outer top, padding included. With a padding of 16, a title
            // 24 high and a gap of 10, the first child starts at 50; if it is 40 high, the panel
            // ends at 106.
            m_tops.push_back(y);
            y += child->layout(inner);
        }
        m_height = y + m_metrics.padding;
        m_width = width;
        return m_height;
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        fillFrame(painter, QRectF(origin, QSizeF(m_width, m_height)), m_metrics.radius,
                  m_design.tintFill, m_design.hairline);
        const QPointF inner = origin + QPointF(m_metrics.padding, m_metrics.padding);
        qreal titleLeft = 0;
        if (!m_letter.isEmpty()) {
            const qreal badge = m_design.theme.scaled(m_metrics.letterBadge);
            drawBadge(painter, QRectF(inner.x(), inner.y() + m_badgeTop, badge, badge),
                      m_design.accent, m_letter,
                      m_design.font(m_metrics.letterBadgeText, QFont::Bold), m_design.onAccent);
            titleLeft = badge + m_metrics.badgeGap;
        }
        m_title.paint(painter, inner + QPointF(titleLeft, 0));
        // The tops already contain the upper padding, so they are added to origin.y() and not to
        // inner.y(), which would count it twice.
        for (std::size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->paint(painter, QPointF(inner.x(), origin.y() + m_tops[i]));
    }

private:
    TemplateDesign m_design;
    TemplateMetrics m_metrics;
    QString m_letter;
    TemplateTextBox m_title;
    std::vector<std::unique_ptr<TemplatePiece>> m_children;
    std::vector<qreal> m_tops;
    qreal m_badgeTop = 0;
    qreal m_width = 0;
    qreal m_height = 0;
};

class TemplateSectionRule final : public TemplatePiece {
public:
    TemplateSectionRule(const TemplateDesign &design, const TemplateMetrics &m)
        : m_accent(design.accent)
        , m_height(m.ruleHeight)
    {
    }
    qreal layout(qreal width) override
    {
        m_width = width;
        return m_height;
    }
    void paint(QPainter &painter, QPointF origin) const override
    {
        // Gradient points are in the painter's coordinates, so they start at the origin; fixed
        // points would shift the fade with the piece's place on the page. It falls from the full
        // accent to 8 percent opacity at the right edge.
        QLinearGradient gradient(origin, origin + QPointF(m_width, 0));
        QColor faded = m_accent;
        faded.setAlphaF(0.08f);
        gradient.setColorAt(0, m_accent);
        gradient.setColorAt(1, faded);
        painter.fillRect(QRectF(origin, QSizeF(m_width, m_height)), gradient);
    }

private:
    QColor m_accent;
    qreal m_height;
    qreal m_width = 0;
};

class TemplateCallout final : public TemplatePiece {
public:
    TemplateCallout(const TemplateBlock &block, const TemplateDesign &design,
                    const TemplateMetrics &m)
        : m_design(design)
        , m_metrics(m)
        , m_text(runsBox(block.lines.value(0), design, m.body, m.lineHeight))
    {
    }
    qreal layout(qreal width) override
    {
        m_width = width;
        // The coloured edge adds to the left padding only. At a width of 400, with an edge of 4
        // and a padding of 16, the text starts at 20 and is 364 wide.
        const qreal left = m_metrics.calloutEdge + m_metrics.padding;
        m_height = m_text.layout(width - left - m_metrics.padding) + 2 * m_metrics.padding;
        return m_height;
    }
    void paint(QPainter &painter, QPointF origin) const override
    {
        const QRectF frame(origin, QSizeF(m_width, m_height));
        fillFrame(painter, frame, m_metrics.radius, m_design.tintFill, m_design.accent);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(frame, m_metrics.radius, m_metrics.radius);
        // The edge is a plain rectangle; the clip rounds its two left corners to match the frame.
        painter.setClipPath(clip);
        painter.fillRect(QRectF(origin, QSizeF(m_metrics.calloutEdge, m_height)), m_design.accent);
        painter.restore();
        m_text.paint(painter, origin + QPointF(m_metrics.calloutEdge + m_metrics.padding,
                                               m_metrics.padding));
    }

private:
    TemplateDesign m_design;
    TemplateMetrics m_metrics;
    TemplateTextBox m_text;
    qreal m_width = 0;
    qreal m_height = 0;
};

// Field cards and group cards: rows of stacked lines in one frame, split by
// hairlines; group cards stripe every second row.
class TemplateRowCard final : public TemplatePiece {
public:
    TemplateRowCard(const QList<QList<TemplateText>> &rows, bool striped,
                    const TemplateDesign &design, const TemplateMetrics &m)
        : m_design(design)
        , m_metrics(m)
        , m_striped(striped)
    {
        // Every line gets its own text box, so the lines of one row wrap separately and can be
        // spaced by groupLineGap.
        for (const QList<TemplateText> &row : rows) {
            std::vector<TemplateTextBox> lines;
            for (const TemplateText &line : row)
                lines.push_back(runsBox(line, design, m.body, m.lineHeight));
            m_rows.push_back(std::move(lines));
        }
    }

    qreal layout(qreal width) override
    {
        m_width = width;
        m_rowTops.clear();
        m_lineTops.clear();
        qreal y = 0;
        const qreal inner = width - 2 * m_metrics.padding;
        for (auto &row : m_rows) {
            m_rowTops.push_back(y);
            y += m_metrics.padding;
            std::vector<qreal> tops;
            for (std::size_t i = 0; i < row.size(); ++i) {
                // The gap goes between lines only; the row's ends have the padding instead.
                if (i > 0)
                    y += m_metrics.groupLineGap;
                tops.push_back(y);
                y += row[i].layout(inner);
            }
            m_lineTops.push_back(std::move(tops));
            y += m_metrics.padding;
        }
        // One more entry than there are rows: the last is the bottom edge, so a row's height is
        // the next top minus its own. Two rows of 24 with a padding of 12 give 0, 48 and 96.
        m_rowTops.push_back(y);
        m_height = y;
        return y;
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        const QRectF frame(origin, QSizeF(m_width, m_height));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(frame, m_metrics.radius, m_metrics.radius);
        painter.setClipPath(clip);
        painter.fillRect(frame, m_design.surface);
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            const qreal top = origin.y() + m_rowTops[r];
            // Counted from 0, so the second, fourth and later even rows are striped.
            if (m_striped && r % 2 == 1)
                painter.fillRect(QRectF(origin.x(), top, m_width, m_rowTops[r + 1] - m_rowTops[r]),
                                 m_design.stripe);
            // Drawn after the stripe, which starts at the same top and would hide it. The first
            // row has none, as the frame closes the card there.
            if (r > 0)
                painter.fillRect(QRectF(origin.x(), top, m_width, 1), m_design.hairline);
            for (std::size_t i = 0; i < m_rows[r].size(); ++i)
                m_rows[r][i].paint(painter, QPointF(origin.x() + m_metrics.padding,
                                                    origin.y() + m_lineTops[r][i]));
        }
        painter.restore();
        // Comes after the rows and outside the clip, so that neither their fills nor the clip's
        // edge cuts into the border.
        fillFrame(painter, frame, m_metrics.radius, QColor(), m_design.hairline);
    }

private:
    TemplateDesign m_design;
    TemplateMetrics m_metrics;
    bool m_striped;
    std::vector<std::vector<TemplateTextBox>> m_rows;
    std::vector<qreal> m_rowTops;
    std::vector<std::vector<qreal>> m_lineTops;
    qreal m_width = 0;
    qreal m_height = 0;
};

// Stacked boxes with no frame: the sign-off and the bullet list.
class TemplateStack final : public TemplatePiece {
public:
    TemplateStack(std::vector<TemplateTextBox> boxes, const TemplateDesign &design,
                  const TemplateMetrics &m, bool bullets)
        : m_boxes(std::move(boxes))
        , m_design(design)
        , m_metrics(m)
        , m_bullets(bullets)
    {
    }

    qreal layout(qreal width) override
    {
        const qreal indent = m_bullets ? m_metrics.bulletIndent : 0;
        m_tops.clear();
        qreal y = 0;
        for (auto &box : m_boxes) {
            m_tops.push_back(y);
            // Bullets add a gap after every item, and the return below takes the last one off
            // again: items of 24 and 30 with a gap of 6 add up to 66 and return 60. The sign-off's
            // lines follow each other directly.
            y += box.layout(width - indent) + (m_bullets ? m_metrics.groupLineGap : 0);
        }
        return m_bullets && y > 0 ? y - m_metrics.groupLineGap : y;
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        const qreal indent = m_bullets ? m_metrics.bulletIndent : 0;
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            const QPointF top = origin + QPointF(0, m_tops[i]);
            if (m_bullets) {
                // A share of the scaled body size, taken from the item's top, so the dot stays
                // beside the first line however far the item wraps.
                const qreal drop = m_design.theme.scaled(m_metrics.body) * m_metrics.bulletDrop;
                const qreal dot = m_metrics.bulletDot;
                painter.fillRect(QRectF(top.x(), top.y() + drop + dot / 2, dot, dot),
                                 m_design.accent);
            }
            m_boxes[i].paint(painter, top + QPointF(indent, 0));
        }
    }

private:
    std::vector<TemplateTextBox> m_boxes;
    TemplateDesign m_design;
    TemplateMetrics m_metrics;
    bool m_bullets;
    std::vector<qreal> m_tops;
};

class TemplateMarkdownTable final : public TemplatePiece {
public:
    TemplateMarkdownTable(const TemplateTableData &table, const TemplateDesign &design,
                          const TemplateMetrics &m)
        : m_table(table)
        , m_design(design)
        , m_metrics(m)
    {
        // A table that is not drawn gets no boxes; layout() then reports a height of 0 and paint()
        // returns, so both have to keep this same test.
        if (!table.isDrawn())
            return;
        for (const QString &text : table.header) {
            const TemplateAccent accent = templateColumnAccent(text);
            m_header.push_back(plainBox(text, design.font(m.table, QFont::Bold),
                                        design.columnAccent(accent), m.tableLineHeight));
            m_headerAccent.push_back(accent);
        }
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            std::vector<TemplateTextBox> row;
            // Runs over the header's columns and not the row's own cells, so each row has one box
            // for each column.
            for (qsizetype c = 0; c < table.header.size(); ++c) {
                const QString text = table.cell(r, c);
                // Placeholders get the normal weight and the muted colour, to set them apart from
                // real values.
                const bool placeholder = isTemplatePlaceholder(text);
                row.push_back(plainBox(
                    text, design.font(m.table, placeholder ? QFont::Normal : QFont::DemiBold),
                    placeholder ? design.muted : design.onSurface, m.tableLineHeight));
            }
            m_rows.push_back(std::move(row));
        }
    }

    qreal layout(qreal width) override
    {
        m_width = width;
        if (!m_table.isDrawn())
            return 0;
        const qreal pad = m_metrics.cellPadding;
        // A cell's natural width does not depend on the table's: measured
        // once, not again at every width a resize passes through.
        m_columns = templateTableColumns(m_table, width, [&](const QString &text, bool header) {
            // The header flag is part of the key, because the same text is wider or narrower in
            // the header's weight than in a body cell's.
            const auto known = m_natural.constFind({text, header});
            if (known != m_natural.cend())
                return *known + 2 * pad;
            const QFont font =
                m_design.font(m_metrics.table, header ? QFont::Bold : QFont::DemiBold);
            // A throwaway box, since naturalWidth() would spoil the lines of a box that is shown.
            // Colour and line height have no effect on the width.
            TemplateTextBox box = plainBox(text, font, QColor(), 1);
            return *m_natural.insert({text, header}, box.naturalWidth()) + 2 * pad;
        });
        m_rowTops.clear();
        qreal y = 0;
        m_rowTops.push_back(y);
        y += rowHeight(m_header) + 2 * pad;
        for (auto &row : m_rows) {
            m_rowTops.push_back(y);
            y += rowHeight(row) + 2 * pad;
        }
        // With the header there are two more entries than body rows: the header's top, one for
        // each row, and the bottom edge. paint() reads entry r + 1 for its last row and relies on
        // it.
        m_rowTops.push_back(y);
        m_height = y;
        return y;
    }

    void paint(QPainter &painter, QPointF origin) const override
    {
        if (!m_table.isDrawn())
            return;
        const qreal pad = m_metrics.cellPadding;
        const QRectF frame(origin, QSizeF(m_width, m_height));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(frame, m_metrics.radius, m_metrics.radius);
        painter.setClipPath(clip);
        painter.fillRect(frame, m_design.surface);
        for (std::size_t r = 0; r <= m_rows.size(); ++r) {
            const qreal top = origin.y() + m_rowTops[r];
            const qreal bottom = origin.y() + m_rowTops[r + 1];
            // Row 0 is the header and row 1 the first body row, so the stripes fall on the second,
            // fourth and later even body rows.
            if (r >= 2 && r % 2 == 0)
                painter.fillRect(QRectF(origin.x(), top, m_width, bottom - top), m_design.stripe);
            if (r > 0)
                painter.fillRect(QRectF(origin.x(), top, m_width, 1), m_design.hairline);
            const auto &cells = r == 0 ? m_header : m_rows[r - 1];
            qreal x = origin.x();
            for (std::size_t c = 0; c < cells.size() && c < std::size_t(m_columns.size()); ++c) {
                cells[c].paint(painter, QPointF(x + pad, top + pad));
                // The coloured line lies inside the header cell, along its bottom edge. The next
                // row's hairline starts just below it, so neither hides the other.
                if (r == 0 && m_headerAccent[c] != TemplateAccent::Default) {
                    painter.fillRect(QRectF(x, bottom - m_metrics.accentBorder, m_columns[c],
                                            m_metrics.accentBorder),
                                     m_design.columnAccent(m_headerAccent[c]));
                }
                x += m_columns[c];
            }
        }
        painter.restore();
        fillFrame(painter, frame, m_metrics.radius, QColor(), m_design.hairline);
    }

private:
    qreal rowHeight(std::vector<TemplateTextBox> &cells)
    {
        // Starts from the height of one line, so a row whose cells are all empty, each with a
        // height of 0, still keeps its place.
        qreal height = m_design.theme.scaled(m_metrics.table) * m_metrics.tableLineHeight;
        for (std::size_t c = 0; c < cells.size() && c < std::size_t(m_columns.size()); ++c)
            height = std::max(height, cells[c].layout(std::max<qreal>(
                                          1, m_columns[c] - 2 * m_metrics.cellPadding)));
        return height;
    }

    TemplateTableData m_table;
    TemplateDesign m_design;
    TemplateMetrics m_metrics;
    std::vector<TemplateTextBox> m_header;
    std::vector<TemplateAccent> m_headerAccent;
    std::vector<std::vector<TemplateTextBox>> m_rows;
    // Natural widths by text and header flag. Nothing has to be cleared, as the texts and the
    // design do not change after construction.
    QHash<QPair<QString, bool>, qreal> m_natural;
    QList<qreal> m_columns;
    std::vector<qreal> m_rowTops;
    qreal m_width = 0;
    qreal m_height = 0;
};

std::unique_ptr<TemplatePiece> footnotePiece(const QString &text, const TemplateDesign &design,
                                             const TemplateMetrics &m)
{
    const QFont font = design.font(m.footnote);
    TemplateTextBox box(font, m.lineHeight, Qt::AlignHCenter);
    const TemplateFootnoteParts parts = templateFootnoteParts(text);
    box.append(parts.before, font, design.muted);
    if (!parts.chip.isEmpty()) {
        // Must stay before the append: the box's size at this moment is the chip's first
        // character. After "Page " the chip would start at 5.
        box.markChip(int(box.size()), int(parts.chip.size()), design.tintFill);
        box.append(parts.chip, font, design.muted);
        box.append(parts.after, font, design.muted);
    }
    return std::make_unique<TemplateTextPiece>(std::move(box));
}

} // namespace

TemplatePiece::~TemplatePiece() = default;

// Never returns null: a kind with no piece of its own ends in the plain text at the bottom. The
// caller owns the result and has to call layout() before paint().
std::unique_ptr<TemplatePiece> makeTemplatePiece(const TemplateBlock &block,
                                                 const TemplateDesign &design,
                                                 const TemplateMetrics &m)
{
    using Kind = TemplateBlock::Kind;
    switch (block.kind) {
    case Kind::Eyebrow: {
        QFont font = design.font(m.eyebrow, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, m.eyebrowSpacing);
        return std::make_unique<TemplateTextPiece>(plainBox(block.text, font, design.muted, 1.4));
    }
    case Kind::Title:
        return std::make_unique<TemplateTextPiece>(
            plainBox(block.text, design.font(m.title, QFont::Bold), design.accent, 1.3));
    case Kind::SectionHeading: return std::make_unique<TemplateSectionHeading>(block, design, m);
    case Kind::SubPanel: return std::make_unique<TemplateSubPanel>(block, design, m);
    case Kind::SectionRule: return std::make_unique<TemplateSectionRule>(design, m);
    case Kind::Callout: return std::make_unique<TemplateCallout>(block, design, m);
    case Kind::FieldCard: {
        QList<QList<TemplateText>> rows;
        // Each line becomes a row of its own, so hairlines fall between single fields. A group
        // card passes its rows as they are and may stack several lines in one.
        for (const TemplateText &line : block.lines)
            rows.append(QList<TemplateText>{line});
        return std::make_unique<TemplateRowCard>(rows, false, design, m);
    }
    case Kind::GroupCard: return std::make_unique<TemplateRowCard>(block.rows, true, design, m);
    case Kind::SignOff: {
        std::vector<TemplateTextBox> boxes;
        // The marker is the same in every interface language.
        boxes.push_back(plainBox(u"Key Note By:"_s, design.font(m.signOff, QFont::Bold),
                                 design.accent, m.lineHeight));
        for (const QString &line : block.plainLines)
            boxes.push_back(plainBox(line, design.font(m.signOff), design.muted, m.lineHeight));
        return std::make_unique<TemplateStack>(std::move(boxes), design, m, false);
    }
    case Kind::Table: return std::make_unique<TemplateMarkdownTable>(block.table, design, m);
    case Kind::Footnote: return footnotePiece(block.text, design, m);
    case Kind::BulletList: {
        std::vector<TemplateTextBox> boxes;
        for (const TemplateText &item : block.lines)
            boxes.push_back(runsBox(item, design, m.body, m.lineHeight));
        return std::make_unique<TemplateStack>(std::move(boxes), design, m, true);
    }
    case Kind::Paragraph:
        // value(0) yields an empty text when the block has no lines; the piece then has a height
        // of 0 and paints nothing, where at(0) would be out of range.
        return std::make_unique<TemplateTextPiece>(
            runsBox(block.lines.value(0), design, m.body, m.lineHeight));
    // Leaves the switch for the plain text below, which also catches a value outside the
    // enumeration.
    case Kind::PlainText: break;
    }
    return std::make_unique<TemplateTextPiece>(
        plainBox(block.text, design.font(m.body), design.muted, m.lineHeight));
}

// Splits "B. Decisions" into "B" and "Decisions"; the space after the dot may be missing. "b.
// Notes" does not match and comes back whole, with an empty letter, which TemplateSubPanel takes
// as no badge.
TemplatePanelTitle templatePanelTitle(QStringView text)
{
    // [A-Z] is ASCII in both dialects; a small letter or a digit gives no badge.
    static const QRegularExpression lettered(uR"(^([A-Z])\.\s*(.*)$)"_s);
    const QString trimmed = text.trimmed().toString();
    if (const QRegularExpressionMatch match = lettered.match(trimmed); match.hasMatch())
        return {match.captured(1), match.captured(2)};
    return {QString(), trimmed};
}

// Cuts the text at the first chip and leaves any later one in the last part. The spaces around the
// chip stay with their neighbours, so the three parts joined give the text again.
TemplateFootnoteParts templateFootnoteParts(const QString &text)
{
    const qsizetype at = text.indexOf(kTemplateChipText);
    // Without a chip the whole text is the first part, and the empty chip tells footnotePiece() to
    // mark nothing.
    if (at < 0)
        return {text, QString(), QString()};
    return {text.first(at), kTemplateChipText.toString(),
            text.sliced(at + kTemplateChipText.size())};
}

bool isTemplatePlaceholder(QStringView cell)
{
    // Looks at the two ends alone and trims nothing: "[date]" counts, while "[date] noon" and an
    // empty cell do not.
    return cell.startsWith(u'[') && cell.endsWith(u']');
}

// The widths add up to the table's width. Columns are equal unless the first header is "No.": then
// that column takes its widest cell and the others share the rest. At 600 with four columns and a
// first one of 48, the others get (600 - 48) / 3 = 184 each.
QList<qreal> templateTableColumns(const TemplateTableData &table, qreal width,
                                  const std::function<qreal(const QString &, bool header)> &measure)
{
    const qsizetype count = table.header.size();
    QList<qreal> columns;
    // Returns before front() is called on an empty header, which is not allowed.
    if (count == 0)
        return columns;
    // The header must be exactly "No.". A lone column takes the full width here, which also keeps
    // the division by count - 1 below from being one by zero.
    if (table.header.front() != u"No." || count == 1) {
        columns.fill(width / qreal(count), count);
        return columns;
    }
    qreal first = measure(table.header.front(), true);
    // Body cells count as well as the header, so a long number such as "100" widens the column
    // instead of wrapping, up to the limit below.
    for (qsizetype r = 0; r < table.rows.size(); ++r)
        first = std::max(first, measure(table.cell(r, 0), false));
    // A number column never takes more than half the table.
    first = std::min(first, width / 2);
    columns.append(first);
    for (qsizetype c = 1; c < count; ++c)
        columns.append((width - first) / qreal(count - 1));
    return columns;
}

} // namespace tavrin
