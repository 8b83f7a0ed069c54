/*
 * Drives the forward sheet on a chat page over a fake service: opening it for one message or a
 * selection, searching, choosing a target, then checking the toast and the copies the service
 * stored. The fixture puts two more rooms into the service and swaps in the real conversation
 * repository. Tests seed messages before they open the page, wait for the sheet's body, and choose
 * a target; the toast is awaited before stored copies are read, because the sheet closing does not
 * show that the request was answered. The last, parameterised test calls the filter function
 * directly, with no page.
 */
#include "chat_page_fixture.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/presentation/chat_page/forward_conversation_side_sheet.h"
#include "features/chat/presentation/room_view_state.h"
#include "support/case_name.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// These slugs identify the rooms in the fake service and also end the "forwardTarget:" widget
// names that choose() clicks.
const QString kForwardDesign = u"room-design"_s;
const QString kForwardUnnamed = u"room-unnamed"_s;

// The page over the real conversation repository too, so the sheet's targets
// come from the fake service.
class ForwardSheet : public ChatPageFixture {
protected:
    void SetUp() override
    {
        ChatPageFixture::SetUp();
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-design"_s},
                                            {u"slug"_s, kForwardDesign},
                                            {u"name"_s, u"Design Team"_s}},
                                {kSocketTestUser});
        // Stored without a name: the list must still offer it, while a search for "DESIGN" must
        // not find it.
        m_chat->putConversation(
            QJsonObject{{u"id"_s, u"c-unnamed"_s}, {u"slug"_s, kForwardUnnamed}},
            {kSocketTestUser});
    }

    std::vector<Override> suiteOverrides() override
    {
        // Built on the fixture's own api, database, preferences and clock. The ReverbService
        // pointer is empty, so the repository runs here without one.
        auto repository = std::make_shared<ConversationRepositoryImpl>(
            std::make_shared<ConversationRemoteDataSource>(*m_api, m_clock, m_random),
            std::make_shared<ConversationLocalDataSource>(m_db.db().cachedConversationsDao(),
                                                          *m_prefs, m_clock),
            std::shared_ptr<ReverbService>(), m_clock);
        return {conversationRepositoryProvider.overrideWithValue(
            std::shared_ptr<ConversationRepository>(std::move(repository)))};
    }

    // Looked up afresh on each call, so null stands for "closed" in the waiting loops.
    ForwardConversationSideSheet *sheet() const
    {
        return shown<ForwardConversationSideSheet>(u"forwardSheet"_s);
    }

    /// Waits for the sheet to show its list (or another body).
    ForwardConversationSideSheet *
    waitForSheet(ForwardConversationSideSheet::Body body = ForwardConversationSideSheet::Body::List)
    {
        // A timeout only records a failure, with the body's number or -1 for no sheet, and the
        // result may then be null. A test that goes on to use the pointer asserts it first.
        EXPECT_TRUE(waitUntil([&] {
            pump();
            return sheet() && sheet()->body() == body;
        })) << "shown body: "
            << (sheet() ? int(sheet()->body()) : -1);
        return sheet();
    }

    // The sheet must be open. One pump after the text is set lets the caller read the filtered
    // list straight away.
    void search(const QString &text)
    {
        auto *field = sheet()->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        field->setText(text);
        pump();
    }

    // Returns once the sheet is gone, which says nothing about the outcome: a refused forward
    // closes it too. Follow it with toastSays().
    void choose(const QString &slug)
    {
        click(shown(u"forwardTarget:"_s + slug));
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return sheet() == nullptr;
        }));
    }

    // Reads what the service stored rather than what the page shows. The service's message order
    // is kept, and the bulk test relies on that to check oldest first.
    QList<QJsonObject> forwardedInto(const QString &slug) const
    {
        QList<QJsonObject> copies;
        for (const QJsonObject &m : m_chat->messages(slug))
            if (m.value(u"is_forwarded"_s).toBool())
                copies.append(m);
        return copies;
    }

    bool toastSays(const QString &text)
    {
        // Compared as an optional, so having no toast never equals a text, not even an empty one.
        const bool said = waitUntil([&] {
            pump();
            return AppToast::liveMessage() == std::optional<QString>(text);
        });
        if (!said)
            ADD_FAILURE() << "toast: " << AppToast::liveMessage().value_or(u"none"_s).toStdString();
        return said;
    }
};

