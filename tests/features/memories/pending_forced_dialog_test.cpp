/*
 * Checks that a queued announcement marked for forced reading keeps the user in its dialog until
 * the body has been scrolled to the end and acknowledged, while an ordinary one can be closed.
 * Each test adds items to the fake store, queues their ids, then reads the observer from the
 * container and waits for the panel to appear in the root navigator. From there it acts through
 * real scroll bars and clicks, and compares the store's queue with what is on screen. A second,
 * parameterised fixture walks the same path and saves pictures of both states.
 */
#include "features/memories/presentation/pending_forced_dialog.h"

#include "core_memory_list_fixture.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;
using test::waitUntil;

// The observer over a root navigator, against the fake's queue.
class ForcedReadDialog : public test::CoreMemoryListFixture {
protected:
    void SetUp() override
    {
        // Motion goes off before any widget is built, so no step below has to wait for an
        // animation.
        themeController().setMotionEnabled(false);
        CoreMemoryListFixture::SetUp();
        m_service.pusher().setRefuseConnections(true);
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        // The main layout's page, under the dialog.
        startDetached(m_window->push(new QWidget), m_window.get(), [](std::optional<QVariant>) {});
        // The size matters: at this height the long body must overflow its scroll area, and the
        // one-line body must fit without scrolling.
        m_window->resize(1280, 820);
        // Qt reports children of a hidden window as not visible, so without this panel() would
        // return null throughout.
        m_window->show();
    }

    void TearDown() override
    {
        // The observer goes before the window its dialog lives in, and both go before the base
        // fixture is taken down. Events still pending are delivered in between.
        m_observer.reset();
        m_window.reset();
        QCoreApplication::processEvents();
        CoreMemoryListFixture::TearDown();
    }

    // Adding an item does not queue it; the second call does, with the id the store assigned.
    // Items are shown in the order they were queued, so the tests add the forced one first.
    QString addForced(bool forceRead, const QString &body)
    {
        const QString id =
            m_store
                ->add(QJsonObject{{u"type"_s, u"announcement"_s},
                                  {u"title"_s, forceRead ? u"Safety rules"_s : u"Holidays"_s},
                                  {u"force_read"_s, forceRead},
                                  {u"content"_s, body}})
                .value(u"id"_s)
                .toString();
        m_store->queueForced(id);
        return id;
    }

    static QString longBody()
    {
        // The doubled backslash leaves a backslash and an n in the text, which is the JSON escape
        // for a line break. A real line break inside a JSON string would make the body unparsable.
        QString text;
        for (int i = 0; i < 80; ++i)
            text += u"Line %1 of the rules\\n"_s.arg(i + 1);
        return u"[{\"insert\":\""_s + text + u"\"}]"_s;
    }

    PendingForcedPanel *panel() const
    {
        // A panel that exists but is hidden counts as absent, so null means that the user sees no
        // dialog.
        auto *found = m_window->findChild<PendingForcedPanel *>(u"pendingForcedPanel"_s);
        return found && found->isVisible() ? found : nullptr;
    }

    // Called after the items are queued, so the observer starts with a filled queue. The member
    // keeps it alive until TearDown.
    void observe() { m_observer = m_container->read(pendingForcedObserverProvider); }

    std::unique_ptr<Navigator> m_window;
    std::shared_ptr<PendingForcedObserver> m_observer;
};

