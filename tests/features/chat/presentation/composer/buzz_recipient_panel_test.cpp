/*
 * Tests the panel that picks whom to buzz about a message: first its placement as plain geometry,
 * then the live widget inside the composer fixture. The fixture swaps in a provider container with
 * fixed candidates, and open() shows the picker and records each outcome it reports. Choices go
 * through the member picker into a selection provider keyed by message id, which decides whether
 * the buzz button is enabled. Closing needs a click on the barrier and then a flush of deferred
 * deletes.
 */
#include "composer_fixture.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/composer/buzz_recipient_panel.h"
#include "shared/controls/common_button.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// All coordinates are relative to the area. The anchor is the point the panel is centred on and
// placed above or below.
struct BuzzPlacementCase {
    const char *name;
    QSize area;
    QPoint anchor;
    QSize panel;
    QRect expected;
};

class BuzzPanelPlacement : public ::testing::TestWithParam<BuzzPlacementCase> {};

TEST_P(BuzzPanelPlacement, CentresOnTheAnchorAndStaysInside)
{
    const BuzzPlacementCase &c = GetParam();
    EXPECT_EQ(buzzPanelPlacement(c.area, c.anchor, c.panel), c.expected);
}

// A gap of 8 separates the panel from the anchor and from the edges. For anchor (500, 600) and a
// 208 by 150 panel, x is 500 - 104 = 396 and y is 600 - 8 - 150 = 442. With the anchor at y 100
// the top would be -58, so the panel goes below, at 108. At the right edge x is limited to 1000 -
// 8 - 208 = 784. An area of 200 by 120 shrinks the panel to 184 by 104.
INSTANTIATE_TEST_SUITE_P(
    Anchors, BuzzPanelPlacement,
    ::testing::Values(
        BuzzPlacementCase{
            "above_when_it_fits", {1000, 800}, {500, 600}, {208, 150}, {396, 442, 208, 150}},
        BuzzPlacementCase{
            "below_near_the_top", {1000, 800}, {500, 100}, {208, 150}, {396, 108, 208, 150}},
        // Exactly 8 left above: still above.
        BuzzPlacementCase{
            "above_at_the_limit", {1000, 800}, {500, 166}, {208, 150}, {396, 8, 208, 150}},
        BuzzPlacementCase{"shifted_left_at_the_right_edge",
                          {1000, 800},
                          {990, 600},
                          {208, 150},
                          {784, 442, 208, 150}},
        BuzzPlacementCase{"shifted_right_at_the_left_edge",
                          {1000, 800},
                          {20, 600},
                          {208, 150},
                          {8, 442, 208, 150}},
        // Below would leave the window: pulled back up to 8 from the bottom.
        BuzzPlacementCase{
            "clamped_to_the_bottom", {1000, 200}, {500, 100}, {208, 150}, {396, 42, 208, 150}},
        BuzzPlacementCase{
            "never_larger_than_the_area", {200, 120}, {100, 60}, {208, 150}, {8, 8, 184, 104}}),
    test::CaseName{});

// Other rooms get an empty list instead of an error, so a panel that asks for the wrong room shows
// up as a wrong roster. The slug is taken by value, so it stays valid for as long as the coroutine
// lives.
QCoro::Task<Result<QList<MentionableUser>>> buzzPanelTestCandidates(Ref, QString slug)
{
    if (slug != u"room-a")
        co_return Success{QList<MentionableUser>{}};
    co_return Success{
        QList<MentionableUser>{{u"u2"_s, u"Aung"_s, u"aung@example.com"_s, std::nullopt},
                               {u"u3"_s, u"Hla"_s, u"hla@example.com"_s, std::nullopt}}};
}

class BuzzRecipientPanelTest : public ComposerFixture {
protected:
    void SetUp() override
    {
        ComposerFixture::SetUp();
        // Made after the base SetUp, so that this container with its overrides is the one the
        // tests use.
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                buzzCandidatesProvider.overrideWith(buzzPanelTestCandidates),
                // Sending is the notifier's own; these tests never send.
                messageRepositoryProvider.overrideWithValue(std::shared_ptr<MessageRepository>())},
            m_clock);
        m_window->show();
    }

    // Returns null when no panel appeared. The callback captures the fixture and appends, so a
    // test can check both the value and how often it was reported.
    BuzzRecipientPanel *open(std::optional<QPoint> anchor)
    {
        showBuzzRecipientPicker(
            *m_container, anchor, m_page, u"room-a"_s, u"m-1"_s,
            [this](std::optional<bool> outcome) { m_outcomes.append(outcome); });
        QCoreApplication::processEvents();
        return m_window->findChild<BuzzRecipientPanel *>();
    }

    QSet<QString> selection()
    {
        // The key must be the message id that open() passes, or an unrelated selection would be
        // read.
        return m_container->read(buzzRecipientSelectionProvider(u"m-1"_s));
    }

    QList<std::optional<bool>> m_outcomes;
};