TEST_F(ForwardSheet, OneMessageGoesToTheSearchedTargetNeverBackToItsOwnRoom)
{
    seedService(kChatPageRoom, 3);
    openPage();
    const ChatMessage picked = room().state().messages.last();
    openMenuOn(picked.id);
    click(shown(u"actionForward"_s));
    ForwardConversationSideSheet *open = waitForSheet();
    ASSERT_NE(open, nullptr);
    // The room forwarded from is left out although the service lists it.
    EXPECT_EQ(open->shownSlugs(), (QStringList{kChatPageOther, kForwardDesign, kForwardUnnamed}));
    EXPECT_NE(shown(u"forwardClose"_s), nullptr);

    // Upper case on purpose: it has to find "Design Team".
    search(u"DESIGN"_s);
    EXPECT_EQ(open->shownSlugs(), QStringList{kForwardDesign});
    search(u"nobody here"_s);
    EXPECT_EQ(open->body(), ForwardConversationSideSheet::Body::Empty);
    EXPECT_EQ(shown<QLabel>(u"forwardEmpty"_s)->text(), u"No results found"_s);
    search(QString());
    EXPECT_EQ(open->shownSlugs().size(), 3);

    choose(kForwardDesign);
    ASSERT_TRUE(toastSays(u"Message forwarded"_s));
    ASSERT_EQ(forwardedInto(kForwardDesign).size(), 1);
    EXPECT_EQ(forwardedInto(kForwardDesign).first().value(u"message"_s).toString(), picked.message);
    // The path carries the message's id, so the target room is looked for in the request's body.
    EXPECT_EQ(m_service.lastRequest("POST", u"/message/{id}/forward"_s)
                  ->json()
                  .value(u"slug"_s)
                  .toString(),
              kForwardDesign);
}

TEST_F(ForwardSheet, ASelectionGoesInOneRequestOldestFirstAndEnds)
{
    seedService(kChatPageRoom, 4);
    ChatDetailPage &page = openPage();
    const QList<ChatMessage> messages = room().state().messages;
    // Picked newest first, index 2 and then 1, while the copies must arrive as 1 and then 2.
    // Sending in the order of picking would fail here.
    page.startSelection(messages.at(2).id);
    m_container->read(messageSelectionProvider(kChatPageRoom).notifier()).toggle(messages.at(1).id);
    pump();
    click(shown(u"selectionForward"_s));
    waitForSheet();
    choose(kChatPageOther);
    ASSERT_TRUE(toastSays(u"Message forwarded"_s));
    const QList<QJsonObject> copies = forwardedInto(kChatPageOther);
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(copies.at(0).value(u"message"_s).toString(), messages.at(1).message);
    EXPECT_EQ(copies.at(1).value(u"message"_s).toString(), messages.at(2).message);
    // Two messages, yet a single request to the bulk route.
    EXPECT_EQ(m_service.requests("POST", u"/message/forward-bulk"_s).size(), 1);
    EXPECT_FALSE(m_container->read(messageSelectionProvider(kChatPageRoom)).isActive);
    EXPECT_NE(shown(u"composerSlot"_s), nullptr);
}

TEST_F(ForwardSheet, ARefusedForwardToastsAndLeavesTheListAsItWas)
{
    seedService(kChatPageRoom, 3);
    openPage();
    const QList<ChatMessage> before = room().state().messages;
    // Scripted before the click, so the forward itself is what gets the 500.
    m_service.script("POST", u"/message/{id}/forward"_s,
                     FakeResponse::message(500, u"Server busy"_s));
    openMenuOn(before.last().id);
    click(shown(u"actionForward"_s));
    waitForSheet();
    choose(kForwardDesign);
    // The room's own error text, the service's message.
    ASSERT_TRUE(toastSays(u"Server busy"_s));
    EXPECT_TRUE(forwardedInto(kForwardDesign).isEmpty());
    // The whole list is compared, so neither an extra bubble nor a changed message may remain
    // after the failure.
    EXPECT_EQ(room().state().messages, before);
    EXPECT_FALSE(room().state().isForwarding);
}

