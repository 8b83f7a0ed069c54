/*
 * Exercises the keyword settings page, its details sheet and its form as real widgets in a window,
 * with clicks and typed keys, over the fake service. `SetUp` puts the test's repository and a
 * changeable set of permissions into a provider container and opens an empty home route, onto
 * which `openPage` places the page. Widgets are found by object name, and time passes only when a
 * helper or test moves the shared fake clock. The last suite saves pictures of the screens in
 * several themes, languages and widths.
 */
#include "features/ai_settings/ai_keyword_service_fixture.h"

#include "core/state/provider_container.h"
#include "core/state/state_provider.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/domain/ai_mention_list_notifier.h"
#include "features/ai_settings/presentation/mentions/ai_mention_detail_side_sheet.h"
#include "features/ai_settings/presentation/mentions/ai_mention_form_side_sheet.h"
#include "features/ai_settings/presentation/mentions/ai_mention_settings_view.h"
#include "features/ai_settings/presentation/mentions/ai_mention_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/shown_widgets.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// The full set of permissions, which `SetUp` gives by default; a test that needs fewer sets its
// own.
const QSet<QString> kAdmin{u"view_ai_mention"_s, u"create_ai_mention"_s, u"edit_ai_mention"_s};

// The keyword page in a window over the fake service, offscreen, as a
// holder of the permissions the test gives.
class AiMentionScreens : public AiKeywordServiceFixture {
protected:
    void SetUp() override
    {
        // Clock, motion, theme and toast are shared by the whole process, so they are put into a
        // known state before the first widget is built.
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        AiKeywordServiceFixture::SetUp();
        // Added first and so given id 1, which is why the tests look for names ending in `_1`. Its
        // three words produce the "3 Words" label, and the third one covers text outside the Latin
        // range.
        m_store->add(u"Budget"_s, {u"cost"_s, u"spend"_s, u"ကုန်ကျစရိတ်"_s});
        for (int i = 1; i <= 20; ++i)
            m_store->add(u"Keyword %1"_s.arg(i, 2, 10, QChar(u'0')), {u"w%1"_s.arg(i)});
        // The permissions are watched and not copied in, so a test can change them while the page
        // is open and see the page follow.
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{aiMentionRepositoryProvider.overrideWithValue(
                                      std::shared_ptr<AiMentionRepository>(m_repository)),
                                  currentPermissionsProvider.overrideWith(
                                      [this](Ref &ref) { return ref.watch(m_permissions); })},
            m_clock);
        m_container->read(m_permissions.notifier()).setState(kAdmin);
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
        m_home = m_window->push(m_ground = new QWidget);
    }

    // Takes things down in the reverse order of use: the window goes before the container its page
    // was built on, with a pump between them so that pending deletions run while the container
    // still exists. The kit clock is cleared last, because it points to a member of this fixture.
    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        m_container.reset();
        AiKeywordServiceFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // Runs what is due now without letting time pass. Handling one event can post another or start
    // a timer of 0 ms, hence the several rounds.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(0ms);
            // Qt's `processEvents` leaves out deferred deletions, so widgets given to
            // `deleteLater` would otherwise stay findable.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Lets sheets finish coming and going.
    void settle()
    {
        // Moves the clock by 600 ms in steps. `click` settles twice, 1.2 s in all, which is longer
        // than the search delay of 1 s; timing checks around a search therefore use `pump`
        // instead.
        for (int i = 0; i < 6; ++i) {
            pump();
            m_clock.advance(100ms);
        }
    }

    AiMentionSettingsView *openPage()
    {
        auto *page = new AiMentionSettingsView(*m_container, m_ground);
        page->resize(m_ground->size());
        page->show();
        m_page = page;
        // An EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. The
        // wait ends with the first rows, so it suits only tests whose first page succeeds.
        EXPECT_TRUE(waitUntil([&] { return rows() > 0; }));
        return page;
    }

    // Counts rows by their name prefix, whether visible or not. Events are processed first, so a
    // caller waiting on this number lets the answer arrive.
    int rows() const
    {
        pumpStatic();
        return int(
            m_window->findChildren<QWidget *>(QRegularExpression(u"^aiMentionRow_"_s)).size());
    }
    static void pumpStatic() { QCoreApplication::processEvents(); }

    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        return test::shownChild<W>(m_window.get(), name);
    }

    // Settles before the search so that a sheet still coming in is ready, and after the click so
    // that its effect is complete. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    void click(const QString &name)
    {
        settle();
        auto *button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Replaces the whole content, as the old text is selected first and both ways of typing
    // overwrite a selection. Return is sent only on request, which lets a test use the add button
    // instead.
    void type(const QString &field, const QString &text, bool enter = false)
    {
        auto *box = shown<CommonTextField>(field);
        ASSERT_NE(box, nullptr) << field.toStdString();
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        // Keys for Latin text; other scripts are typed as an input method does.
        bool latin = true;
        // One character outside ASCII is enough to have the whole text inserted at once.
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(box->lineEdit(), text);
        else
            box->lineEdit()->insert(text);
        if (enter)
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        pump();
    }

    // The words in the order of the chips, from whichever sheet is shown, since details and form
    // use the same name for their box. Hidden chips are skipped, and without a box the list is
    // empty.
    QStringList chips() const
    {
        QStringList words;
        if (auto *box = shown(u"aiMentionChips"_s))
            for (auto *chip : box->findChildren<ai_mention_view::KeywordChip *>())
                if (chip->isVisible())
                    words.append(chip->text());
        return words;
    }

    // Also false when there is no save button, so the tests first make sure that the form is open
    // before they expect false.
    bool saveEnabled() const
    {
        auto *save = shown<CommonButton>(u"aiMentionSave"_s);
        return save && save->isEnabled();
    }

    // Only the saving is checked; the picture is not compared with anything.
    void render(const QString &name)
    {
        settle();
        const QString path = renderOutputDir(u"ai_mentions"_s) + u'/' + name + u".png"_s;
        EXPECT_TRUE(m_window->grab().toImage().save(path)) << path.toStdString();
    }

    // Starts out empty; `SetUp` fills it through the notifier.
    const StateProvider<QSet<QString>> m_permissions{[](Ref &) { return QSet<QString>{}; }};
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<Navigator> m_window;
    QWidget *m_ground = nullptr;
    QPointer<AiMentionSettingsView> m_page;
    std::optional<QCoro::Task<std::optional<QVariant>>> m_home;
};

