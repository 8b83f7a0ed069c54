/*
 * Drives a type-ahead field and the AI behaviour picker with real key, focus and mouse events,
 * while tests move a fake clock by hand. The first fixture feeds the field from a scripted
 * coroutine source that stamps each row with the query behind it, so a test can tell whose answer
 * is on screen. The second fixture swaps the options provider for three fixed entries and records
 * what the picker reports back. A typical test builds and shows the widget, focuses it, advances
 * the clock until an edit delay or answer is due, then flushes before reading rows.
 */
#include "core/state/provider_container.h"
#include "core/types/failure.h"
#include "picker_test_support.h"
#include "shared/fields/common_text_field.h"
#include "shared/typeahead/ai_behavior_type_ahead.h"
#include "shared/typeahead/common_type_ahead.h"
#include "shared/typeahead/type_ahead_suggestions_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::click;

// A suggestions source that answers after a scripted delay on the fake
// clock, and logs each query it was asked.
struct ScriptedSource {
    // Must be set before a query runs, since the callback dereferences it; the fixture's make()
    // does so.
    FakeClock *clock = nullptr;
    QStringList asked;
    // Even a zero delay is awaited on the fake clock, which is why tests call clock.advance(0ms)
    // before they expect rows.
    std::function<std::chrono::milliseconds(const QString &)> delayFor = [](const QString &) {
        return 0ms;
    };
    std::optional<Failure> failure;

    CommonTypeAhead::SuggestionsCallback callback()
    {
        // The query is taken by value so that it lives in the coroutine frame and is still valid
        // after the wait. The lambda holds a pointer to this source, not a copy, so a test can
        // change delayFor or failure between queries.
        return [this](QString query) -> QCoro::Task<Result<CommonTypeAhead::Suggestions>> {
            // Logged before the wait, so a query counts as asked even if its answer is late or
            // dropped.
            asked.append(query);
            const auto wait = delayFor(query);
            // Copied before the wait: changing failure affects later queries, not one already
            // under way.
            const std::optional<Failure> fail = failure;
            co_await clock->delay(wait);
            if (fail)
                co_return *fail;
            QList<QVariant> items;
            for (const QString &word : {u"alpha"_s, u"beta"_s, u"alphabet"_s}) {
                // Case-sensitive substring match. The empty query matches all three words; "al"
                // gives "alpha|al" and "alphabet|al".
                if (word.contains(query))
                    items.append(word + u"|"_s + query);
            }
            co_return Result<CommonTypeAhead::Suggestions>::success(std::move(items));
        };
    }
};

class TypeAheadTest : public test::UiKitTest {
protected:
    // Builds the field on a page, shows it and returns it unfocused. A caller's own suggestions
    // source is kept, but its itemBuilder and onSelected are overwritten, because shownRows() and
    // selected depend on the ones set here.
    CommonTypeAhead *make(CommonTypeAhead::Options o = {})
    {
        source.clock = &clock;
        if (!o.suggestions)
            o.suggestions = source.callback();
        o.itemBuilder = [](const QVariant &item) -> QWidget * {
            auto *l = new QLabel(item.toString());
            l->setObjectName(u"row"_s);
            return l;
        };
        o.onSelected = [this](const QVariant &item) { selected.append(item.toString()); };
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        auto *other = new QLineEdit(page);
        other->setObjectName(u"other"_s);
        col->addWidget(other);
        auto *field = new CommonTypeAhead(std::move(o), page);
        col->addWidget(field);
        col->addStretch(1);
        test::watch(window->push(page));
        flush();
        return field;
    }
    static QLineEdit *edit(CommonTypeAhead *t) { return t->field()->lineEdit(); }
    static QStringList shownRows(CommonTypeAhead *t)
    {
        QStringList out;
        // A null list widget gives an empty result, so an empty return alone does not tell a
        // closed list from one without rows.
        if (QWidget *list = t->listWidget()) {
            for (QLabel *l : list->findChildren<QLabel *>(u"row"_s))
                out.append(l->text());
        }
        return out;
    }
    void focus(CommonTypeAhead *t)
    {
        edit(t)->setFocus(Qt::MouseFocusReason);
        flush();
    }

