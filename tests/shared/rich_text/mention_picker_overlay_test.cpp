/*
 * Tests the overlay that offers members for a mention: which of its states it shows, how it
 * scrolls and what a tap picks. PickerHost keeps the list, the flags and the highlighted index in
 * plain fields; a test changes them and calls show(), which hands the overlay a complete new set
 * of options. The overlay is a child of the page, which outlives the host.
 */
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/ui_kit_fixture.h"

#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct Member {
    QString id;
    QString name;
};

/// A small host of the overlay: it owns the candidates and the highlighted
/// index, as a composer's mention state does, and hands each new value over.
class PickerHost final {
public:
    explicit PickerHost(QWidget *parent)
        : overlay(new MentionPickerOverlay<Member>(parent))
    {
        overlay->move(0, 0);
        overlay->setFixedWidth(300);
    }

    // Builds the options afresh from the fields on each call, so a changed field has no effect
    // until show() runs again.
    void show()
    {
        MentionPickerOverlay<Member>::Options options;
        options.items = members;
        options.loading = loading;
        options.errorText = error;
        options.highlightedIndex = highlighted;
        options.onSelected = [this](const Member &member) { picked.append(member.id); };
        options.rowBuilder = [](const Member &member) { return new QLabel(member.name); };
        options.maxWidth = 300;
        overlay->setValue(std::move(options));
        // No layout holds the overlay, so it gets the height its new content asks for by hand;
        // otherwise the viewport would keep its old size.
        overlay->resize(overlay->sizeHint());
    }

    QList<Member> members;
    bool loading = false;
    std::optional<QString> error;
    int highlighted = -1;
    QStringList picked;
    MentionPickerOverlay<Member> *overlay;
};

class MentionPickerTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        page = std::make_unique<QWidget>();
        page->resize(400, 400);
        page->show();
        host = std::make_unique<PickerHost>(page.get());
    }
    void TearDown() override
    {
        // The overlay's callback points into the host, so no event may reach the overlay between
        // these two lines.
        host.reset();
        page.reset();
        UiKitTest::TearDown();
    }
    static QList<Member> members(int count)
    {
        QList<Member> out;
        for (int i = 0; i < count; ++i)
            out.append(Member{QString::number(i), u"Member %1"_s.arg(i)});
        return out;
    }

    std::unique_ptr<QWidget> page;
    std::unique_ptr<PickerHost> host;
};

TEST_F(MentionPickerTest, ShowsOneOfFourStates)
{
    using Shown = MentionPickerOverlayView::Shown;
    host->loading = true;
    host->show();
    EXPECT_EQ(host->overlay->shown(), Shown::Nothing);
    EXPECT_FALSE(host->overlay->isVisible());

    host->loading = false;
    host->show();
    EXPECT_EQ(host->overlay->shown(), Shown::NoMatches);
    // Fetched once and read again after the next show(), so the overlay must reuse this label and
    // only change its text.
    auto *message = host->overlay->findChild<QLabel *>(u"mentionPickerMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), u"No matches"_s);

    host->error = u"Could not load members"_s;
    host->show();
    EXPECT_EQ(host->overlay->shown(), Shown::Error);
    EXPECT_EQ(message->text(), u"Could not load members"_s);

    host->members = members(2);
    host->show();
    // The error is still set here. Loading is tried alone, then no items, then an error, then
    // items over the error.
    EXPECT_EQ(host->overlay->shown(), Shown::Rows) << "items win over the error";
    EXPECT_EQ(host->overlay->rows().size(), 2);
}

TEST_F(MentionPickerTest, KeepsTheHighlightedRowInView)
{
    host->members = members(10);
    host->highlighted = 0;
    host->show();
    flush();
    EXPECT_LE(host->overlay->height(), 220);
    EXPECT_EQ(host->overlay->scrollOffset(), 0);

    host->highlighted = 5;
    host->show();
    flush();
    EXPECT_EQ(host->overlay->findChild<QScrollArea *>()->viewport()->height(), 220);
    // Ten rows of 48 are 480 high. Row 5 ends at 288, so 288 − 220 = 68 is the smallest offset
    // that shows it whole.
    EXPECT_EQ(host->overlay->scrollOffset(), 68) << "5 × 48 + 48 − 220 hidden above";

    host->highlighted = 0;
    host->show();
    flush();
    EXPECT_EQ(host->overlay->scrollOffset(), 0);

    // One index below the range and one past the last row, 9. Each round first returns to row 5,
    // so a jump to the top or the end would be noticed.
    for (const int outside : {-1, 10}) {
        host->highlighted = 5;
        host->show();
        flush();
        const int before = host->overlay->scrollOffset();
        host->highlighted = outside;
        host->show();
        flush();
        EXPECT_EQ(host->overlay->scrollOffset(), before) << outside;
    }
}

TEST_F(MentionPickerTest, ATapSelectsItsRow)
{
    host->members = members(3);
    host->show();
    flush();
    // Row 1 and not row 0, so that a tap which always picked the first row would fail.
    QWidget *row = host->overlay->rows().at(1);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(host->picked, QStringList{u"1"_s});
}

} // namespace
} // namespace tavrin
