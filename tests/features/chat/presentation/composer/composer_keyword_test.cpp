/*
 * Types "#" queries into the composer key by key and checks the keyword list that opens, what the
 * keys and taps do to it, and the text that finally reaches the fake host. The keywords sit in the
 * fixture's in-memory repository, which the container hands to the composer, so each test that
 * needs some sets them before its first composer() call. The wide tests pick with the keyboard and
 * send with Enter; the last test narrows the composer, where the list floats over the page and
 * Enter no longer picks or sends.
 */
#include "composer_fixture.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "shared/rich_text/mention_picker_overlay.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// "#" offers the conversation's AI keywords; a conversation without any opens
// nothing.
class ComposerKeywordPicker : public ComposerFixture {
protected:
    void SetUp() override
    {
        // The base has to run first: it switches member mentions off, which would undo the setting
        // below. The composer is only built later, on the first composer() call, so it still
        // starts with the new value.
        ComposerFixture::SetUp();
        // Only "#" is typed here: the member picker is never asked.
        m_host.config.enableMemberMentions = true;
    }

    void withKeywords(QList<MentionableKeyword> keywords) { m_keywords->keywords = keywords; }

    MentionTextField *field()
    {
        return composer().findChild<MentionTextField *>(u"composerField"_s);
    }
    // Finds the list only while it sits inside the composer. In the narrow form it hangs under a
    // layer of the page, and this returns null.
    QWidget *list() { return composer().findChild<QWidget *>(u"composerKeywordList"_s); }

    void type(const QString &text)
    {
        // One key click per character lets the query grow as in real typing. A character outside
        // Latin-1 would turn into 0 here, so texts must stay within it.
        for (const QChar c : text)
            QTest::keyClick(field(), c.toLatin1());
        QCoreApplication::processEvents();
    }
};

TEST_F(ComposerKeywordPicker, WithoutKeywordsNothingOpens)
{
    composer();
    type(u"see #bud"_s);
    EXPECT_FALSE(list()->isVisible());
    // With no list open to take the key, Enter sends.
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"see #bud"_s) << "the text goes as typed";
}

TEST_F(ComposerKeywordPicker, TypedLettersFilterAndEnterMakesTheChipAToken)
{
    // "bud" matches k1 and k3 but not k2, so one Down from the first match lands on k3.
    withKeywords({{u"k1"_s, u"Budget"_s}, {u"k2"_s, u"Roadmap"_s}, {u"k3"_s, u"Budget 2027"_s}});
    composer();
    type(u"see #"_s);
    ASSERT_TRUE(list()->isVisible());
    type(u"bud"_s);
    auto *view = composer().findChild<MentionPickerOverlayView *>(u"composerKeywordList"_s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rows().size(), 2);
    // Down moves to the second match; Enter picks it instead of sending.
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(m_host.submitted.isEmpty());
    EXPECT_FALSE(list()->isVisible());
    // No space is typed before "now": the one in the sent body comes with the picked chip.
    type(u"now"_s);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().body, u"see #[Budget 2027](k3) now"_s);
    EXPECT_EQ(m_keywords->resolves, QStringList{u"room-a"_s})
        << "the whole list once, then the device's copy";

    // Escape closes the list and leaves the text.
    type(u"#road"_s);
    ASSERT_TRUE(list()->isVisible());
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(field()->toPlainText(), u"#road"_s);
}

TEST_F(ComposerKeywordPicker, OnANarrowComposerTheListFloatsAboveItOverThePage)
{
    withKeywords({{u"k1"_s, u"Budget"_s}, {u"k2"_s, u"Roadmap"_s}});
    m_window->resize(400, 600);
    // The 320 pixels above the composer leave room for the layer, which may be up to 220 high.
    composer().setGeometry(0, 320, 400, 200);
    QCoreApplication::processEvents();
    type(u"see #"_s);
    auto *layer = m_page->findChild<QWidget *>(u"composerPickerLayer"_s);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->isVisible());
    auto *floating = layer->findChild<QWidget *>(u"composerKeywordList"_s);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_FALSE(composer().isAncestorOf(floating)) << "over the page, not in the composer";
    // QRect::bottom() is top + height - 1, so the added 1 makes this mean that the two edges
    // touch.
    EXPECT_EQ(layer->geometry().bottom() + 1, composer().geometry().top());
    EXPECT_EQ(layer->width(), composer().width());
    EXPECT_GE(layer->height(), 96);
    EXPECT_LE(layer->height(), 220);

    // Narrow, a row is picked by a tap; Enter breaks the line even over the
    // open list, and neither sends.
    auto *view = qobject_cast<MentionPickerOverlayView *>(floating);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->rows().size(), 2);
    QTest::mouseClick(view->rows().at(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(layer->isVisible()) << "a pick closes it";
    ASSERT_EQ(field()->mentions().size(), 1);
    EXPECT_EQ(field()->mentions().first().id, u"k2"_s);
    type(u"#"_s);
    ASSERT_TRUE(layer->isVisible());
    QTest::keyClick(field(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // The space after the chip came with the pick, the "#" was typed, and the line break is the
    // Enter.
    EXPECT_EQ(field()->content().text, u"see "_s + QChar(kMentionPlaceholder) + u" #\n"_s);
    EXPECT_EQ(field()->mentions().size(), 1) << "Enter picked nothing";
    EXPECT_FALSE(layer->isVisible()) << "the line break ends the query";
    EXPECT_TRUE(m_host.submitted.isEmpty());

    // Wide again: the lists are the composer's own column's.
    m_window->resize(720, 600);
    composer().setGeometry(0, 320, 720, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(composer().isAncestorOf(floating));
    type(u"#"_s);
    EXPECT_TRUE(floating->isVisible());
}

} // namespace
} // namespace tavrin::test
