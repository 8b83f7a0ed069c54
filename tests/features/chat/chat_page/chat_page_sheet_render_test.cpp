/*
 * Leads one chat page through its sheets, header states, message menu and hover row, saves a
 * picture of each, and checks that the menu keeps clear of its bubble. What other features would
 * supply, such as presence, permissions and forward targets, comes from fixed overrides. The
 * scenes share one window and follow on from each other, so each sheet, menu or extra page is
 * closed before the next scene starts. Sheets and rooms appear some time after they are asked for,
 * hence the waits before the pictures.
 */
#include "chat_page_fixture.h"
#include "core/async/detached_task.h"
#include "features/chat/domain/chat_header_port.h"
#include "features/chat/presentation/chat_page/forward_conversation_side_sheet.h"
#include "features/member/domain/conversation_roster.h"
#include "shared/menus/action_menu_card.h"
#include "shared/permissions/current_permissions_provider.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

struct SheetRenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

// Pictures of the page's forward and action sheets, its header states and its
// read-only form, for a person to look at under $TAVRIN_TEST_OUTPUT/chat_page/.
class ChatPageSheetRender
    : public ChatPageFixture
    , public ::testing::WithParamInterface<SheetRenderCase> {
protected:
    // Gives the header and the forward sheet fixed data. The targets include the room being
    // forwarded from, one without a name and one too long for its tile, so that the picture shows
    // these cases too.
    std::vector<Override> suiteOverrides() override
    {
        ChatHeaderPort header;
        Clock *clock = &m_clock;
        header.watchPresence =
            [clock](QString, std::function<void(std::optional<ChatPeerPresence>)> onChange)
            -> std::shared_ptr<void> {
            // Reports once, during the call itself, a peer who is active and was last seen a
            // minute ago by the test clock. No later change follows, so the handle returned has
            // nothing to stop.
            onChange(ChatPeerPresence{true, clock->now() - std::chrono::minutes(1)});
            return std::make_shared<int>(0);
        };
        // The callbacks do nothing, as the scenes show the header without pressing its buttons.
        header.openGroupInfo = [](QWidget *, ChatGroupInfoRequest) {};
        header.inviteMembers = [](QWidget *, QString, bool) {};
        return {chatHeaderPortProvider.overrideWithValue(std::move(header)),
                directChatPeerIdProvider.overrideWith(
                    [](Ref &, const QString &) { return std::optional<QString>(kChatPagePeer); }),
                currentPermissionsProvider.overrideWithValue(QSet<QString>{u"invite_user"_s}),
                chatPageForwardTargetsProvider.overrideWithValue(QList<ForwardTarget>{
                    {kChatPageRoom, u"This room"_s, std::nullopt},
                    {u"room-a"_s, u"Design Team"_s, std::nullopt},
                    {u"room-b"_s, u"Ko Aung"_s, std::nullopt},
                    {u"room-c"_s, QString(), std::nullopt},
                    {u"room-d"_s,
                     u"A very long conversation name that has to be cut short at "
                     u"the end of its tile"_s,
                     std::nullopt}})};
    }

    // The render test of the page writes to the same folder with the same case names, so a scene
    // name used in both would overwrite a picture.
    void save(const QString &scene)
    {
        pump();
        const QString path = renderOutputDir(u"chat_page"_s) + u'/' + scene + u'_' +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
};

TEST_P(ChatPageSheetRender, LeavesPicturesOfTheSheetsHeadersAndReadOnlyPage)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    seedService(kChatPageRoom, 3);
    seedService(kChatPageRoom, 2, /*own=*/true);
    seedService(kChatPageOther, 2);
    ChatDetailPage &page = openPage();
    // Started without waiting for its end, so that the test can go on while the sheet is open.
    startDetached(page.forwardMessage(room().state().messages.last().id));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        auto *sheet = shown<ForwardConversationSideSheet>(u"forwardSheet"_s);
        // Waiting for the sheet alone is not enough: it can show another body before its list, and
        // the picture is meant to have the list.
        return sheet && sheet->body() == ForwardConversationSideSheet::Body::List;
    }));
    save(u"forward_sheet"_s);
    m_window->pop();
    pump();

    ChatDetailPageConfig archived{kChatPageRoom, false, std::nullopt, {}};
    archived.readOnly = true;
    (void)m_window->push(buildChatDetailPage(*m_container, archived));
    save(u"read_only"_s);
    // Takes the archived page off again, so that the first page is back in front for the header
    // scenes.
    m_window->pop();
    pump();

    // The header of a base group (member count, invitation, information) and
    // of a direct chat whose peer is active now.
    Conversation group = designTeamGroup(12);
    group.isBaseConversation = true;
    page.setConfig(ChatDetailPageConfig{kChatPageRoom, false, group, {}});
    save(u"header_group"_s);
    // A copy of the group with name, type and base flag changed; what is not set here stays as it
    // was in the group.
    Conversation direct = group;
    direct.name = u"Ko Aung"_s;
    direct.type = u"private"_s;
    direct.isBaseConversation = false;
    // This moves the same page to another room, which has to load before its header and rows can
    // be painted.
    page.setConfig(ChatDetailPageConfig{kChatPageOther, false, direct, {}});
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room(kChatPageOther).state().isLoading;
    }));
    save(u"header_direct"_s);

    // The desktop's menu of someone else's message, off its bubble, and the
    // hover row beside a bubble.
    page.setConfig(ChatDetailPageConfig{kChatPageRoom, false, group, {}});
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().isLoading;
    }));
    const QString theirs = room().state().messages.first().id;
    openMenuOn(theirs);
    QWidget *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // The assignment keeps the widget that ended the wait, so menu is set once the assertion
        // has passed.
        return (menu = shown(u"messageActionMenu"_s)) != nullptr;
    }));
    MessageListView *list = page.pane()->list();
    const QRect row = list->rowRect(*indexOf(theirs));
    const auto hit = list->hitAt(row.center());
    ASSERT_TRUE(hit && !hit->second.bubble.isEmpty());
    // The hit gives the bubble relative to its row, so the row's corner is added before mapping: a
    // row at (0, 200) with its bubble at (48, 4) puts it at (48, 204) in the viewport.
    const QRect bubble(list->viewport()->mapToGlobal(row.topLeft() + hit->second.bubble.topLeft()),
                       hit->second.bubble.size());
    const auto *card = static_cast<const ActionMenuCard *>(menu);
    // The card is a rectangle inside the menu widget, so it is mapped by itself; both rectangles
    // are then in global coordinates and can be compared.
    const QRect shownCard(menu->mapToGlobal(card->cardRect().topLeft()), card->cardRect().size());
    EXPECT_FALSE(shownCard.intersects(bubble)) << "the menu covers its bubble";
    save(u"message_menu"_s);
    QTest::keyClick(menu->findChild<QWidget *>(), Qt::Key_Escape);
    // The menu has to be gone before the pointer moves, or it would still lie over the rows in the
    // hover picture.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"messageActionMenu"_s) == nullptr;
    }));
    // From elsewhere first: the pointer of the case before may already rest
    // on this point, and a move to where it is tells the list nothing.
    QTest::mouseMove(list->viewport(), QPoint(1, 1));
    pump();
    QTest::mouseMove(list->viewport(), list->rowRect(*indexOf(theirs)).center());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page.hoverActions() && page.hoverActions()->isVisible();
    }));
    save(u"hover_bar"_s);

    // The action sheet of a narrow window.
    m_window->resize(420, 760);
    page.setConfig(ChatDetailPageConfig{kChatPageRoom, false, group, {}});
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !room().state().isLoading;
    }));
    openMenuOn(room().state().messages.first().id);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"messageActionSheet"_s) != nullptr;
    }));
    save(u"action_sheet"_s);
    // The sheet is a page of its own on the window's stack, so popping once closes it and leaves
    // the chat page.
    m_window->pop();
    pump();
    m_scope.setLanguageCode(u"en"_s);
}

INSTANTIATE_TEST_SUITE_P(ChatPage, ChatPageSheetRender,
                         ::testing::Values(SheetRenderCase{"light_en", ThemeMode::Light, "en"},
                                           SheetRenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           SheetRenderCase{"light_my", ThemeMode::Light, "my"},
                                           SheetRenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
