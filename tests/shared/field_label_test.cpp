/*
 * Tests how the shared text field shows its label, hint, fill, padding and line count, and which
 * component values the light and dark themes share. Field tests go through show(), which puts a
 * field on a page in the fixture's window, and then read the field's state after flush(). The
 * theme test needs no window and compares plain values.
 */
#include "shared/fields/common_text_field.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/component_themes.h"
#include "ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::watch;

class FieldLabelTest : public test::UiKitTest {
protected:
    // The page owns the field and the window holds the page, so the caller must not delete the
    // returned pointer. Activating the window can move the focus into the field, so a test that
    // needs an unfocused one has to clear it.
    CommonTextField *show(CommonTextField::Options o)
    {
        auto *page = new QWidget;
        auto *field = new CommonTextField(std::move(o), page);
        field->setGeometry(10, 10, 300, field->sizeHint().height());
        watch(window->push(page));
        QApplication::setActiveWindow(window.get());
        flush();
        return field;
    }
};

TEST_F(FieldLabelTest, LabelFloatsWhileFocusedOrFilled)
{
    CommonTextField::Options o;
    o.labelText = u"Email"_s;
    o.hintText = u"name@company.com"_s;
    CommonTextField *field = show(o);
    // The window gives its only field the focus when it activates.
    field->lineEdit()->clearFocus();
    flush();
    EXPECT_FALSE(field->isLabelFloating());
    // The resting label stands in for the hint.
    EXPECT_TRUE(field->lineEdit()->placeholderText().isEmpty());
    field->lineEdit()->setFocus();
    flush();
    EXPECT_TRUE(field->isLabelFloating());
    EXPECT_EQ(field->lineEdit()->placeholderText(), u"name@company.com"_s);
    QTest::keyClicks(field->lineEdit(), u"a@b.co"_s);
    field->lineEdit()->clearFocus();
    flush();
    EXPECT_TRUE(field->isLabelFloating());
    field->setText({});
    flush();
    EXPECT_FALSE(field->isLabelFloating());
}

TEST_F(FieldLabelTest, BehaviourAlwaysAndNever)
{
    CommonTextField::Options always;
    always.labelText = u"Title"_s;
    always.floatingLabel = FloatingLabelBehavior::Always;
    EXPECT_TRUE(show(always)->isLabelFloating());
    CommonTextField::Options never = always;
    never.floatingLabel = FloatingLabelBehavior::Never;
    // A starting value would normally make the label float, so this shows that Never wins over a
    // filled field.
    never.initialValue = u"Kept"_s;
    EXPECT_FALSE(show(never)->isLabelFloating());
}

TEST_F(FieldLabelTest, MultiLineGrowsBetweenItsLineLimitsAndKeepsFormatters)
{
    CommonTextField::Options o;
    o.maxLines = 4;
    o.minLines = 2;
    o.formatters = {lengthLimitFormatter(200)};
    CommonTextField *field = show(o);
    ASSERT_TRUE(field->isMultiLine());
    EXPECT_EQ(field->lineEdit(), nullptr);
    EXPECT_FALSE(field->isFixedHeightMode());
    QSignalSpy changed(field, &CommonTextField::textChanged);
    EXPECT_EQ(field->visibleLines(), 2);
    const int twoLines = field->textEdit()->height();
    field->textEdit()->setFocus();
    QTest::keyClicks(field->textEdit(), u"one"_s);
    QTest::keyClick(field->textEdit(), Qt::Key_Return);
    QTest::keyClicks(field->textEdit(), u"two"_s);
    QTest::keyClick(field->textEdit(), Qt::Key_Return);
    QTest::keyClicks(field->textEdit(), u"three"_s);
    flush();
    EXPECT_EQ(field->text(), u"one\ntwo\nthree"_s);
    EXPECT_EQ(field->visibleLines(), 3);
    EXPECT_GT(field->textEdit()->height(), twoLines);
    // Three lines plus four more make seven, so the count of 4 comes from maxLines and no longer
    // from the text.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(field->textEdit(), Qt::Key_Return);
    flush();
    EXPECT_EQ(field->visibleLines(), 4);
    EXPECT_EQ(changed.last().first().toString(), field->text());
    // A paste past the limit is refused as a whole.
    const QString before = field->text();
    // The text has 17 characters by now, and 300 more would pass the limit of 200. It stays
    // unchanged rather than being filled up with the first 183.
    field->textEdit()->insertPlainText(QString(300, u'x'));
    EXPECT_EQ(field->text(), before);
}

TEST_F(FieldLabelTest, HoverFillAndCollapsedPadding)
{
    CommonTextField::Options o;
    o.hoverColor = AppColors::fromArgb(0xFFF7F7F7);
    o.collapsed = true;
    o.inlineTrailing = new QLabel(u"kg"_s);
    CommonTextField *field = show(o);
    EXPECT_EQ(field->contentPadding(), QMargins());
    EXPECT_EQ(field->currentFill(), theme().scheme.surface);
    // Sent straight to the widget around the input, so no real pointer is needed. It is a plain
    // QEvent, so the receiver can rely on its type but not on a position.
    QEvent enter(QEvent::HoverEnter);
    QApplication::sendEvent(field->findChild<QWidget *>(u"fieldInput"_s)->parentWidget(), &enter);
    EXPECT_EQ(field->currentFill().rgba(), 0xFFF7F7F7u);
    // Measured fixed-height mode ignores the collapsed flag's zero padding.
    CommonTextField::Options fixed = o;
    // The copied options still point to the label that the first field took in. Without this reset
    // two fields would lay claim to one widget.
    fixed.inlineTrailing = nullptr;
    fixed.fixedHeight = 44;
    EXPECT_GT(show(fixed)->contentPadding().left(), 0);
}

TEST(ComponentThemes, BothThemesCarryTheSharedComponentLook)
{
    // Sizes and paddings are the same literals in both themes, while colours are compared with the
    // theme's own scheme. The app bar colours differ by theme and are checked after the loop.
    for (const AppTheme &t : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
        const ComponentThemes &c = t.components;
        EXPECT_EQ(c.appBar.elevation, 0);
        EXPECT_TRUE(c.appBar.centerTitle);
        EXPECT_EQ(c.appBar.titleSize, 24);
        EXPECT_EQ(c.elevatedButton.padding, QMargins(24, 16, 24, 16));
        EXPECT_EQ(c.elevatedButton.elevation, 2);
        EXPECT_EQ(c.outlinedButton.radius, 8);
        EXPECT_EQ(c.textButton.padding, QMargins(16, 8, 16, 8));
        EXPECT_EQ(c.textButton.radius, 4);
        EXPECT_EQ(c.input.focusedWidth, 2);
        EXPECT_EQ(c.input.focusedBorder, t.scheme.primary);
        EXPECT_EQ(c.input.enabledBorder, t.scheme.outline);
        EXPECT_EQ(c.card.margin, QMargins(8, 8, 8, 8));
        EXPECT_EQ(c.bottomNavigation.unselected, t.scheme.onSurfaceVariant);
        EXPECT_EQ(c.drawerElevation, 16);
    }
    EXPECT_EQ(AppTheme::lightTheme().components.appBar.background.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(AppTheme::darkTheme().components.appBar.background.rgba(), 0xFF12161Cu);
    EXPECT_EQ(AppTheme::darkTheme().components.appBar.foreground.rgba(), 0xFFD9DEE7u);
}

} // namespace
} // namespace tavrin
