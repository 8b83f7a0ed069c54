/*
 * Checks that message bodies with block formats are drawn completely and alike in two renderings,
 * the content widget with its read-only rich view and the layout that list rows paint. Each case
 * becomes a small delta JSON text whose line formats vary, is rendered into an image, and is
 * judged by its pixels and sizes. The first suite looks for visible words within every line and
 * for none beyond the body's edge. The second compares heights and the background of a code line.
 * For the painted form, the layout key and the theme must agree on the text scale.
 */
#include "shared/message_body/delta_body_document.h"
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/message_body/delta_content_layout.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/app_theme.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Two lines of a block-formatted body: the first line's format, then the
// format of the line under it.
struct BlockNeighbourCase {
    const char *name;
    QJsonObject first;
    QJsonObject second;
    // Short enough for the tested width; the cases with a long code line pass their own text
    // instead.
    QString firstText = QStringLiteral("let total = 1;");

    // googletest finds this by argument-dependent lookup and shows the case name in its messages
    // instead of a dump of the struct.
    friend void PrintTo(const BlockNeighbourCase &row, std::ostream *out) { *out << row.name; }
};

// In a delta, the format of a line belongs to the newline that ends it, so the attributes go on
// the "\n" inserts and the words carry none. An empty format is still written, as an empty
// attributes object.
QString blockNeighbourBody(const BlockNeighbourCase &row)
{
    const QJsonArray ops{
        QJsonObject{{u"insert"_s, row.firstText}},
        QJsonObject{{u"insert"_s, u"\n"_s}, {u"attributes"_s, row.first}},
        QJsonObject{{u"insert"_s, u"Second line words"_s}},
        QJsonObject{{u"insert"_s, u"\n"_s}, {u"attributes"_s, row.second}},
    };
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

// The rectangle of each laid-out line's text, in the document's coordinates.
QList<QRectF> blockNeighbourLineRects(QTextDocument &document)
{
    QList<QRectF> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        // Line rectangles are relative to their block, so the block's top left is added. The
        // natural text rectangle covers just the words, not the full line width, which shows where
        // a centred or right-aligned line really lies.
        for (int i = 0; i < layout->lineCount(); ++i)
            out.append(layout->lineAt(i).naturalTextRect().translated(box.topLeft()));
    }
    return out;
}

// Pixels in `rect` that are clearly not the background.
int blockNeighbourInk(const QImage &image, const QRect &rect, QColor background)
{
    int ink = 0;
    // A line may reach past the image, as a long code line does. Clipping keeps pixelColor()
    // within bounds, and a rectangle entirely outside yields 0.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The distance adds up three channels and runs from 0 to 765. On white, a pale tint of
            // (220, 225, 230) differs by 90 and is not ink, while a grey of (200, 200, 200)
            // differs by 165 and is.
            const int distance = std::abs(c.red() - background.red()) +
                                 std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            if (distance > 120)
                ++ink;
        }
    }
    return ink;
}

// The shared fixture is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BlockNeighbours
    : public test::UiKitTest
    , public ::testing::WithParamInterface<BlockNeighbourCase> {};

