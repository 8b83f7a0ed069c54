/*
 * Renders the memory page and its sheets offscreen over the fake service, checks what is visible
 * and where the bubbles stand, and saves pictures of each look. The store or a scripted answer is
 * prepared first, since creating the page starts its first load. The socket is refused, so pages
 * are read over HTTP. A second fixture pages through a hundred memories to check that scrolling up
 * loads older ones without moving what is being read.
 */
#include "features/memories/presentation/core_memory_page.h"
#include "features/memories/presentation/core_memory_sheets.h"

#include "core_memory_list_fixture.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/drafts/pending_list_card.h"
#include "shared/lists/windowed_widget_list.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QApplication>
#include <QEnterEvent>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::waitUntil;

struct PageLook {
    // Also names the test case and ends the file name of each picture.
    const char *name;
    ThemeMode mode;
    const char *language;
    // The two widths used, 1100 and 420, lie on either side of the 1024 from which the delete
    // button is shown.
    int width;
};

// The page offscreen over the fake service, in each theme, language and width.
class CoreMemoryPageLooks
    : public test::CoreMemoryListFixture
    , public ::testing::WithParamInterface<PageLook> {
protected:
    // Theme and language are set before any widget exists, so the page is built in them from the
    // start. Motion is off so that a picture does not catch an animation halfway.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
        CoreMemoryListFixture::SetUp();
        m_service.pusher().setRefuseConnections(true);
    }

    // The page holds a reference to the container, so the widgets go before the base fixture is
    // torn down. The theme controller is shared by the whole process and would carry a dark theme
    // into later tests.
    void TearDown() override
    {
        m_host.reset();
        CoreMemoryListFixture::TearDown();
        themeController().setMode(ThemeMode::Light);
    }

    CoreMemoryDetailPage *open()
    {
        m_host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(QMargins());
        auto *page = new CoreMemoryDetailPage(*m_container, m_host.get());
        layout->addWidget(page);
        m_host->resize(GetParam().width, 640);
        m_host->show();
        return page;
    }

    // A widget that was never created and one that is hidden, itself or through a parent, both
    // count as not shown.
    bool shows(const QString &name) const
    {
        auto *widget = m_host->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }

    // Pending events are handled first so that layout and painting are up to date. The picture is
    // not compared with anything; only writing it can fail. An example name is
    // loading_light_en_desktop.png.
    void save(const QString &screen)
    {
        QCoreApplication::processEvents();
        const QString path = test::renderOutputDir(u"memories"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_host->grab().save(path)) << path.toStdString();
    }

    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<QWidget> m_host;
};

TEST_P(CoreMemoryPageLooks, ASpinnerWhileTheFirstPageLoadsThenItsFailureWithRetry)
{
    // The gate holds the answer back before its headers, which keeps the page in its loading state
    // for as long as the checks and the picture need.
    test::FakeGate gate;
    // An answer without its list: a failure to show, never an empty company.
    m_service.script(
        "GET", u"/core-company-memories"_s,
        test::FakeAnswer::stallBeforeHeaders(&gate, test::FakeResponse::json(QJsonObject())));
    open();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    EXPECT_TRUE(shows(u"coreMemoryLoading"_s));
    save(u"loading"_s);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return shows(u"coreMemoryLoadError"_s); }));
    // The error and the empty state must not be confused, as the empty one would tell a company
    // that it has no memories.
    EXPECT_FALSE(shows(u"coreMemoryEmpty"_s));
    save(u"error"_s);
}

TEST_P(CoreMemoryPageLooks, AFailureWithoutAServiceMessageIsSaidInTheUsersLanguage)
{
    // Replaces the language of the look, so all four cases check the same text. The picture has
    // its own name to keep it from overwriting the one from the test above.
    m_scope.setLocalizations(AppLocalizations::forLanguageCode(u"my"));
    m_service.script("GET", u"/core-company-memories"_s, test::FakeResponse::json(QJsonObject()));
    open();
    ASSERT_TRUE(waitUntil([&] { return shows(u"coreMemoryLoadError"_s); }));
    const auto *text = m_host->findChild<QLabel *>(u"errorText"_s);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), AppLocalizations::forLanguageCode(u"my").memoriesLoadFailed());
    save(u"error_my"_s);
}

TEST_P(CoreMemoryPageLooks, ACompanyWithoutMemoriesShowsItsEmptyState)
{
    // A draft alone leaves the feed empty, because the page lists sent memories only.
    m_store->add(QJsonObject{{u"status"_s, u"draft"_s}});
    open();
    ASSERT_TRUE(waitUntil([&] { return shows(u"coreMemoryEmpty"_s); }));
    EXPECT_FALSE(m_host->findChild<QLabel *>(u"coreMemoryEmptyText"_s)->text().isEmpty());
    save(u"empty"_s);
}