    ScriptedSource source;
    QStringList selected;
};

TEST_F(TypeAheadTest, FocusOpensAndAsksAtOnceWithTheEmptyText)
{
    CommonTypeAhead *t = make();
    EXPECT_FALSE(t->isListOpen());
    focus(t);
    ASSERT_TRUE(t->isListOpen());
    // Checked before the clock moves: the query on focus does not wait out the delay that typing
    // has. The expected list holds one empty string; it is not an empty list.
    EXPECT_EQ(source.asked, QStringList{QString()});
    clock.advance(0ms);
    flush();
    EXPECT_EQ(t->listState(), CommonTypeAhead::ListState::Rows);
    EXPECT_EQ(shownRows(t).size(), 3);
}

TEST_F(TypeAheadTest, TypingAsksOnce300msAfterTheLastEdit)
{
    CommonTypeAhead *t = make();
    focus(t);
    clock.advance(0ms);
    // Drops the empty query logged on focus, so that only typed queries count below.
    source.asked.clear();
    QTest::keyClicks(edit(t), u"al"_s);
    clock.advance(200ms);
    QTest::keyClicks(edit(t), u"p"_s);
    // The "p" restarts the wait. This point is 499ms after "al" but only 299ms after "p", so
    // nothing has been asked; 1ms more completes the 300ms.
    clock.advance(299ms);
    EXPECT_TRUE(source.asked.isEmpty());
    clock.advance(1ms);
    flush();
    EXPECT_EQ(source.asked, QStringList{u"alp"_s});
    EXPECT_EQ(shownRows(t), (QStringList{u"alpha|alp"_s, u"alphabet|alp"_s}));
}

TEST_F(TypeAheadTest, ALateAnswerToAnOlderQueryIsDropped)
{
    CommonTypeAhead *t = make();
    focus(t);
    clock.advance(0ms);
    // "a" answers slowly; "al", asked later, answers first.
    source.delayFor = [](const QString &q) { return q == u"a"_s ? 1000ms : 10ms; };
    QTest::keyClicks(edit(t), u"a"_s);
    // "a" is asked here, at 300ms, and its answer is due at 1300ms.
    clock.advance(300ms);
    EXPECT_EQ(t->listState(), CommonTypeAhead::ListState::Loading);
    QTest::keyClicks(edit(t), u"l"_s);
    // "l" was typed at 300ms, so "al" is asked at 600ms and answered at 610ms, exactly where this
    // advance ends.
    clock.advance(310ms);
    flush();
    EXPECT_EQ(shownRows(t), (QStringList{u"alpha|al"_s, u"alphabet|al"_s}));
    // Moves to 1610ms, past the answer to "a" at 1300ms; the rows must still be those for "al".
    clock.advance(1000ms);
    flush();
    EXPECT_EQ(shownRows(t), (QStringList{u"alpha|al"_s, u"alphabet|al"_s}));
}

TEST_F(TypeAheadTest, KeyboardPicksARowAndClosesTheList)
{
    CommonTypeAhead *t = make();
    focus(t);
    clock.advance(0ms);
    flush();
    QTest::keyClick(edit(t), Qt::Key_Down);
    QTest::keyClick(edit(t), Qt::Key_Down);
    // The first Down highlights row 0 and the second row 1, which is "beta".
    EXPECT_EQ(t->highlighted(), 1);
    QTest::keyClick(edit(t), Qt::Key_Return);
    flush();
    // Nothing follows the bar because the rows came from the empty query.
    EXPECT_EQ(selected, QStringList{u"beta|"_s});
    EXPECT_FALSE(t->isListOpen());
    // Down opens it again; Escape closes it.
    QTest::keyClick(edit(t), Qt::Key_Down);
    EXPECT_TRUE(t->isListOpen());
    QTest::keyClick(edit(t), Qt::Key_Escape);
    EXPECT_FALSE(t->isListOpen());
}