// Runs the paging and the delayed search through the page's own scroll bar and field, with 21
// keywords in pages of 15 and 6.
TEST_F(AiMentionScreens, PagesAsTheListScrollsAndSearchesOneSecondAfterTyping)
{
    AiMentionSettingsView *page = openPage();
    EXPECT_EQ(rows(), 15);
    auto *first = shown(u"aiMentionRow_1"_s);
    ASSERT_NE(first, nullptr);
    QStringList texts;
    for (auto *label : first->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(u"1."_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(u"3 Words"_s)) << texts.join(u'|').toStdString();

    // The end of the list asks for the next page, once.
    QScrollArea *scroll = page->list();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return rows() == 21; }));
    // The second page made the list longer, so the bar has to be moved to its new end to ask
    // again.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    pump();
    EXPECT_EQ(m_service.requests("GET", u"/keywords"_s).size(), 2) << "the last page was shown";

    page->searchField()->setText(u"budget"_s);
    m_clock.advance(999ms);
    pump();
    EXPECT_EQ(m_service.requests("GET", u"/keywords"_s).size(), 2);
    // Completes the full second: 999 ms brought no request, and this last millisecond releases it.
    m_clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    page->searchField()->setText(u"nothing like it"_s);
    m_clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return shown(u"aiMentionEmpty"_s) != nullptr; }));
}

// `openPage` is not used here, as it waits for rows that a failed first page does not bring.
TEST_F(AiMentionScreens, AFailedFirstPageOffersARetryAndSaysWhy)
{
    m_service.script("GET", u"/keywords"_s,
                     FakeAnswer{FakeResponse::message(500, u"Server Error"_s)});
    auto *page = new AiMentionSettingsView(*m_container, m_ground);
    page->resize(m_ground->size());
    page->show();
    ASSERT_TRUE(waitUntil([&] { return shown(u"aiMentionFailed"_s) != nullptr; }));
    EXPECT_EQ(shown(u"aiMentionEmpty"_s), nullptr) << "a failure never reads as no keywords";
    EXPECT_TRUE(AppToast::liveMessage().has_value());
    auto *retry = shown(u"aiMentionFailed"_s)->findChild<QAbstractButton *>();
    ASSERT_NE(retry, nullptr);
    // The scripted failure is used up by the first request, so the retry gets the store's own 15
    // rows.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return rows() == 15; }));
}

