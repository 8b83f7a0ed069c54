#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/media_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/link_preview_fetcher.h"
#include "features/chat/domain/link_previews.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kPreviewReaderEmail = u"khin@example.test"_s;

// The session's link previews as the program assembles them: the page reader
// that refuses this machine's addresses, behind the session's gate.
class ChatMediaEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"82"_s}, {u"name"_s, u"Khin"_s}, {u"email"_s, kPreviewReaderEmail}},
                u"token-khin"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"402"_s}, {u"name"_s, u"Khin Tea"_s}}}}});
        ASSERT_TRUE(m_pages.listen());
        m_pageSet->put(u"tea"_s, "<meta property=\"og:title\" content=\"Tea\">");
        test::installPreviewPageRoutes(m_pages, m_pageSet);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { m_app.reset(); }

    test::FakeService m_service;
    test::FakeHttpServer m_pages;
    std::shared_ptr<test::FakePreviewPages> m_pageSet = std::make_shared<test::FakePreviewPages>();
};

TEST_F(ChatMediaEndToEnd, TheSessionsLinkPreviewsRefuseThisMachine)
{
    ASSERT_TRUE(waitForRoute(RootRoute::signIn));
    signInWithCode(m_service, kPreviewReaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());
    EXPECT_NE(
        std::dynamic_pointer_cast<LinkPreviewFetcher>(session->read(openGraphFetcherProvider)),
        nullptr);

    // A member posts an address of the reader's own machine: no card, no request.
    const QString local = m_pages.origin().toString() + u"/page/tea"_s;
    std::optional<AsyncValue<std::optional<LinkPreview>>> seen;
    auto sub = session->listen(
        linkPreviewProvider(local),
        [&seen](const AsyncValue<std::optional<LinkPreview>> &value) { seen = value; },
        FireImmediately::Yes);
    ASSERT_TRUE(test::waitUntil([&] { return seen && !seen->isLoading(); }));
    EXPECT_TRUE(seen->hasError());
    EXPECT_TRUE(m_pages.requests().isEmpty());
}

} // namespace
} // namespace tavrin