TEST_F(BuzzRecipientPanelTest, AnAnchoredPanelChoosesAmongTheCandidatesAndATapOutsideDismissesIt)
{
    BuzzRecipientPanel *panel = open(QPoint(360, 500));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), BuzzRecipientPanel::kAnchoredWidth);
    // The anchor is at y 500 and the gap is 8, so the panel must end at 492 or higher up.
    EXPECT_LE(panel->geometry().bottom(), 500 - 8);
    // The candidates load asynchronously, so the roster has to arrive before it is read or a
    // member is toggled.
    ASSERT_TRUE(settle([panel] { return panel->picker()->roster().hasValue(); }));
    QStringList ids;
    for (const CompanyMember &member : panel->picker()->rosterData())
        ids.append(member.id);
    EXPECT_EQ(ids, (QStringList{u"u2"_s, u"u3"_s}));

    EXPECT_FALSE(panel->buzzButton()->isEnabled());
    // The panel renders a choice on the loop's next turn.
    panel->picker()->toggleMember(u"u2"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(selection(), QSet<QString>{u"u2"_s});
    EXPECT_TRUE(panel->buzzButton()->isEnabled());
    panel->picker()->toggleMember(u"u2"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->buzzButton()->isEnabled());
    // Leaves someone chosen at dismissal; otherwise the empty selection after reopening would
    // prove nothing.
    panel->picker()->toggleMember(u"u3"_s);

    auto *barrier = m_window->findChild<QWidget *>(u"buzzRecipientBarrier"_s);
    ASSERT_NE(barrier, nullptr);
    // The point lies in the margin of 8 that the placement keeps free at the edges, so the click
    // misses the panel.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(4, 4));
    // Deferred deletes are not reliably run by processEvents(), so they are sent by hand; until
    // then findChild() could still return the closed panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_outcomes.size(), 1);
    // A dismissal is reported as no value, which is distinct from both true and false.
    EXPECT_EQ(m_outcomes.first(), std::nullopt);
    EXPECT_EQ(m_window->findChild<BuzzRecipientPanel *>(), nullptr);

    // A second opening for the same message starts with nobody chosen.
    BuzzRecipientPanel *again = open(QPoint(360, 500));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(selection().isEmpty());
    EXPECT_FALSE(again->buzzButton()->isEnabled());
}

// PNG renders of the anchored panel with one member chosen, for a person to look at.
TEST_F(BuzzRecipientPanelTest, RendersInBothThemesAndLanguages)
{
    const QString dir = renderOutputDir(u"composer"_s);
    for (const bool dark : {false, true}) {
        for (const char *language : {"en", "my"}) {
            // Theme and language are set before the panel is opened, so it is built with them from
            // the start.
            themeController().setMode(dark ? ThemeMode::Dark : ThemeMode::Light);
            m_scope->setLocalizations(
                AppLocalizations::forLanguageCode(QString::fromLatin1(language)));
            BuzzRecipientPanel *panel = open(QPoint(360, 500));
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(settle([panel] { return panel->picker()->roster().hasValue(); }));
            // Each opening starts with an empty selection, so this toggle chooses u2 in every
            // round and never clears it.
            panel->picker()->toggleMember(u"u2"_s);
            QCoreApplication::processEvents();
            const QString file =
                dir + u"/composer_buzz_panel_%1_%2.png"_s.arg(dark ? u"dark"_s : u"light"_s,
                                                              QString::fromLatin1(language));
            // Only the saving is checked; the picture itself is not compared with anything.
            EXPECT_TRUE(panel->grab().save(file)) << file.toStdString();
            // The panel is closed and deleted in each round, so that the next findChild() can only
            // return the new one.
            QTest::mouseClick(m_window->findChild<QWidget *>(u"buzzRecipientBarrier"_s),
                              Qt::LeftButton, {}, QPoint(4, 4));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The theme controller is not a member of the fixture, so light mode is put back for the tests
    // that follow.
    themeController().setMode(ThemeMode::Light);
}

} // namespace
} // namespace tavrin::test