TEST_P(CoreMemoryPageLooks, BubblesStandNewestAtTheBottomInViewOfTheNewest)
{
    for (int i = 0; i < 6; ++i)
        m_store->add(QJsonObject{
            {u"title"_s, i == 5 ? u"Opening hours"_s : QString()},
            {u"author"_s, QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Moe Moe"_s}}},
            {u"content"_s, u"[{\"insert\":\"Memory %1 for @[Aye](9)\\n\"}]"_s.arg(i + 1)}});
    CoreMemoryDetailPage *page = open();
    WindowedWidgetList *list = page->list();
    // Gives null while the list has no widget for that row, so it also tells whether a bubble
    // exists yet.
    const auto bubble = [&](const QString &id) {
        return qobject_cast<CoreMemoryBubble *>(list->widgetFor(id));
    };
    ASSERT_TRUE(waitUntil([&] { return list->rowCount() == 6 && bubble(u"m6"_s); }));
    QCoreApplication::processEvents();
    const QScrollBar *bar = list->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum()) << "the page opens at the newest";
    EXPECT_LE(bubble(u"m6"_s)->geometry().bottom(), list->viewport()->height());
    // Together with the line before, this puts the lower edge within the last 40 pixels of the
    // viewport.
    EXPECT_GT(bubble(u"m6"_s)->geometry().bottom(), list->viewport()->height() - 40)
        << "the newest stands at the bottom";
    // The newest under the pointer: its deletion shows on desktop windows only.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(bubble(u"m6"_s), &enter);
    const auto *remove = bubble(u"m6"_s)->findChild<QWidget *>(u"coreMemoryDelete"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->isVisible(), GetParam().width >= 1024);
    save(u"list"_s);
    list->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    // The bubble for m1 is looked up only after scrolling, as the list may not build widgets for
    // rows far from the view.
    ASSERT_NE(bubble(u"m1"_s), nullptr) << "the oldest stands at the top";
    EXPECT_LT(bubble(u"m1"_s)->geometry().top(), 40);
}

TEST_P(CoreMemoryPageLooks, TheDetailAndThePendingSheets)
{
    // The sheets are built directly and not through the page, so this test makes its own host for
    // each of them.
    m_store->add(
        QJsonObject{{u"status"_s, u"draft"_s},
                    {u"content"_s, u"[{\"insert\":\"Holiday rota for @[Aye](9)\\n\"}]"_s}});
    m_store->add(QJsonObject{{u"status"_s, u"draft"_s},
                             {u"type"_s, u"announcement"_s},
                             {u"title"_s, u"New menu"_s},
                             {u"content"_s, u"[{\"insert\":\"Tea leaf salad on Fridays\\n\"}]"_s},
                             {u"scheduled_at"_s, u"2026-02-01T03:00:00.000Z"_s}});
    const QJsonObject released = m_store->add(QJsonObject{
        {u"title"_s, u"Suppliers"_s},
        {u"audience_mode"_s, u"selected_roles"_s},
        {u"audience_meta"_s, QJsonObject{{u"system_roles"_s, QJsonArray{u"management"_s}}}},
        {u"content"_s, u"[{\"insert\":\"Rice from Daw Mya, oil from U Ba\\n\"}]"_s}});
    // The reading time only stands in for a time that cannot be read, so a fixed zero will do.
    const std::optional<CoreMemoryModel> model =
        CoreMemoryModel::fromJson(released, Instant::fromMillis(0));
    ASSERT_TRUE(model.has_value());

    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(QMargins());
    layout->addWidget(new CoreMemoryDetailSheet(*m_container, model->memory, {}, m_host.get()));
    // The sheet is at most 520 wide: the 1100 looks give 520 and the 420 looks keep 420.
    m_host->resize(std::min(GetParam().width, 520), 520);
    m_host->show();
    save(u"detail_sheet"_s);

    // Assigning the new host deletes the first one with its sheet and layout, so the layout
    // pointer must be set again before it is used.
    m_host = std::make_unique<QWidget>();
    layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(QMargins());
    auto *pending = new CoreMemoryPendingListSideSheet(*m_container, {}, m_host.get());
    layout->addWidget(pending);
    m_host->resize(std::min(GetParam().width, 520), 640);
    m_host->show();
    // The two drafts have cards; the released memory must not add a third.
    ASSERT_TRUE(waitUntil([&] { return m_host->findChildren<PendingListCard *>().size() == 2; }));
    save(u"pending_sheet"_s);
}