TEST_F(ForcedReadDialog, AForceReadItemHoldsTheUserUntilItsBodyIsReadToTheEnd)
{
    const QString rules = addForced(true, longBody());
    const QString holidays = addForced(false, u"[{\"insert\":\"Closed on Monday\\n\"}]"_s);
    observe();
    ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    PendingForcedPanel *shown = panel();
    // The maximum is zero until the body is laid out. Waiting for overflow makes sure the disabled
    // button below is due to unread text.
    ASSERT_TRUE(waitUntil([&] { return shown->body()->verticalScrollBar()->maximum() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown->acknowledgeButton()->isEnabled()) << "not read to the end yet";
    EXPECT_FALSE(shown->closeButton()->isVisible());

    // Neither Escape nor a tap outside lets the user past it.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Comparing pointers also rules out a dialog that closed and was opened again.
    ASSERT_EQ(panel(), shown);

    QScrollBar *bar = shown->body()->verticalScrollBar();
    // Halfway is not enough. No wait follows either scroll, so the button has to react within
    // setValue() itself.
    bar->setValue(bar->maximum() / 2);
    EXPECT_FALSE(shown->acknowledgeButton()->isEnabled());
    bar->setValue(bar->maximum());
    ASSERT_TRUE(shown->acknowledgeButton()->isEnabled());
    QTest::mouseClick(shown->acknowledgeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return m_store->forcedQueue() == QStringList{holidays}; }));

    // The next item may be closed: its cross closes without acknowledging.
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->closeButton()->isVisible(); }));
    EXPECT_TRUE(panel()->acknowledgeButton()->isEnabled()) << "a body that fits counts as read";
    // Counted after the first item's acknowledgement, so only a request caused by the close could
    // change the number.
    const auto seenBefore = m_service.requests("POST", u"/my-company-memories/{id}/seen"_s).size();
    QTest::mouseClick(panel()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel() == nullptr; }));
    EXPECT_EQ(m_service.requests("POST", u"/my-company-memories/{id}/seen"_s).size(), seenBefore);
    // Closing leaves the item in the queue although its panel is gone.
    EXPECT_EQ(m_store->forcedQueue(), QStringList{holidays});
    Q_UNUSED(rules);
}

TEST_F(ForcedReadDialog, AFailedAcknowledgementShowsItsErrorAndIsRetried)
{
    addForced(true, u"[{\"insert\":\"Short\\n\"}]"_s);
    // One failure only: the first acknowledgement is turned down and the second goes through.
    m_store->failingSeen = 1;
    observe();
    ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    // Forced reading asks for no scrolling when the body already fits, so the button becomes
    // enabled by itself.
    ASSERT_TRUE(waitUntil([&] { return panel()->acknowledgeButton()->isEnabled(); }));
    QTest::mouseClick(panel()->acknowledgeButton(), Qt::LeftButton);
    // Looked up once, right after the click: the error widget is already part of the panel, and
    // the failure makes it visible.
    auto *error = m_window->findChild<QWidget *>(u"pendingForcedError"_s);
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    ASSERT_NE(panel(), nullptr) << "the item stays until it is acknowledged";
    // A click on a disabled button does nothing, so the retry waits until the button can be
    // pressed again.
    ASSERT_TRUE(waitUntil([&] { return panel()->acknowledgeButton()->isEnabled(); }));
    QTest::mouseClick(panel()->acknowledgeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel() == nullptr; }));
    EXPECT_TRUE(m_store->forcedQueue().isEmpty());
}

// One picture set: the name ends up in the test name and the file name, the other two are applied
// in SetUp().
struct ForcedLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

// The dialog as it holds the user, in each theme and language.
class ForcedReadLooks
    : public ForcedReadDialog
    , public ::testing::WithParamInterface<ForcedLook> {
protected:
    void SetUp() override
    {
        // Theme and language are set before the base builds the window, so its widgets are created
        // with them.
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
        ForcedReadDialog::SetUp();
    }
    void TearDown() override
    {
        ForcedReadDialog::TearDown();
        // The controller outlives the fixture, so the next test would otherwise inherit this
        // theme.
        themeController().setMode(ThemeMode::Light);
    }
    void save(const QString &screen)
    {
        // Pending layout and paint events are delivered first, so the picture shows the settled
        // dialog. Screen "locked" in look "dark_my" becomes forced_locked_dark_my.png.
        QCoreApplication::processEvents();
        const QString path = test::renderOutputDir(u"memories"_s) + u"/forced_"_s + screen +
                             u"_"_s + QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }

    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

TEST_P(ForcedReadLooks, TheLockedItemAndTheOneThatMayBeClosed)
{
    addForced(true, longBody());
    addForced(false, u"[{\"insert\":\"Closed on Monday\\n\"}]"_s);
    observe();
    ASSERT_TRUE(waitUntil([&] { return panel() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return panel()->body()->verticalScrollBar()->maximum() > 0; }));
    save(u"locked"_s);
    QScrollBar *bar = panel()->body()->verticalScrollBar();
    // Without reaching the end the click below would hit a disabled button, and the second item
    // would never come up.
    bar->setValue(bar->maximum());
    QTest::mouseClick(panel()->acknowledgeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel() && panel()->closeButton()->isVisible(); }));
    save(u"closable"_s);
}

// Each theme and language is covered once, not in every pairing.
INSTANTIATE_TEST_SUITE_P(Looks, ForcedReadLooks,
                         ::testing::Values(ForcedLook{"light_en", ThemeMode::Light, "en"},
                                           ForcedLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