TEST_F(TypeAheadTest, ClickingARowReportsIt)
{
    CommonTypeAhead *t = make();
    focus(t);
    clock.advance(0ms);
    flush();
    // These are the type-ahead's own row widgets, not the labels named "row" that the fixture's
    // itemBuilder makes.
    const QList<QWidget *> rows = t->listWidget()->findChildren<QWidget *>(u"typeAheadRow"_s);
    ASSERT_EQ(rows.size(), 3);
    click(rows[2]);
    EXPECT_EQ(selected, QStringList{u"alphabet|"_s});
    EXPECT_FALSE(t->isListOpen());
}

TEST_F(TypeAheadTest, AFailureShowsTheErrorAndTheNextEditAsksAgain)
{
    // Set before focus, because the query sent on focus copies it at once.
    source.failure = Failure{u"boom"_s};
    CommonTypeAhead *t = make();
    focus(t);
    clock.advance(0ms);
    flush();
    EXPECT_EQ(t->listState(), CommonTypeAhead::ListState::Error);
    auto *error = t->listWidget()->findChild<QLabel *>(u"typeAheadError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), u"Failed to load"_s);
    // Cleared before the edit so that the query for "b", sent 300ms later, copies no failure.
    source.failure.reset();
    QTest::keyClicks(edit(t), u"b"_s);
    clock.advance(300ms);
    flush();
    EXPECT_EQ(shownRows(t), (QStringList{u"beta|b"_s, u"alphabet|b"_s}));
}

TEST_F(TypeAheadTest, NoMatchShowsTheEmptyView)
{
    CommonTypeAhead::Options o;
    o.emptyBuilder = [] { return new QLabel(u"Nothing here"_s); };
    CommonTypeAhead *t = make(std::move(o));
    focus(t);
    QTest::keyClicks(edit(t), u"zz"_s);
    // One advance covers both the 300ms wait after typing and the zero-delay answer to "zz".
    clock.advance(300ms);
    flush();
    EXPECT_EQ(t->listState(), CommonTypeAhead::ListState::Empty);
    // The builder leaves its label unnamed, so the object name searched for here is given by the
    // type-ahead.
    auto *empty = t->listWidget()->findChild<QLabel *>(u"typeAheadEmpty"_s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), u"Nothing here"_s);
}

TEST_F(TypeAheadTest, SuffixFollowsClearOptions)
{
    CommonTypeAhead::Options o;
    o.onClear = [] {};
    o.clearOnly = true;
    CommonTypeAhead *t = make(std::move(o));
    EXPECT_TRUE(t->hasClearButton());
    EXPECT_FALSE(t->hasChevron());
    // clearOnly is still true, yet without a clear callback the chevron comes back.
    t->setOnClear({});
    EXPECT_FALSE(t->hasClearButton());
    EXPECT_TRUE(t->hasChevron());
}

TEST_F(TypeAheadTest, AnOutsideControllerRefreshesAndCloses)
{
    TypeAheadSuggestionsController controller;
    CommonTypeAhead::Options o;
    o.suggestionsController = &controller;
    CommonTypeAhead *t = make(std::move(o));
    focus(t);
    clock.advance(0ms);
    source.asked.clear();
    controller.refresh();
    // Holds without advancing the clock: refresh() asks immediately, with no 300ms wait.
    EXPECT_EQ(source.asked.size(), 1);
    clock.advance(0ms); // the refreshed query answers
    controller.close();
    EXPECT_FALSE(t->isListOpen());
}

// --- AI behaviour picker ---------------------------------------------------

class AiBehaviorTypeAheadTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{aiBehaviorOptionsProvider.overrideWithValue(
                QList<AiBehaviorOption>{{u"1"_s, u"Sales Coach"_s},
                                        {u"2"_s, u"Support"_s},
                                        {u"3"_s, u"Tone Keeper"_s}})},
            clock);
    }
    void TearDown() override
    {
        // The picker is built from *container, so the window showing it is destroyed before the
        // container.
        window.reset();
        container.reset();
        UiKitTest::TearDown();
    }
    AiBehaviorTypeAhead *make()
    {
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        // The clear callback reaches the field through picker, which is assigned only after
        // construction, so it must not run while the constructor does. It also empties the text
        // itself, as a caller's reaction would.
        auto *field = new AiBehaviorTypeAhead(*container,
                                              {[this](const QString &id) { chosenId = id; },
                                               [this] {
                                                   cleared = true;
                                                   picker->setText(QString());
                                               },
                                               QString()},
                                              page);
        picker = field;
        col->addWidget(field);
        col->addStretch(1);
        test::watch(window->push(page));
        flush();
        return field;
    }
    static QStringList rows(AiBehaviorTypeAhead *p)
    {
        QStringList out;
        if (QWidget *list = p->typeAhead()->listWidget()) {
            for (QLabel *l : list->findChildren<QLabel *>(u"aiBehaviorRow"_s))
                out.append(l->text());
        }
        return out;
    }
    // Lets the query started by focus deliver its rows; call it after focusing and before reading
    // or clicking them.
    void settle()
    {
        clock.advance(0ms);
        flush();
        flush();
    }

    std::unique_ptr<ProviderContainer> container;
    AiBehaviorTypeAhead *picker = nullptr;
    QString chosenId;
    bool cleared = false;
};