// Paging through a company's memories by scrolling up, over the fake service.
class CoreMemoryPagePaging : public test::CoreMemoryListFixture {
protected:
    // The hundred memories are stored before the page is created, because its first load starts
    // then. In pages of 30 they leave a fourth page of 10 that the test never reaches.
    void SetUp() override
    {
        CoreMemoryListFixture::SetUp();
        m_service.pusher().setRefuseConnections(true);
        for (int i = 0; i < 100; ++i)
            m_store->add(QJsonObject{
                {u"author"_s, QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Moe Moe"_s}}},
                {u"content"_s, u"[{\"insert\":\"Memory %1\\n\"}]"_s.arg(i + 1)}});
        m_host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(QMargins());
        m_page = new CoreMemoryDetailPage(*m_container, m_host.get());
        layout->addWidget(m_page);
        m_host->resize(1100, 640);
        m_host->show();
    }

    void TearDown() override
    {
        m_host.reset();
        CoreMemoryListFixture::TearDown();
    }

    qsizetype pagesAsked(int page) const
    {
        // Each comparison adds 0 or 1, so this counts the requests for that page number, repeated
        // ones included.
        qsizetype asked = 0;
        for (const test::FakeRequest &request :
             m_service.requests("GET", u"/core-company-memories"_s))
            asked += request.query.queryItemValue(u"page"_s) == QString::number(page);
        return asked;
    }
    qsizetype listed() const { return m_container->read(coreMemoryListProvider).memories.size(); }
    CoreMemoryBubble *bubble(const QString &id) const
    {
        return qobject_cast<CoreMemoryBubble *>(m_page->list()->widgetFor(id));
    }
    // Handling one event can post others, such as a new layout after rows were added, so a single
    // pass may stop too early.
    void settle() const
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> m_host;
    // Owned by the host through the widget tree, so it is not valid after TearDown resets the
    // host.
    CoreMemoryDetailPage *m_page = nullptr;
};

TEST_F(CoreMemoryPagePaging, OlderPagesComeOnlyAsTheReaderScrollsUpAndKeepTheirPlace)
{
    ASSERT_TRUE(waitUntil([&] { return listed() == 30 && bubble(u"m100"_s); }));
    settle();
    EXPECT_EQ(pagesAsked(2), 0) << "the newest page is read without the older ones";
    // Thirty rows are listed but fewer widgets exist, which shows that rows outside the view are
    // not built.
    EXPECT_LT(m_page->findChildren<CoreMemoryBubble *>().size(), 30)
        << "only the memories near the view have bubbles";

    // Up to the oldest loaded: the next page comes, and the memory read stays put.
    QScrollBar *bar = m_page->list()->verticalScrollBar();
    bar->setValue(0);
    settle();
    ASSERT_NE(bubble(u"m71"_s), nullptr);
    // The first page holds m100 down to m71, so m71 is the top row. Its place has to be noted
    // before page 2 arrives above it.
    const int readTop = bubble(u"m71"_s)->geometry().top();
    // The rows can be listed while the load is still being finished. Waiting for both keeps the
    // next scroll from falling into a load under way.
    ASSERT_TRUE(waitUntil([&] {
        return listed() == 60 && !m_container->read(coreMemoryListProvider).isLoadingMore;
    }));
    settle();
    ASSERT_NE(bubble(u"m71"_s), nullptr);
    EXPECT_EQ(bubble(u"m71"_s)->geometry().top(), readTop);
    // Thirty older rows now stand above m71. It can keep its place only if the bar moved down by
    // their height, so a value of 0 would mean the view had jumped.
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(pagesAsked(3), 0) << "the reader is a page away from the oldest";

    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return listed() == 90; }));
    // One scroll to the top must ask for the page once, however many scroll events it causes.
    EXPECT_EQ(pagesAsked(3), 1);
}

// Four looks instead of the eight possible ones, yet each theme meets both languages and both
// widths, and each language meets both widths.
INSTANTIATE_TEST_SUITE_P(Looks, CoreMemoryPageLooks,
                         ::testing::Values(PageLook{"light_en_desktop", ThemeMode::Light, "en",
                                                    1100},
                                           PageLook{"dark_my_desktop", ThemeMode::Dark, "my", 1100},
                                           PageLook{"light_my_narrow", ThemeMode::Light, "my", 420},
                                           PageLook{"dark_en_narrow", ThemeMode::Dark, "en", 420}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