TEST_F(ForwardSheet, ClosingForwardsNothingAndAReopenFetchesAnewWithAnEmptySearch)
{
    seedService(kChatPageRoom, 2);
    openPage();
    const QString id = room().state().messages.last().id;
    openMenuOn(id);
    click(shown(u"actionForward"_s));
    waitForSheet();
    search(u"Design"_s);
    click(shown(u"forwardClose"_s));
    // The first sheet must be gone before the second opening, or waitForSheet() could find the old
    // one.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return sheet() == nullptr;
    }));
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/forward"_s).isEmpty());

    // The second opening asks the service again; this time it fails.
    m_service.script("GET", u"/conversation/forward-targets"_s,
                     FakeResponse::message(500, u"Targets are down"_s));
    openMenuOn(id);
    click(shown(u"actionForward"_s));
    ForwardConversationSideSheet *again = waitForSheet(ForwardConversationSideSheet::Body::Error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(shown<QLabel>(u"forwardError"_s)->text(), u"Targets are down"_s);
    // "Design" was typed into the first sheet and must not carry over, even when the targets fail
    // to load.
    EXPECT_EQ(again->findChild<QLineEdit *>()->text(), QString());
    EXPECT_EQ(m_service.requests("GET", u"/conversation/forward-targets"_s).size(), 2);
}

TEST_F(ForwardSheet, AConfidentialConversationOffersNoForward)
{
    seedService(kChatPageRoom, 2);
    Conversation confidential;
    confidential.slug = kChatPageRoom;
    confidential.isConfidential = true;
    ChatDetailPage &page = openPage(kChatPageRoom, confidential);
    const QString id = room().state().messages.last().id;
    openMenuOn(id);
    // Reply being there proves that the menu is open, so the missing Forward row is not just a
    // missing menu.
    EXPECT_NE(shown(u"actionReply"_s), nullptr);
    EXPECT_EQ(shown(u"actionForward"_s), nullptr);
    page.startSelection(id);
    pump();
    ASSERT_NE(shown(u"selectionForward"_s), nullptr);
    // The selection bar differs from the menu: its button stays in place but is disabled.
    EXPECT_FALSE(shown(u"selectionForward"_s)->isEnabled());
}

struct ForwardFilterCase {
    const char *name;
    QString query;
    QStringList expected;
};

class ForwardFilter : public ::testing::TestWithParam<ForwardFilterCase> {};

TEST_P(ForwardFilter, KeepsTheServicesOrder)
{
    // One entry for each rule: no slug is dropped, "here" is the source room and is dropped, "
    // beta" starts with a space, and the last has no name but stays when the query is empty.
    const QList<ForwardTarget> targets{{u"a"_s, u"Alpha Team"_s, std::nullopt},
                                       {QString(), u"No slug"_s, std::nullopt},
                                       {u"here"_s, u"Alpha Here"_s, std::nullopt},
                                       {u"b"_s, u" beta"_s, std::nullopt},
                                       {u"c"_s, QString(), std::nullopt}};
    QStringList slugs;
    for (const ForwardTarget &t : filterForwardTargets(targets, u"here"_s, GetParam().query))
        slugs.append(t.slug);
    EXPECT_EQ(slugs, GetParam().expected);
}

// The query " a" tells whether spaces count: trimmed to "a" it would find "Alpha Team" and "
// beta", but as typed it matches no name. "ALPHA" would also fit "Alpha Here", which is left out
// as the source.
INSTANTIATE_TEST_SUITE_P(
    Targets, ForwardFilter,
    ::testing::Values(ForwardFilterCase{"no_query_drops_source_and_slugless",
                                        QString(),
                                        {u"a"_s, u"b"_s, u"c"_s}},
                      ForwardFilterCase{"any_letter_case", u"ALPHA"_s, {u"a"_s}},
                      ForwardFilterCase{"leading_space_kept", u" b"_s, {u"b"_s}},
                      ForwardFilterCase{"leading_space_must_match", u" a"_s, {}},
                      ForwardFilterCase{"nothing_matches", u"zeta"_s, {}}),
    CaseName{});

} // namespace
} // namespace tavrin::test
