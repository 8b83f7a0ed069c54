/*
 * Sends Escape to menus, hover cards, side sheets and dialogs in a real window and checks what
 * closes. The fixture shows a page with a focused text field; a test opens an overlay above it,
 * flushes, and presses Escape, usually by way of pressEscape, which follows the keyboard focus.
 * Menus and cards are asked directly whether they are open, while sheets and dialogs are judged by
 * whether their watched route is done. Focus is thus shared state: where it rests decides which
 * widget meets the key first.
 */
#include "picker_test_support.h"
#include "shared/dialogs/dialog_route.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/overlay/hover_popover.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/app_side_sheet.h"
#include "support/case_name.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Escape goes where the keyboard is: the focused control, or the window
// when nothing has the focus.
void pressEscape(QWidget *window)
{
    // The focus widget is application-wide, so it may be null or sit in another window; both cases
    // fall back to `window` itself.
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == window ? target : window, Qt::Key_Escape);
    test::pumpEvents();
}

class OverlayEscapeTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        // QApplication::focusWidget reports a widget only in an active window. Without this wait
        // pressEscape would pass over the field and send the key to the window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        page = new QWidget;
        field = new QLineEdit(page);
        field->setGeometry(20, 20, 200, 30);
        test::watch(window->push(page));
        flush();
        field->setFocus();
    }

    // `parent` owns the dropdown and decides what it floats above: the page, or a sheet that is
    // itself an overlay. Qt keeps a child hidden when it is added to a parent already on screen,
    // hence the explicit show.
    AnchoredDropdown *dropdownIn(QWidget *parent)
    {
        AnchoredDropdown::Options o;
        o.trigger = [](AnchoredDropdown &) -> QWidget * {
            auto *t = new QLabel(u"trigger"_s);
            // A QLabel takes no focus by default; with this policy the trigger can hold the
            // keyboard again once the menu has closed.
            t->setFocusPolicy(Qt::StrongFocus);
            t->setFixedSize(160, 30);
            return t;
        };
        o.menu = [](std::function<void()>) -> QWidget * {
            auto *body = new QLabel(u"menu"_s);
            body->setFixedHeight(120);
            return body;
        };
        auto *dropdown = new AnchoredDropdown(std::move(o), parent);
        dropdown->setGeometry(300, 100, 160, 30);
        dropdown->show();
        return dropdown;
    }

    // Counts what the host still holds in the two layers, so an overlay that reports itself closed
    // but was left behind in the host is still noticed.
    int overlayItems() const
    {
        OverlayHost *host = OverlayHost::of(page);
        return int(host->items(OverlayLayer::Modal).size() +
                   host->items(OverlayLayer::Popover).size());
    }

    QWidget *page = nullptr;
    QLineEdit *field = nullptr;
};

enum class Opened : quint8 { menu, hoverCard, pinnedCard, sideSheet, dialog };

struct EscapeCase {
    const char *name;
    Opened opened;
};

class EscapeCloses
    : public OverlayEscapeTest
    , public ::testing::WithParamInterface<EscapeCase> {};

// Whatever floats above the page, Escape closes it as a press outside would,
// even while the keyboard stays in a field of the page.
TEST_P(EscapeCloses, AsATapOutsideDoes)
{
    // Each case fills `isOpen`; `route` stays null for the menu and the two cards, which have no
    // route to return a result.
    std::function<bool()> isOpen;
    std::shared_ptr<test::RouteOutcome> route;
    switch (GetParam().opened) {
    case Opened::menu: {
        AnchoredDropdown *dropdown = dropdownIn(page);
        dropdown->open();
        isOpen = [dropdown] { return dropdown->isOpen(); };
        break;
    }
    case Opened::hoverCard:
    case Opened::pinnedCard: {
        auto *target = new QLabel(u"target"_s, page);
        target->setGeometry(300, 300, 80, 30);
        target->show();
        HoverPopover::Options o;
        o.tapToToggle = GetParam().opened == Opened::pinnedCard;
        auto *popover = new HoverPopover(
            target, [] { return new QLabel(u"card"_s); }, o);
        if (o.tapToToggle)
            popover->tapToggle();
        else
            popover->show();
        isOpen = [popover] { return popover->isShown(); };
        break;
    }
    case Opened::sideSheet:
        route = test::watch(AppSideSheet::right(new QLabel(u"sheet"_s), page, 360));
        isOpen = [route] { return !route->done; };
        break;
    case Opened::dialog:
        route = test::watch(window->pushModal(new DialogRoute(new QLabel(u"dialog"_s))));
        isOpen = [route] { return !route->done; };
        break;
    }
    flush();
    ASSERT_TRUE(isOpen());
    pressEscape(window.get());
    EXPECT_FALSE(isOpen());
    if (route) {
        EXPECT_FALSE(route->value.has_value()) << "closed without a result";
    }
    // With the overlay gone, a second Escape has nothing left to close and both layers must be
    // empty.
    pressEscape(window.get());
    EXPECT_EQ(overlayItems(), 0);
}