// Viewing alone opens the page and the details, but without any button that leads to the form.
// Granting the rest brings the buttons to the open page, without building it anew.
TEST_F(AiMentionScreens, OnlyHoldersOfThePermissionsCreateAndEdit)
{
    m_container->read(m_permissions.notifier()).setState({u"view_ai_mention"_s});
    openPage();
    settle();
    EXPECT_EQ(shown(u"aiMentionCreate"_s), nullptr);
    EXPECT_EQ(shown(u"aiMentionEdit_1"_s), nullptr);
    click(u"aiMentionOpen_1"_s);
    ASSERT_NE(shown(u"aiMentionDetailSheet"_s), nullptr);
    EXPECT_EQ(shown(u"aiMentionDetailEdit"_s), nullptr);
    m_container->read(m_permissions.notifier()).setState(kAdmin);
    settle();
    EXPECT_NE(shown(u"aiMentionCreate"_s), nullptr);
    EXPECT_NE(shown(u"aiMentionEdit_1"_s), nullptr);
}

// Follows one form from empty to saved. The button needs both a real name and a word, so it stays
// off while only one of them is there.
TEST_F(AiMentionScreens, CreatingByKeyboardKeepsEachWordOnceAndSavesTheTrimmedName)
{
    openPage();
    click(u"aiMentionCreate"_s);
    ASSERT_NE(shown(u"aiMentionFormSheet"_s), nullptr);
    EXPECT_FALSE(saveEnabled());
    type(u"aiMentionNameField"_s, u"   "_s);
    // Return adds the word, trimmed. From here on the name of spaces is the only thing that keeps
    // the button off.
    type(u"aiMentionKeyField"_s, u" cost "_s, true);
    EXPECT_EQ(chips(), QStringList{u"cost"_s});
    EXPECT_FALSE(saveEnabled()) << "a name of spaces only";
    type(u"aiMentionKeyField"_s, u"cost"_s, true);
    EXPECT_EQ(chips(), QStringList{u"cost"_s}) << "once";
    // The field is emptied even though the repeated word was not added.
    EXPECT_TRUE(shown<CommonTextField>(u"aiMentionKeyField"_s)->text().isEmpty());
    type(u"aiMentionKeyField"_s, u"Cost"_s);
    click(u"aiMentionAddKey"_s);
    type(u"aiMentionKeyField"_s, u"spend"_s, true);
    EXPECT_EQ(chips(), (QStringList{u"cost"_s, u"Cost"_s, u"spend"_s})) << "letter case counts";
    // Chips are numbered from 0, so this removes `Cost`, the second of three, and leaves `cost` in
    // place.
    click(u"aiMentionChip_1"_s);
    EXPECT_EQ(chips(), (QStringList{u"cost"_s, u"spend"_s}));
    type(u"aiMentionNameField"_s, u"  Running costs  "_s);
    ASSERT_TRUE(saveEnabled());

    click(u"aiMentionSave"_s);
    ASSERT_TRUE(waitUntil([&] { return m_service.requests("POST", u"/keywords"_s).size() == 1; }));
    // Checks what was really sent: the name without its outer spaces, and the words under
    // `relative_words` in the order of the chips.
    const QJsonObject body = m_service.requests("POST", u"/keywords"_s).first().json();
    EXPECT_EQ(body.value(u"name"_s).toString(), u"Running costs"_s);
    EXPECT_EQ(body.value(u"relative_words"_s).toArray(), (QJsonArray{u"cost"_s, u"spend"_s}));
    // Settling inside the wait moves the clock as well, which the closing sheet needs.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return shown(u"aiMentionFormSheet"_s) == nullptr;
    }));
    EXPECT_EQ(m_service.requests("GET", u"/keywords"_s).size(), 2) << "the list reloads";
}