// Every line the body reserves room for shows its words inside the width the
// body reports, in the widget's read-only view and in the list's painted
// layout alike: whoever shows a body sizes it by that width and clips it.
TEST_P(BlockNeighbours, EveryLineIsPaintedInsideTheBody)
{
    DeltaContentInputs inputs;
    inputs.text = blockNeighbourBody(GetParam());
    const QColor paper(Qt::white);

    // The widget, through the read-only rich view: at a column's width and
    // at the width it asks for.
    DeltaContentContext context;
    auto *page = new QWidget;
    // Ink is measured against paper, so the page below the view is filled with the same white
    // instead of the theme's colour.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, paper);
    page->setPalette(palette);
    test::watch(window->push(page));
    auto *view = new DeltaContent(inputs, context, page);
    flush();
    QuillTextEdit *rich = view->richView();
    ASSERT_NE(rich, nullptr) << "a code line makes the body block-formatted";
    // Both widths are evaluated before the loop starts, so resizing the view to 360 cannot
    // influence the size hint used in the second round.
    for (const int width : {360, view->sizeHint().width()}) {
        view->setGeometry(0, 0, width, view->heightForWidth(width));
        flush();
        const QImage shot = view->grab().toImage();
        // Line rectangles start at the document's origin, which is the viewport's corner as long
        // as nothing is scrolled. This offset moves them into the coordinates of the grabbed
        // image.
        const QPoint viewportAt = rich->viewport()->mapTo(view, QPoint(0, 0));
        const QList<QRectF> lines = blockNeighbourLineRects(*rich->document());
        // Wrapping can produce more lines, but fewer than two would mean that one of the
        // paragraphs was not laid out.
        ASSERT_GE(lines.size(), 2);
        for (int i = 0; i < lines.size(); ++i) {
            const QRect rect = lines.at(i).toAlignedRect().translated(viewportAt);
            EXPECT_GT(blockNeighbourInk(shot, rect, paper), 20)
                << "line " << i << " of the view " << width << " wide is blank at " << rect.x()
                << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        }
    }

    // The painted layout of the list rows, on a canvas wider than the body.
    const int width = 360;
    const DeltaContentEnvironment environment;
    const DeltaLayoutKey key = DeltaLayoutKey::of(inputs, environment, width);
    AppTheme theme = AppTheme::lightTheme();
    // The key is built from the environment and the painting uses the theme, so both need the same
    // text scale for measured and painted text to agree.
    theme.textScaleFactor = environment.textScale;
    const DeltaLayoutPtr layout = DeltaContentLayout::build(key, theme);
    ASSERT_EQ(layout->form(), DeltaContentLayout::Form::Block);
    // Rounded up so that a fractional edge keeps its last pixel: 100.2 becomes 101.
    const QSize size(int(std::ceil(layout->size().width())),
                     int(std::ceil(layout->size().height())));
    EXPECT_LE(size.width(), width);
    // Twice the column width leaves room to the right of the body, so words painted too far over
    // show up there instead of being lost at the image's edge.
    QImage canvas(2 * width, size.height() + 4, QImage::Format_ARGB32);
    canvas.fill(paper);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&canvas);
        layout->paint(painter, QPointF(0, 0), {}, theme);
    }
    // Where the lines are, from the same document laid out by itself.
    DeltaBodyDocument twin = buildDeltaBodyDocument(key, theme);
    // The twin gives the same line positions only if it is laid out at the same width as the key.
    twin.document->setTextWidth(width);
    const QList<QRectF> lines = blockNeighbourLineRects(*twin.document);
    ASSERT_GE(lines.size(), 2);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line = lines.at(i);
        // The strip runs from 0 to the body's reported width, not along the line's own rectangle,
        // so a line placed beyond that width counts as blank.
        const QRect inside(0, int(line.top()), size.width(), int(std::ceil(line.height())));
        EXPECT_GT(blockNeighbourInk(canvas, inside, paper), 20)
            << "line " << i << " of the painted body " << size.width() << " wide is blank";
    }
    // Only a code line too long for the width may run past the body.
    const QRectF last = lines.last();
    // Covers everything from one pixel beyond the body to the canvas edge. For a body 300 wide
    // that is x 301 to 719 on a canvas of 720.
    const QRect outside(size.width() + 1, int(last.top()), canvas.width() - size.width() - 1,
                        int(std::ceil(last.height())));
    EXPECT_EQ(blockNeighbourInk(canvas, outside, paper), 0)
        << "the last line is painted where the body is clipped";
}

const QJsonObject kBlockNeighbourCode{{u"code-block"_s, true}};
// Wider than the view: a code line does not wrap.
const QString kBlockNeighbourLongCode = QStringLiteral(
    "const total = computeTheTotalOfEverything(alpha, beta, gamma, delta, epsilon, zeta);");