INSTANTIATE_TEST_SUITE_P(Overlay, EscapeCloses,
                         ::testing::Values(EscapeCase{"menu", Opened::menu},
                                           EscapeCase{"hover_card", Opened::hoverCard},
                                           EscapeCase{"pinned_card", Opened::pinnedCard},
                                           EscapeCase{"side_sheet", Opened::sideSheet},
                                           EscapeCase{"dialog", Opened::dialog}),
                         test::CaseName{});

TEST_F(OverlayEscapeTest, ClosesTheTopmostFirst)
{
    auto *sheet = new QWidget;
    sheet->setMinimumSize(300, 300);
    auto sheetRoute = test::watch(AppSideSheet::right(sheet, page, 360));
    flush();
    // The menu hangs inside the sheet, so two overlays are stacked and each Escape may take just
    // one of them.
    AnchoredDropdown *dropdown = dropdownIn(sheet);
    dropdown->open();
    flush();
    ASSERT_TRUE(dropdown->isOpen());

    pressEscape(window.get());
    EXPECT_FALSE(dropdown->isOpen());
    EXPECT_FALSE(sheetRoute->done) << "only the menu above the sheet closes";
    EXPECT_EQ(QApplication::focusWidget(), dropdown->trigger()) << "the keyboard goes back";

    pressEscape(window.get());
    EXPECT_TRUE(sheetRoute->done);
}

TEST_F(OverlayEscapeTest, AFieldThatUsesEscapeItselfGoesFirst)
{
    AnchoredDropdown *dropdown = dropdownIn(page);
    dropdown->open();
    flush();
    // A control that takes Escape for itself (as a type-ahead closing its
    // list does) keeps it.
    class EscapeEater final : public QObject {
    public:
        using QObject::QObject;
        int eaten = 0;

    protected:
        // Returning true stops the key before the line edit sees it, so it does not travel up to
        // the parents either. The release of the same key click passes through uncounted, which is
        // why one click gives 1.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
                ++eaten;
                event->accept();
                return true;
            }
            return false;
        }
    };
    EscapeEater eater;
    field->installEventFilter(&eater);
    field->setFocus();
    // Sent straight to the field rather than through pressEscape, so the filter is sure to meet
    // the key.
    QTest::keyClick(field, Qt::Key_Escape);
    test::pumpEvents();
    EXPECT_EQ(eater.eaten, 1);
    EXPECT_TRUE(dropdown->isOpen());
}

TEST_F(OverlayEscapeTest, AModalThatMustBeAnsweredStays)
{
    class FixedRoute final : public ModalRoute {
    public:
        // The `false` in the transition makes the barrier one that cannot be dismissed.
        // Reparenting hands the panel to the route, so Qt deletes it and m_panel is a plain
        // pointer.
        explicit FixedRoute(QWidget *panel)
            : ModalRoute(Transition{QColor(0, 0, 0, 80), false})
            , m_panel(panel)
        {
            m_panel->setParent(this);
        }

    protected:
        void layoutPanel() override { m_panel->setGeometry(100, 100, 200, 100); }
        [[nodiscard]] QWidget *panel() const override { return m_panel; }

    private:
        QWidget *m_panel;
    };
    auto route = test::watch(window->pushModal(new FixedRoute(new QLabel(u"answer me"_s))));
    flush();
    pressEscape(window.get());
    EXPECT_FALSE(route->done) << "a barrier that is not dismissible ignores Escape too";
}

} // namespace
} // namespace tavrin