TEST_F(AiBehaviorTypeAheadTest, EmptyFieldListsEveryBehaviourInOrder)
{
    AiBehaviorTypeAhead *p = make();
    p->typeAhead()->field()->lineEdit()->setFocus();
    settle();
    EXPECT_EQ(rows(p), (QStringList{u"Sales Coach"_s, u"Support"_s, u"Tone Keeper"_s}));
}

TEST_F(AiBehaviorTypeAheadTest, ChoosingFillsTheNameShowsClearAndTypingDropsIt)
{
    AiBehaviorTypeAhead *p = make();
    QLineEdit *edit = p->typeAhead()->field()->lineEdit();
    edit->setFocus();
    settle();
    EXPECT_FALSE(p->typeAhead()->hasClearButton());
    // Row 1 is "Support", whose id is "2": the callback gets the id while the field shows the
    // name.
    click(p->typeAhead()->listWidget()->findChildren<QWidget *>(u"typeAheadRow"_s)[1]);
    EXPECT_EQ(chosenId, u"2"_s);
    EXPECT_EQ(p->text(), u"Support"_s);
    EXPECT_EQ(p->selectedName(), u"Support"_s);
    EXPECT_TRUE(p->typeAhead()->hasClearButton());
    // Unlike the clearOnly case, the chevron stays beside the clear button here.
    EXPECT_TRUE(p->typeAhead()->hasChevron());
    // One typed character is enough to end the selection, and the clear button goes with it.
    QTest::keyClicks(edit, u"s"_s);
    EXPECT_FALSE(p->selectedName().has_value());
    EXPECT_FALSE(p->typeAhead()->hasClearButton());
}

TEST_F(AiBehaviorTypeAheadTest, ClearButtonRunsTheCallersReaction)
{
    AiBehaviorTypeAhead *p = make();
    p->typeAhead()->field()->lineEdit()->setFocus();
    settle();
    // A row is chosen first because the clear button appears only once there is a selection.
    click(p->typeAhead()->listWidget()->findChildren<QWidget *>(u"typeAheadRow"_s)[0]);
    click(p->typeAhead()->field()->findChild<QWidget *>(u"typeAheadClear"_s));
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(p->text().isEmpty());
    EXPECT_FALSE(p->typeAhead()->hasClearButton());
}

TEST(AiBehaviorMatching, QueryIsNotTrimmed)
{
    const QList<AiBehaviorOption> all{{u"1"_s, u"Sales Coach"_s}, {u"2"_s, u"Support"_s}};
    // Matching ignores case and looks anywhere in the name: "s" finds both entries, while "SUP"
    // finds only "Support".
    EXPECT_EQ(AiBehaviorTypeAhead::matching(all, u"s"_s).size(), 2);
    EXPECT_EQ(AiBehaviorTypeAhead::matching(all, u"SUP"_s).size(), 1);
    // " coach" keeps its space: only a name with a space before "coach".
    EXPECT_EQ(AiBehaviorTypeAhead::matching(all, u" coach"_s).size(), 1);
    // "Support" has no space before it, so the untrimmed query finds nothing; trimmed, it would
    // match.
    EXPECT_TRUE(AiBehaviorTypeAhead::matching(all, u" support"_s).isEmpty());
}

} // namespace
} // namespace tavrin
