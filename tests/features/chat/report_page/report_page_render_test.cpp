/*
 * Saves pictures of the report page as an owner sees it, once per theme and language listed at the
 * end. Reports go into the fake service before the page is opened, and the test then waits until
 * the list has filled. The three scenes build on one another: the page as it opens, the same page
 * scrolled back, and that page in a narrow window. Only loading and saving are checked; the
 * appearance is for a person to judge.
 */
#include "features/auth/domain/company.h"
#include "features/chat/chat_page/chat_page_fixture.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/company/domain/company_providers.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The name ends up in the picture's file name, so two cases with the same name would overwrite
// each other's files.
struct ReportRenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

// The report page over the real room and the fake service, as an owner
// reads it, on a desktop window and on a narrow one.
class ReportPageRender
    : public ChatPageFixture
    , public ::testing::WithParamInterface<ReportRenderCase> {
protected:
    // Replaces the current company with one whose role is owner, so the page does not have to load
    // it. The provider holds an optional, hence the explicit wrapping.
    std::vector<Override> suiteOverrides() override
    {
        Company company;
        company.id = u"501"_s;
        auto role = std::make_shared<Role>();
        role->systemType = u"owner"_s;
        company.role = role;
        return {currentCompanyProvider.overrideWithValue(std::optional<Company>(company))};
    }

    // Pumps first so that changes made just before, such as a jump or a resize, are in the
    // picture. A failed save is an expectation, so the remaining scenes are still written. A file
    // is called, for example, narrow_dark_my.png.
    void save(const QString &scene)
    {
        pump();
        const QString path = renderOutputDir(u"report_page"_s) + u'/' + scene + u'_' +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
};

TEST_P(ReportPageRender, LeavesPicturesOfThePage)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    for (int i = 0; i < 14; ++i) {
        // Five reports a day: i / 5 moves the date and i the minute. Report 0 is at 09:10 on 1
        // March, report 5 at 09:15 on 2 March and report 13 at 09:23 on 3 March, so times rise
        // with i.
        const QString at = u"2024-03-%1T09:%2:00.000000Z"_s.arg(1 + i / 5, 2, 10, QChar(u'0'))
                               .arg(10 + i, 2, 10, QChar(u'0'));
        // Makes reports 1, 5, 9 and 13 the viewer's own; sender, name and type below follow from
        // it and have to agree.
        const bool own = i % 4 == 1;
        // The body is rich text as a JSON list of inserts, with a bold run and a line break. The
        // first eight reports are seen, and every third one, from report 0 on, has two comments.
        m_chat->putMessage(
            kChatPageRoom,
            QJsonObject{
                {u"sender_id"_s, own ? kSocketTestUser : kChatPagePeer},
                {u"sender"_s, own ? u"Mya"_s : u"Aung"_s},
                {u"message"_s, u"[{\"insert\":\"Report %1: \"},{\"insert\":\"stock and "
                               u"visits\",\"attributes\":{\"bold\":true}},{\"insert\":"
                               u"\"\\nShelves filled, two visits booked.\\n\"}]"_s.arg(i + 1)},
                {u"message_type"_s, u"text"_s},
                {u"type"_s, own ? u"send"_s : u"receive"_s},
                {u"is_seen"_s, i < 8},
                {u"comment_count"_s, i % 3 == 0 ? 2 : 0},
                {u"created_at"_s, at},
                {u"updated_at"_s, at}});
    }
    Conversation report;
    report.id = u"c-"_s + kChatPageRoom;
    // The slug is the room's own key, while the id above is that key with a prefix; the page's
    // configuration is given the bare key as well.
    report.slug = kChatPageRoom;
    report.name = u"Weekly reports"_s;
    report.isChatRoleParticipant = true;
    auto *page =
        new ReportDetailPage(*m_container, ReportDetailPageConfig{kChatPageRoom, true, report});
    (void)m_window->push(page);
    // Loading takes several turns of the event loop, so each check pumps first. The bound also
    // keeps the index used for the jump below well above zero.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->pane()->list()->displayCount() > 10;
    }));
    save(u"desktop"_s);
    // Reading older reports: the pill names the day, the button counts what is below.
    page->pane()->list()->jumpTo(page->pane()->list()->displayCount() - 3, 1.0);
    save(u"desktop_reading"_s);
    // Done last, so the narrow picture continues from the scrolled position, not from a fresh
    // page.
    m_window->resize(420, 760);
    save(u"narrow"_s);
    m_scope.setLanguageCode(u"en"_s);
}

INSTANTIATE_TEST_SUITE_P(ReportPage, ReportPageRender,
                         ::testing::Values(ReportRenderCase{"light_en", ThemeMode::Light, "en"},
                                           ReportRenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           ReportRenderCase{"light_my", ThemeMode::Light, "my"},
                                           ReportRenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
