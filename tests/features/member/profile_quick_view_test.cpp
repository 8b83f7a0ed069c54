/*
 * Checks the profile card shown for a member: what its presence line says, when it offers a chat,
 * and that it can be drawn in each look. The presence rows build ProfilePresenceIndicator directly
 * from a card and a fixed time, while the other tests open a real ProfileQuickView on the
 * fixture's container. There the order is to seed the cards in SetUp, open() a view, then settle()
 * it, because the card and the roster arrive through the event loop. The clock, motion switch and
 * theme are process-wide, so they are set before the base fixture starts. The rendering tests
 * reuse the same fixture and save images.
 */
#include "conversation_roster_fixture.h"

#include "app/member_role_wiring.h"
#include "fake_service/wait_until.h"
#include "features/company/domain/company_settings.h"
#include "features/member/presentation/profile_quick_view.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// What the presence line says for a card at the fixed "now" of the row.
struct PresenceCase {
    // Becomes the last part of the GoogleTest name, so it must be unique among the rows and hold
    // only letters, digits and underscores.
    const char *name;
    ProfileCardPresence presence;
    /// Minutes before now, or none.
    std::optional<int> lastActiveMinutesAgo;
    // The expected English text as UTF-8. An empty string means that the line must count as empty
    // and take no room.
    const char *text;
};

class PresenceLine : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(PresenceLine, SaysWhatTheCardHolds)
{
    // With a fixed now, the ages are exact: a row with 4 gives a last activity 240 seconds
    // earlier, at 1699999760, however long the test runs.
    const Instant now = Instant::fromSecs(1700000000);
    ProfileCard card;
    card.presenceStatus = GetParam().presence;
    // Tests whether a number is present, not its value, so a row with 0 would still set a last
    // activity. Without a number the card keeps its default lastActiveAt.
    if (GetParam().lastActiveMinutesAgo)
        card.lastActiveAt = now - std::chrono::minutes(*GetParam().lastActiveMinutesAgo);
    ProfilePresenceIndicator line(card, now);
    EXPECT_EQ(line.text(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(line.isEmpty(), QString::fromUtf8(GetParam().text).isEmpty());
    // An empty line has to report a zero size, or the layout around it would keep a gap for text
    // that is not there.
    if (line.isEmpty()) {
        EXPECT_EQ(line.sizeHint(), QSize(0, 0));
    }
}

// The rows with 4 and 6 minutes lie on either side of the change from "Active Now" to "Last seen".
// Without a known activity, offline has nothing to say, while away still names itself. The busy
// row shows that a status of busy wins over activity a minute ago.
INSTANTIATE_TEST_SUITE_P(
    Presence, PresenceLine,
    ::testing::Values(
        PresenceCase{"available_4_minutes_ago", ProfileCardPresence::available, 4, "Active Now"},
        PresenceCase{"available_6_minutes_ago", ProfileCardPresence::available, 6,
                     "Last seen 6m ago"},
        PresenceCase{"offline_6_minutes_ago", ProfileCardPresence::offline, 6, "Last seen 6m ago"},
        PresenceCase{"offline_without_activity", ProfileCardPresence::offline, std::nullopt, ""},
        PresenceCase{"away_without_activity", ProfileCardPresence::away, std::nullopt, "Away"},
        PresenceCase{"busy_active_recently", ProfileCardPresence::busy, 1, "Busy"}),
    [](const auto &row) { return std::string(row.param.name); });

class QuickView : public test::ConversationRoster {
protected:
    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = ConversationRoster::extraOverrides();
        for (Override &each : memberRoleWiringOverrides())
            overrides.push_back(std::move(each));
        // The company lets everyone open personal chats.
        overrides.push_back(isChattingRestrictedProvider.overrideWithValue(false));
        return overrides;
    }

    // The clock and theme come before the base SetUp so that whatever it builds already sees them.
    // The cards follow it and precede the first open(), so a view's first read finds them.
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        ConversationRoster::SetUp();
        // Together with the status "available" this gives "Active Now", as in the four-minute row
        // of the presence table. Six minutes would turn it into "Last seen 6m ago".
        const Instant fourMinutesAgo = m_clock.now() - 4min;
        m_members->cards.insert(u"m1"_s,
                                QJsonObject{{u"id"_s, u"m1"_s},
                                            {u"name"_s, u"Member One"_s},
                                            {u"application_role"_s, u"Designer"_s},
                                            {u"system_role"_s, u"staff"_s},
                                            {u"chat_role"_s, u"participant"_s},
                                            {u"email"_s, u"member.one@example.test"_s},
                                            {u"presence_status"_s, u"available"_s},
                                            {u"last_active_at"_s, fourMinutesAgo.toIsoString()}});
        // The signed-in user's own card, with no roles, email or presence: enough for the view to
        // show a name.
        m_members->cards.insert(kUser, QJsonObject{{u"id"_s, kUser}, {u"name"_s, u"Owner One"_s}});
    }

