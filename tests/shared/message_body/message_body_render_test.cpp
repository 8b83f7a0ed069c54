/*
 * Lays out a gallery of message bodies in one column, grabs it as an image, checks that each body
 * left visible ink and saves the picture. galleryBodies supplies labelled inputs; the test puts
 * each into a DeltaContent under a caption, remembers label and widget, and measures the ink
 * within each widget's rectangle once the column has its final size. It runs once per render case.
 */
#include "shared/message_body/collapsible_message_body.h"
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/theme/app_theme.h"
#include "shared/ui_kit_render_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

QJsonObject renderOp(const QString &insert, QJsonObject attributes = {})
{
    QJsonObject out{{u"insert"_s, insert}};
    if (!attributes.isEmpty())
        out.insert(u"attributes"_s, attributes);
    return out;
}

QString renderDelta(QJsonArray ops)
{
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

// label is both the caption in the picture and the name in failure messages. A collapsible body is
// placed inside a CollapsibleMessageBody instead of directly in the column.
struct GalleryBody {
    const char *label;
    DeltaContentInputs inputs;
    bool collapsible = false;
};

QList<GalleryBody> galleryBodies()
{
    const auto plain = [](QString text) {
        DeltaContentInputs in;
        in.text = std::move(text);
        return in;
    };
    // The text has to be wider than the 420 column, or the one-line limit would have nothing to
    // cut.
    DeltaContentInputs preview =
        plain(u"Hi @[Ann Lee](u2), the notes are at https://a.example/notes and "
              u"the call is at 3 — long enough to need an ellipsis here"_s);
    preview.maxLines = 1;
    preview.prefix = u"Ko Ko : "_s;
    // Copied after the limit is set, so the quote keeps the same text and single line and differs
    // only in showing chips and having no prefix.
    DeltaContentInputs quote = preview;
    quote.chipsInPreview = true;
    quote.prefix.reset();
    DeltaContentInputs inset = plain(u"With inset: @[Ann Lee](u2) and @[Me](me-00000001)"_s);
    inset.chipInset = 2;
    QString longText;
    // Stops at the first size of 5000 UTF-16 units or more, so the text may run a little over.
    while (longText.size() < 5000)
        longText += u"A long report line with words, ကြည့်ပါ, and 😀 emoji. "_s;

    // A block format sits on the line break op, not on the text before it: "Heading" is a heading
    // because the break after it has header 2. The bad input is valid JSON but holds no ops, so it
    // has to show as the text it is.
    return {
        {"Inline attributes",
         plain(renderDelta({renderOp(u"bold "_s, {{u"bold"_s, true}}),
                            renderOp(u"italic "_s, {{u"italic"_s, true}}),
                            renderOp(u"underline "_s, {{u"underline"_s, true}}),
                            renderOp(u"strike "_s, {{u"strike"_s, true}}),
                            renderOp(u"both "_s, {{u"underline"_s, true}, {u"strike"_s, true}}),
                            renderOp(u"code"_s, {{u"code"_s, true}}), renderOp(u" "_s),
                            renderOp(u"red "_s, {{u"color"_s, u"#d32f2f"_s}}),
                            renderOp(u"on yellow "_s,
                                     {{u"background"_s, u"#ffeb3b"_s}, {u"color"_s, u"#ffffff"_s}}),
                            renderOp(u"on navy"_s, {{u"background"_s, u"#1a237e"_s}}),
                            renderOp(u"\n"_s)}))},
        {"Block formats",
         plain(
             renderDelta({renderOp(u"Heading"_s), renderOp(u"\n"_s, {{u"header"_s, 2}}),
                          renderOp(u"first item"_s), renderOp(u"\n"_s, {{u"list"_s, u"bullet"_s}}),
                          renderOp(u"second item with @[Me](me-00000001)"_s),
                          renderOp(u"\n"_s, {{u"list"_s, u"ordered"_s}}), renderOp(u"a quote"_s),
                          renderOp(u"\n"_s, {{u"blockquote"_s, true}}), renderOp(u"let x = 1;"_s),
                          renderOp(u"\n"_s, {{u"code-block"_s, true}}), renderOp(u"centred"_s),
                          renderOp(u"\n"_s, {{u"align"_s, u"center"_s}})}))},
        {"Mentions",
         plain(u"Me: @[Me](me-00000001), others: @[Ann Lee](u2), keyword #[budget](k1)"_s)},
        {"Addresses",
         plain(u"Web https://a.example/path), mail ann@b.example. phone +95 9 123-4567"_s)},
        {"Link text over another target",
         plain(renderDelta(
             {renderOp(u"https://a.example"_s, {{u"link"_s, u"https://b.example/elsewhere"_s}}),
              renderOp(u" and "_s),
              renderOp(u"not a link"_s, {{u"link"_s, u"javascript:alert(1)"_s}}),
              renderOp(u"\n"_s)}))},
        {"Burmese and emoji", plain(u"မင်္ဂလာပါ 👋 ဒီနေ့ အစည်းအဝေး ရှိပါတယ် 🎉 @[အောင်အောင်](u3)"_s)},
        {"Bad input", plain(u"[1, 2, \"not a delta\"]"_s)},
        {"Preview row", preview},
        {"Reply quote preview", quote},
        {"Chip inset", inset},
        {"Long body (see more)", plain(longText), true},
    };
}

class MessageBodyGallery : public test::UiKitRenderTest {};

TEST_P(MessageBodyGallery, RendersEveryKindOfBody)
{
    DeltaContentContext context;
    context.setSelfId(u"me-00000001"_s);
    ExpandedMessageIds expanded;
    auto *column = new QWidget;
    column->setAutoFillBackground(true);
    QPalette palette = column->palette();
    // The ink check compares pixels with the surface colour, so the column must be filled with
    // exactly that colour; any other background would count as ink.
    palette.setColor(QPalette::Window, theme().scheme.surface);
    column->setPalette(palette);
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(theme().spacing.sm);
    int index = 0;
    // Holds the content widgets rather than their wrappers, so each can be measured after the
    // final layout.
    QList<QPair<QString, QWidget *>> shownBodies;
    for (const GalleryBody &body : galleryBodies()) {
        auto *caption = new QLabel(QString::fromUtf8(body.label));
        caption->setFont(theme().font(theme().text.labelSmall));
        QPalette captionPalette = caption->palette();
        captionPalette.setColor(QPalette::WindowText, theme().hintColor);
        caption->setPalette(captionPalette);
        layout->addWidget(caption);
        auto *content = new DeltaContent(body.inputs, context);
        shownBodies.append({QString::fromUtf8(body.label), content});
        if (body.collapsible) {
            // index counts all bodies, not just collapsible ones, so the long body, eleventh in
            // the list, gets the id "m10".
            layout->addWidget(new CollapsibleMessageBody(u"m%1"_s.arg(index), body.inputs.text,
                                                         content, expanded));
        } else {
            layout->addWidget(content);
        }
        ++index;
    }
    // The fixed width makes the bodies wrap at 420, however wide the window is.
    column->setFixedWidth(420);
    test::watch(window->push(column));
    window->resize(1280, 1400);
    flush();
    // Lets the column take the height its contents ask for, which need not match the window's
    // 1400, before it is grabbed.
    column->adjustSize();
    flush();
    const QImage image = column->grab().toImage();
    EXPECT_GT(image.height(), 600);
    // Every kind of body shows something of its own on the surface: a body
    // laid out empty, or drawn in the surface's own colour, would not.
    for (const auto &[label, body] : shownBodies) {
        // A failure here ends the test before the picture is saved, while a failed ink check only
        // records the label and goes on to the next body.
        ASSERT_GT(body->height(), 0) << label.toStdString();
        // The body's corner is mapped into the column because the image was grabbed from the
        // column, not from the body.
        EXPECT_GT(test::inkWithin(image, QRect(body->mapTo(column, QPoint(0, 0)), body->size()),
                                  theme().scheme.surface),
                  20)
            << label.toStdString() << " shows nothing";
    }
    // The name of the render case ends the file name, so the cases do not overwrite each other's
    // pictures.
    const QString path = test::renderOutputDir(u"message_body"_s) + u"/bodies_"_s +
                         QString::fromLatin1(GetParam().name) + u".png"_s;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, MessageBodyGallery, test::uiKitRenderCases(), test::CaseName{});

} // namespace
} // namespace tavrin
