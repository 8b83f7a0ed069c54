#include "shared/lists/windowed_widget_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Rows of known heights: "r<n>" is 60 pixels tall unless told otherwise,
// against an estimate of 100, so that every measurement moves what is above.
class WindowedListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(QMargins());
        m_list = new WindowedWidgetList(
            [this](const QString &key, QWidget *parent) {
                ++m_made;
                auto *row = new QLabel(key, parent);
                row->setFixedHeight(m_heights.value(key, 60));
                return row;
            },
            m_host.get());
        m_list->setMetrics(WindowedWidgetList::Metrics{QMargins(8, 8, 8, 8), 4, 100, 300});
        layout->addWidget(m_list);
        m_host->resize(400, 300);
        m_host->show();
    }

    void setRows(int from, int to)
    {
        QList<WindowedWidgetList::Row> rows;
        for (int i = from; i < to; ++i)
            rows.append({u"r%1"_s.arg(i), 1});
        m_list->setRows(std::move(rows));
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    [[nodiscard]] int topOf(const QString &key) const
    {
        QWidget *row = m_list->widgetFor(key);
        return row ? row->geometry().top() : -10000;
    }
    QScrollBar *bar() const { return m_list->verticalScrollBar(); }

    std::unique_ptr<QWidget> m_host;
    WindowedWidgetList *m_list = nullptr;
    QHash<QString, int> m_heights;
    int m_made = 0;
};

TEST_F(WindowedListTest, ThousandsOfRowsMakeWidgetsOnlyAroundTheView)
{
    setRows(0, 5000);
    EXPECT_EQ(bar()->value(), bar()->maximum());
    ASSERT_NE(m_list->widgetFor(u"r4999"_s), nullptr);
    EXPECT_EQ(m_list->widgetFor(u"r4999"_s)->geometry().bottom() + 1,
              m_list->viewport()->height() - 8)
        << "the newest rests on the bottom edge, inside the margin";
    EXPECT_EQ(m_list->widgetFor(u"r4999"_s)->foregroundRole(), QPalette::WindowText)
        << "rows write in the page's text colour, not in the viewport's";
    // The view and half a view above it: a dozen rows of 64, not thousands.
    EXPECT_LE(m_list->liveWidgets().size(), 12);
    EXPECT_LE(m_made, 12);

    // Scrolled to the oldest: the rows left behind are dropped.
    bar()->setValue(0);
    settle();
    EXPECT_NE(m_list->widgetFor(u"r0"_s), nullptr);
    EXPECT_EQ(m_list->widgetFor(u"r4999"_s), nullptr);
    EXPECT_LE(m_list->liveWidgets().size(), 14);
    EXPECT_EQ(topOf(u"r0"_s), 8);
}

TEST_F(WindowedListTest, RowsArrivingOrGrowingElsewhereNeverMoveTheRowBeingRead)
{
    setRows(100, 140);
    bar()->setValue(bar()->maximum() / 2);
    settle();
    const QList<QWidget *> live = m_list->liveWidgets();
    ASSERT_FALSE(live.isEmpty());
    // A row in the middle of the view.
    const QString read = static_cast<QLabel *>(live.at(live.size() / 2))->text();
    const int readTop = topOf(read);
    ASSERT_GT(readTop, 0);

    // Older rows above (taller than their estimate), newer rows below.
    for (int i = 0; i < 100; ++i)
        m_heights.insert(u"r%1"_s.arg(i), 90);
    setRows(0, 160);
    EXPECT_EQ(topOf(read), readTop) << "older and newer rows arrived";

    // A row made above the view grows (its picture arrived).
    QString above;
    for (QWidget *row : m_list->liveWidgets())
        if (row->geometry().bottom() < 0)
            above = static_cast<QLabel *>(row)->text();
    ASSERT_FALSE(above.isEmpty());
    static_cast<QLabel *>(m_list->widgetFor(above))->setFixedHeight(150);
    settle();
    EXPECT_EQ(topOf(read), readTop) << "a row above grew";
    EXPECT_EQ(m_list->widgetFor(above)->height(), 150);
}

TEST_F(WindowedListTest, AtTheNewestTheViewFollowsNewRowsAndAShortListSitsAtTheBottom)
{
    setRows(0, 2);
    EXPECT_EQ(bar()->maximum(), 0);
    EXPECT_EQ(m_list->widgetFor(u"r1"_s)->geometry().bottom() + 1, m_list->viewport()->height() - 8)
        << "two rows stand at the bottom, by the newest";

    setRows(0, 30);
    setRows(0, 31);
    EXPECT_EQ(bar()->value(), bar()->maximum());
    ASSERT_NE(m_list->widgetFor(u"r30"_s), nullptr);
    EXPECT_EQ(m_list->widgetFor(u"r30"_s)->geometry().bottom() + 1,
              m_list->viewport()->height() - 8);

    // A changed row is made again; an unchanged one keeps its widget.
    QWidget *kept = m_list->widgetFor(u"r29"_s);
    QList<WindowedWidgetList::Row> rows;
    for (int i = 0; i < 31; ++i)
        rows.append({u"r%1"_s.arg(i), i == 30 ? 2u : 1u});
    const int before = m_made;
    m_list->setRows(rows);
    EXPECT_EQ(m_list->widgetFor(u"r29"_s), kept);
    EXPECT_EQ(m_made, before + 1);
}

} // namespace
} // namespace tavrin