    // The base goes down first, while the kit clock is still valid. The global pointer must then
    // be cleared, because m_clock dies with the fixture and the next test would use a dangling
    // clock. The theme goes back to light because a rendering row may have left it dark.
    void TearDown() override
    {
        ConversationRoster::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // Advancing by zero leaves the time unchanged, so an activity four minutes old stays four
    // minutes old. Several rounds let work queued by one round run in the next.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(0ms);
        }
    }

    // The caller owns the view, and a local pointer in the test body destroys it before TearDown
    // takes down the container it was given.
    std::unique_ptr<ProfileQuickView>
    open(const QString &userId, ProfileQuickView::Form form = ProfileQuickView::Form::card)
    {
        // The target's "Sender" differs from the seeded "Member One", so a test that finds the
        // latter knows that the name came from the card.
        auto view = std::make_unique<ProfileQuickView>(
            *m_container, ProfileQuickViewTarget{kRosterSlug, userId, u"Sender"_s, std::nullopt},
            form);
        view->show();
        return view;
    }

    /// Waits until the card of `userId` and the roster are in.
    void settle(ProfileQuickView &view, const QString &userId = u"m1"_s)
    {
        // Waits for the name label, the card's value and a roster that does not call the signed-in
        // user external. It therefore cannot succeed once that user is external. A failed ASSERT
        // here leaves only this helper, and the test body goes on.
        ASSERT_TRUE(test::waitUntil([&] {
            pump();
            return view.findChild<QLabel *>(u"profileName"_s) &&
                   m_container->read(profileCardProvider({kRosterSlug, userId})).hasValue() &&
                   !m_container->read(isCurrentUserExternalProvider(kRosterSlug));
        }));
        // One more pass lets the widgets take in the values that have just arrived.
        pump();
    }

    // Treats a hidden widget as absent: it returns the first shown one of that name, or null. A
    // widget is visible only if its ancestors are, so the view must have been shown.
    static QWidget *visible(QWidget &root, const QString &name)
    {
        for (QWidget *each : root.findChildren<QWidget *>(name))
            if (each->isVisible())
                return each;
        return nullptr;
    }

    // As a member it sets the language before SetUp runs and lasts until the fixture is destroyed.
    // The rendering tests change it in place.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

TEST_F(QuickView, ShowsTheCardAndOffersAChat)
{
    // Keeps a listener on the roster for the whole test. Declared before the view, it also
    // outlives it.
    Subscription roster = m_container->listen(
        conversationMembersProvider({std::nullopt, kRosterSlug, MemberStatus::active}),
        [](const auto &) {});
    auto view = open(u"m1"_s);
    settle(*view);
    EXPECT_EQ(view->width(), ProfileQuickView::kCardWidth);
    auto *name = view->findChild<QLabel *>(u"profileName"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), u"Member One"_s);
    auto *presence = qobject_cast<ProfilePresenceIndicator *>(visible(*view, u"profilePresence"_s));
    ASSERT_NE(presence, nullptr);
    EXPECT_EQ(presence->text(), u"Active Now"_s);
    QWidget *chat = visible(*view, u"profileChatButton"_s);
    ASSERT_NE(chat, nullptr);
    // The answer has to be in place before the click. The request goes out through the event loop,
    // hence the wait below.
    m_chats->answer = PersonalChatOutcome{std::nullopt, u"dm-m1"_s};
    QTest::mouseClick(chat, Qt::LeftButton, Qt::NoModifier, chat->rect().center());
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !m_chats->asked.isEmpty();
    }));
    EXPECT_EQ(m_chats->asked, QStringList{u"c1/m1"_s});
}

