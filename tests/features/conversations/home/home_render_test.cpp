/*
 * Drives the home page through its visible states and writes a picture of each one, once per theme
 * and language. The test first opens the page on a service without rooms, then seeds rooms and
 * reloads the two list providers, and from there moves through search failure, side sheets, a
 * narrow window and the archive. Each state is awaited before save() grabs the window, and each
 * sheet is popped before the next step, so the order of the steps decides what a picture shows.
 */
#include "fake_service/fake_answer.h"
#include "features/conversations/presentation/home/archive_confirm_side_sheet.h"
#include "features/conversations/presentation/home/archived_chats_view.h"
#include "features/conversations/presentation/home/create_conversation_side_sheet.h"
#include "home_fixture.h"
#include "shared/fields/common_search_field.h"
#include "support/case_name.h"
#include "support/render_output.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

struct HomeLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class HomeRenders
    : public HomeFixture
    , public ::testing::WithParamInterface<HomeLook> {
protected:
    void TearDown() override
    {
        // Language and theme are changed by the test body. The language goes back while the
        // fixture is still up; the theme controller is reached through a free function and keeps
        // its mode after the fixture, so it is reset last.
        scope.setLanguageCode(u"en"_s);
        HomeFixture::TearDown();
        themeController().setMode(ThemeMode::Light);
    }
    void save(const QString &screen)
    {
        pump();
        // The case name ends the file name, so the four looks do not overwrite each other:
        // "desktop_rows" under dark_my becomes desktop_rows_dark_my.png.
        const QString path = renderOutputDir(u"chat_home"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }
    void seed()
    {
        // Rooms 1 to 4 make up the four rows the test waits for in the first list. Room 8 is
        // loaded through the client list and room 30 is archived, so neither counts there. The
        // unseen counts 120 and 99 put a three-digit and a two-digit number into the same picture.
        QJsonObject busy = homeRoom(u"1"_s, u"Buyers and sellers of the river market"_s);
        busy.insert(u"unseen_messages_count"_s, 120);
        busy.insert(u"latest_message"_s,
                    QJsonObject{{u"id"_s, u"m1"_s},
                                {u"sender_name"_s, u"Aye"_s},
                                {u"sender_id"_s, u"u2"_s},
                                {u"message_type"_s, u"text"_s},
                                {u"message"_s, u"The shipment leaves at noon"_s},
                                {u"created_at"_s, u"2030-05-01T08:00:00.000000Z"_s}});
        put(busy);
        QJsonObject mine = homeRoom(u"2"_s, u"Couriers"_s);
        mine.insert(u"unseen_messages_count"_s, 99);
        mine.insert(u"latest_message"_s,
                    QJsonObject{{u"id"_s, u"m2"_s},
                                {u"sender_name"_s, u"Me"_s},
                                {u"sender_id"_s, u"u1"_s},
                                {u"message_type"_s, u"image"_s},
                                {u"created_at"_s, u"2030-04-30T08:00:00.000000Z"_s}});
        put(mine);
        put(homeRoom(u"3"_s, u"Buzzing room"_s));
        buzzing.insert(u"room-3"_s);
        QJsonObject invited = homeRoom(u"4"_s, u"Planning"_s);
        invited.insert(u"participant_status"_s, u"pending"_s);
        put(invited);
        QJsonObject client = homeRoom(u"8"_s, u"Outside partner"_s, true);
        client.insert(u"unseen_messages_count"_s, 7);
        put(client);
        QJsonObject old = homeRoom(u"30"_s, u"Old launch"_s);
        old.insert(u"is_archived"_s, true);
        old.insert(u"archived_at"_s, u"2026-01-05T09:00:00.000000Z"_s);
        old.insert(u"archived_by"_s, QJsonObject{{u"id"_s, u"u2"_s}, {u"name"_s, u"Aye"_s}});
        put(old);
    }
};

TEST_P(HomeRenders, TheHomeItsStatesAndItsSheets)
{
    themeController().setMode(GetParam().mode);
    scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    openHome(1280);
    ASSERT_NE(waitShown(u"conversationEmptyView"_s), nullptr);
    save(u"desktop_empty"_s);

    seed();
    // Seeding changes only what the service answers. The page has already loaded its empty lists,
    // so both notifiers must load again; chats and clients sit under separate keys and need a call
    // each.
    runTask(container
                ->read(conversationListProvider(
                           ConversationListKey{u"co-1"_s, ConversationListType::Chat})
                           .notifier())
                .loadConversations());
    runTask(container
                ->read(conversationListProvider(
                           ConversationListKey{QString(), ConversationListType::Client})
                           .notifier())
                .loadConversations());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->listView(0)->rowCount() == 4;
    }));
    clickRow(0, 1);
    save(u"desktop_rows"_s);

    click(shown(u"homeSearchToggle"_s));
    // The failure is scripted before the text is set, because the search request goes out once the
    // clock has moved 300 ms.
    service.script("GET", u"/conversation/list"_s, FakeResponse::message(500, u"Server Error"_s));
    waitShown<CommonSearchField>(u"homeSearchField"_s)->setText(u"Buy"_s);
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_NE(waitShown(u"conversationErrorView"_s), nullptr);
    save(u"desktop_error"_s);
    click(shown(u"homeSearchClose"_s));

    click(shown(u"homeCreateConversation"_s));
    ASSERT_NE(waitShown(u"createConversationSideSheet"_s), nullptr);
    save(u"create_sheet"_s);
    window->pop();
    pump();

    // The sheet's task finishes only when the sheet is done, so it is connected to an empty
    // callback instead of awaited; awaiting it here would block the test before the picture.
    QCoro::connect(
        ArchiveConfirmSideSheet::show(page, *container, page->listView(0)->row(0).conversation),
        page, [] {});
    ASSERT_NE(waitShown(u"archiveConfirmSideSheet"_s), nullptr);
    save(u"archive_sheet"_s);
    window->pop();
    pump();

    window->resize(600, 900);
    pump();
    save(u"narrow_rows"_s);

    window->resize(1280, 800);
    auto *archived = new ArchivedChatsView(*container);
    (void)window->push(archived);
    ASSERT_NE(waitShown(u"archivedWatermark"_s), nullptr);
    save(u"archived"_s);
}

// Two themes crossed with two languages; the first field names both the test case and its
// pictures.
INSTANTIATE_TEST_SUITE_P(Looks, HomeRenders,
                         ::testing::Values(HomeLook{"light_en", ThemeMode::Light, "en"},
                                           HomeLook{"dark_en", ThemeMode::Dark, "en"},
                                           HomeLook{"light_my", ThemeMode::Light, "my"},
                                           HomeLook{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