// A code line meets every other kind of neighbour, then some pairs are reversed or use the long
// code line, which can make the body wider than the column. The second line's words never change,
// so the right-to-left case varies the paragraph's direction but not its script.
INSTANTIATE_TEST_SUITE_P(
    Lines, BlockNeighbours,
    ::testing::Values(
        BlockNeighbourCase{"CodeThenCentre", kBlockNeighbourCode, {{u"align"_s, u"center"_s}}},
        BlockNeighbourCase{"CodeThenRight", kBlockNeighbourCode, {{u"align"_s, u"right"_s}}},
        BlockNeighbourCase{"CodeThenJustify", kBlockNeighbourCode, {{u"align"_s, u"justify"_s}}},
        BlockNeighbourCase{"CodeThenPlain", kBlockNeighbourCode, {}},
        BlockNeighbourCase{"CodeThenBullet", kBlockNeighbourCode, {{u"list"_s, u"bullet"_s}}},
        BlockNeighbourCase{"CodeThenOrdered", kBlockNeighbourCode, {{u"list"_s, u"ordered"_s}}},
        BlockNeighbourCase{"CodeThenHeader", kBlockNeighbourCode, {{u"header"_s, 2}}},
        BlockNeighbourCase{"CodeThenQuote", kBlockNeighbourCode, {{u"blockquote"_s, true}}},
        BlockNeighbourCase{"CodeThenCode", kBlockNeighbourCode, kBlockNeighbourCode},
        BlockNeighbourCase{"CodeThenRightToLeft",
                           kBlockNeighbourCode,
                           {{u"direction"_s, u"rtl"_s}, {u"align"_s, u"right"_s}}},
        BlockNeighbourCase{"CodeThenCentredHeader",
                           kBlockNeighbourCode,
                           {{u"header"_s, 1}, {u"align"_s, u"center"_s}}},
        BlockNeighbourCase{"CentreThenCode", {{u"align"_s, u"center"_s}}, kBlockNeighbourCode},
        BlockNeighbourCase{"LongCodeThenCentre",
                           kBlockNeighbourCode,
                           {{u"align"_s, u"center"_s}},
                           kBlockNeighbourLongCode},
        BlockNeighbourCase{"LongCodeThenRight",
                           kBlockNeighbourCode,
                           {{u"align"_s, u"right"_s}},
                           kBlockNeighbourLongCode},
        BlockNeighbourCase{"LongCodeThenJustify",
                           kBlockNeighbourCode,
                           {{u"align"_s, u"justify"_s}},
                           kBlockNeighbourLongCode},
        BlockNeighbourCase{"LongCodeThenPlain", kBlockNeighbourCode, {}, kBlockNeighbourLongCode},
        BlockNeighbourCase{"HeaderThenCentre", {{u"header"_s, 2}}, {{u"align"_s, u"center"_s}}},
        BlockNeighbourCase{
            "QuoteThenCentre", {{u"blockquote"_s, true}}, {{u"align"_s, u"center"_s}}}),
    test::CaseName{});

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// Holds the format of the first line only; the second line has an indent of 1 in all cases.
struct BlockLookCase {
    const char *name;
    QJsonObject line;

    friend void PrintTo(const BlockLookCase &row, std::ostream *out) { *out << row.name; }
};

class BlockLook
    : public test::UiKitTest
    , public ::testing::WithParamInterface<BlockLookCase> {};

// A list row paints a block body as the read-only view shows it: the same
// heading sizes and code font (so the same height), and the code line's
// background.
TEST_P(BlockLook, PaintedBodyMatchesTheReadOnlyView)
{
    const QJsonArray ops{
        QJsonObject{{u"insert"_s, u"Quarterly plan"_s}},
        QJsonObject{{u"insert"_s, u"\n"_s}, {u"attributes"_s, GetParam().line}},
        QJsonObject{{u"insert"_s, u"body text"_s}},
        QJsonObject{{u"insert"_s, u"\n"_s}, {u"attributes"_s, QJsonObject{{u"indent"_s, 1}}}},
    };
    DeltaContentInputs inputs;
    inputs.text = QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
    DeltaContentContext context;
    // Here the content is pushed as the page itself, since only its height is needed and no pixels
    // of it are read.
    auto *view = new DeltaContent(inputs, context);
    test::watch(window->push(view));
    flush();
    ASSERT_NE(view->richView(), nullptr);

    const int width = 360;
    const DeltaContentEnvironment environment;
    AppTheme theme = AppTheme::lightTheme();
    theme.textScaleFactor = environment.textScale;
    const DeltaLayoutPtr layout =
        DeltaContentLayout::build(DeltaLayoutKey::of(inputs, environment, width), theme);
    // The layout's height can be fractional while heightForWidth() returns whole pixels, hence the
    // tolerance of one.
    EXPECT_NEAR(layout->size().height(), view->heightForWidth(width), 1.0);

    // The heading cases end with the height check; only a code line has a background to look for.
    if (!GetParam().line.contains(u"code-block"_s))
        return;
    QImage canvas(width, int(std::ceil(layout->size().height())), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        layout->paint(painter, QPointF(0, 0), {}, theme);
    }
    // Right of the words, still on the code line (its background spans the width).
    const QColor behind = canvas.pixelColor(width - 2, 3);
    // rgb() reports both colours as opaque, so only red, green and blue are compared.
    EXPECT_EQ(behind.rgb(), theme.scheme.surfaceContainer.rgb());
}

INSTANTIATE_TEST_SUITE_P(Lines, BlockLook,
                         ::testing::Values(BlockLookCase{"Heading1", {{u"header"_s, 1}}},
                                           BlockLookCase{"Heading3", {{u"header"_s, 3}}},
                                           BlockLookCase{"Code", {{u"code-block"_s, true}}},
                                           BlockLookCase{
                                               "CentredHeading",
                                               {{u"header"_s, 2}, {u"align"_s, u"center"_s}}}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