// The external user here is the signed-in one, not the member whose card is opened.
TEST_F(QuickView, NoChatButtonForOneselfOrForAnExternalUser)
{
    Subscription roster = m_container->listen(
        conversationMembersProvider({std::nullopt, kRosterSlug, MemberStatus::active}),
        [](const auto &) {});
    auto self = open(kUser);
    settle(*self, kUser);
    EXPECT_EQ(visible(*self, u"profileChatButton"_s), nullptr);

    // The previous test shows a chat button for m1, so its absence after this patch comes from the
    // changed roster row. The provider check further down confirms that the first row belongs to
    // the signed-in user.
    m_rosters->patch(kRosterSlug,
                     m_rosters->rowsOf(kRosterSlug).first().value(u"participant_id"_s).toString(),
                     {{u"is_external"_s, true}});
    invalidateConversationRoster(*m_container, kRosterSlug);
    auto other = open(u"m1"_s);
    // settle() waits for a user who is not external and would time out here. Asking for a value
    // that is no longer loading avoids accepting the old rows during the refetch.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return m_container
                   ->read(conversationMembersProvider(
                       {std::nullopt, kRosterSlug, MemberStatus::active}))
                   .hasValue() &&
               !m_container
                    ->read(conversationMembersProvider(
                        {std::nullopt, kRosterSlug, MemberStatus::active}))
                    .isLoading();
    }));
    pump();
    EXPECT_TRUE(m_container->read(isCurrentUserExternalProvider(kRosterSlug)));
    EXPECT_EQ(visible(*other, u"profileChatButton"_s), nullptr);
}

// The name serves twice, in the test name and in the image file names, so it must suit both.
struct QuickViewLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

// Adds only the parameter interface, because QuickView is already a GoogleTest fixture and
// TestWithParam would bring in a second Test base.
class QuickViewRenders
    : public QuickView
    , public ::testing::WithParamInterface<QuickViewLook> {};

// Checks that the images can be saved and compares no pixels. Theme and language are set before a
// view is made, so it is built in its final look.
TEST_P(QuickViewRenders, CardAndNarrowPage)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    Subscription roster = m_container->listen(
        conversationMembersProvider({std::nullopt, kRosterSlug, MemberStatus::active}),
        [](const auto &) {});
    auto card = open(u"m1"_s);
    settle(*card);
    // The loaded content may need another size than the first layout, so the card is fitted again
    // before it is grabbed.
    card->adjustSize();
    const QString dir = test::renderOutputDir(u"members"_s) + u'/';
    const QString look = QString::fromLatin1(GetParam().name);
    EXPECT_TRUE(card->grab().save(dir + u"quick_view_card_"_s + look + u".png"_s));
    auto page = open(u"m1"_s, ProfileQuickView::Form::page);
    // The page gets its narrow size before it settles, so the content is laid out for that width.
    page->resize(390, 760);
    settle(*page);
    EXPECT_TRUE(page->grab().save(dir + u"quick_view_page_"_s + look + u".png"_s));
}

// Each row writes two files, for example quick_view_card_dark_my.png and
// quick_view_page_dark_my.png.
INSTANTIATE_TEST_SUITE_P(Looks, QuickViewRenders,
                         ::testing::Values(QuickViewLook{"light_en", ThemeMode::Light, "en"},
                                           QuickViewLook{"dark_en", ThemeMode::Dark, "en"},
                                           QuickViewLook{"light_my", ThemeMode::Light, "my"},
                                           QuickViewLook{"dark_my", ThemeMode::Dark, "my"}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace tavrin