// Goes from the details to the form, then through a refused save to an accepted one, with the same
// typed content throughout.
TEST_F(AiMentionScreens, EditingFromTheDetailsNeedsAChangeAndAFailureKeepsTheForm)
{
    openPage();
    click(u"aiMentionOpen_1"_s);
    ASSERT_NE(shown(u"aiMentionDetailSheet"_s), nullptr);
    EXPECT_EQ(chips(), (QStringList{u"cost"_s, u"spend"_s, u"ကုန်ကျစရိတ်"_s}));
    click(u"aiMentionDetailEdit"_s);
    // The two sheets share the name of their chip box, so with both open `chips` could read the
    // wrong one.
    EXPECT_EQ(shown(u"aiMentionDetailSheet"_s), nullptr) << "the details close first";
    ASSERT_NE(shown(u"aiMentionFormSheet"_s), nullptr);
    EXPECT_EQ(shown<CommonTextField>(u"aiMentionNameField"_s)->text(), u"Budget"_s);
    EXPECT_FALSE(saveEnabled()) << "nothing changed";

    // The last word removed and added again stands where it stood.
    click(u"aiMentionChip_2"_s);
    type(u"aiMentionKeyField"_s, u"ကုန်ကျစရိတ်"_s, true);
    EXPECT_FALSE(saveEnabled());
    // Another comes back at the end: the order changed.
    click(u"aiMentionChip_0"_s);
    type(u"aiMentionKeyField"_s, u"cost"_s, true);
    EXPECT_TRUE(saveEnabled());

    // The `{id}` stands for any keyword's path. The script covers one request, so the second save
    // reaches the store.
    m_service.script("POST", u"/keywords/{id}"_s,
                     FakeAnswer{FakeResponse::message(422, u"The name is taken."_s)});
    click(u"aiMentionSave"_s);
    ASSERT_TRUE(waitUntil([&] { return AppToast::liveMessage().has_value(); }));
    EXPECT_EQ(*AppToast::liveMessage(), u"The name is taken."_s);
    settle();
    ASSERT_NE(shown(u"aiMentionFormSheet"_s), nullptr) << "the form stays with what was typed";
    EXPECT_EQ(chips(), (QStringList{u"spend"_s, u"ကုန်ကျစရိတ်"_s, u"cost"_s}));
    click(u"aiMentionSave"_s);
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return shown(u"aiMentionFormSheet"_s) == nullptr;
    }));
    EXPECT_EQ(m_store->keywords.first().relatedWords,
              (QStringList{u"spend"_s, u"ကုန်ကျစရိတ်"_s, u"cost"_s}));
}

// One look to draw. The name ends up in the picture's file name and in the test name, so it must
// be unique and made of letters, digits and underscores.
struct MentionLook {
    const char *name;
    ThemeMode mode;
    const char *language;
    int width;
};

class AiMentionRenders
    : public AiMentionScreens
    , public ::testing::WithParamInterface<MentionLook> {};

// Draws four pictures for each look: the page, the details, and the form for editing and for
// creating.
TEST_P(AiMentionRenders, PageDetailsAndForm)
{
    const MentionLook &look = GetParam();
    // Theme, language and size are set before `openPage`, so that the page is built with them from
    // the start; it takes its size from the ground widget.
    themeController().setMode(look.mode);
    m_scope.setLanguageCode(QString::fromLatin1(look.language));
    m_window->resize(look.width, 800);
    m_ground->resize(m_window->size());
    openPage();
    const QString suffix = QString::fromLatin1(look.name);
    render(u"page_"_s + suffix);
    click(u"aiMentionOpen_1"_s);
    render(u"details_"_s + suffix);
    click(u"aiMentionDetailEdit"_s);
    render(u"form_edit_"_s + suffix);
    // Closes the edit form, so that the page's create button can be reached again.
    m_window->popRoute(m_window->topRoute());
    settle();
    click(u"aiMentionCreate"_s);
    render(u"form_create_"_s + suffix);
}

// Both themes in both languages at 1280 wide, and two of these combinations again at 600, where
// the layout has less room.
INSTANTIATE_TEST_SUITE_P(
    Looks, AiMentionRenders,
    ::testing::Values(MentionLook{"light_en", ThemeMode::Light, "en", 1280},
                      MentionLook{"dark_en", ThemeMode::Dark, "en", 1280},
                      MentionLook{"light_my", ThemeMode::Light, "my", 1280},
                      MentionLook{"dark_my", ThemeMode::Dark, "my", 1280},
                      MentionLook{"narrow_light_en", ThemeMode::Light, "en", 600},
                      MentionLook{"narrow_dark_my", ThemeMode::Dark, "my", 600}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace tavrin::test
