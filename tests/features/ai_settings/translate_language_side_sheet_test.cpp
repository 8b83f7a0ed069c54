/*
 * Exercises the language picker sheet with a repository that answers from memory and real
 * preferences stored in a temporary directory. A test first sets the remembered language and the
 * offered list, then calls open(), which wires both into a container, shows the sheet and waits
 * for rows or a message. From there it clicks rows and the submit button, and the callback given
 * to open() plays the part of the translation. The last suite saves pictures of the sheet in
 * several looks.
 */
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/presentation/translate_language_side_sheet.h"
#include "features/auth/domain/session_environment.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Stands in for the translation service. The coroutines answer without awaiting anything, so a
// test decides the outcome just by setting languages before it opens the sheet.
class FixedLanguages final : public TranslateRepository {
public:
    // No value means that loading fails, which differs from a list that loads and is empty.
    std::optional<QList<TranslationLanguage>> languages;

    QCoro::Task<Result<TextTranslation>> translateText(QString, QString) override
    {
        // The sheet reports the chosen code through its Submit callback, so these tests translate
        // there and this override only completes the interface.
        co_return Failure{u"unused"_s};
    }
    QCoro::Task<Result<QList<TranslationLanguage>>> getLanguages() override
    {
        if (!languages)
            co_return Failure{u"Failed to fetch translation languages"_s};
        co_return Result<QList<TranslationLanguage>>::success(*languages);
    }
};

class TranslatePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The theme controller is shared beyond one test, so the mode is put back to Light here in
        // case a render test left it Dark.
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        // The file lives in this test's own directory, so a test starts with no remembered
        // language.
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        m_repository->languages = QList<TranslationLanguage>{
            {u"en"_s, u"English"_s}, {u"my"_s, u"Burmese"_s}, {u"zh-CN"_s, u"Chinese"_s}};
    }

    void TearDown() override
    {
        // The sheet was built on *m_container, so it has to go before the container does.
        m_sheet.reset();
        m_container.reset();
    }

    // Set preferences and languages before calling this, since it returns only after the sheet has
    // settled on rows or a message.
    TranslateLanguageSideSheet &open(TranslateLanguageSideSheet::Submit submit,
                                     std::optional<QString> title = u"Translate Message"_s)
    {
        // The preferences are passed as a raw pointer, so m_prefs must outlive this container. The
        // repository is shared with the fixture, which lets tests keep changing its list.
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{sessionPrefsProvider.overrideWithValue(m_prefs.get()),
                                  translateRepositoryProvider.overrideWithValue(
                                      std::shared_ptr<TranslateRepository>(m_repository))},
            m_clock);
        m_sheet = std::make_unique<TranslateLanguageSideSheet>(*m_container, std::move(submit),
                                                               std::move(title));
        m_sheet->resize(420, 640);
        m_sheet->show();
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // sheet.
        EXPECT_TRUE(waitUntil([&] { return !rows().isEmpty() || !message().isEmpty(); }));
        return *m_sheet;
    }

    // Looks the rows up afresh on each call, because a search changes which rows exist. Do not
    // keep the pointers across a pump().
    QList<QWidget *> rows() const
    {
        return m_sheet->findChildren<QWidget *>(u"translateLanguageRow"_s);
    }
    // Gives nullptr for a language without a row, so check it before clicking where the row may be
    // filtered out.
    QWidget *rowOf(const QString &code) const
    {
        for (QWidget *row : rows()) {
            if (row->property("languageCode").toString() == code)
                return row;
        }
        return nullptr;
    }
    // Empty text counts as no message, which is what open() relies on while it waits.
    QString message() const
    {
        return m_sheet->findChild<QLabel *>(u"translateLanguageMessage"_s)->text();
    }
    CommonButton *submitButton() const
    {
        return m_sheet->findChild<CommonButton *>(u"translateLanguageSubmit"_s);
    }
    // processEvents alone does not deliver deferred deletes when called outside a running event
    // loop. Sending them explicitly keeps widgets dropped with deleteLater from still being found
    // by rows().
    void pump() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    // Declared before m_prefs so that the directory is destroyed after the preferences that write
    // into it.
    QTemporaryDir m_dir;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    FakeClock m_clock;
    std::shared_ptr<FixedLanguages> m_repository = std::make_shared<FixedLanguages>();
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<TranslateLanguageSideSheet> m_sheet;
};

TEST_F(TranslatePicker, OnlyASuccessfulTranslationIsRemembered)
{
    ASSERT_TRUE(runTask(m_prefs->saveString(u"translate_language"_s, u"my"_s)));
    // Captured by reference below, so one sheet can see a failed translation first and a
    // successful one later.
    bool succeed = false;
    QStringList asked;
    TranslateLanguageSideSheet &sheet = open([&](QString code) -> QCoro::Task<bool> {
        asked.append(code);
        co_return succeed;
    });
    EXPECT_EQ(sheet.selectedCode(), std::optional<QString>(u"my"_s)) << "the last one used";
    ASSERT_TRUE(submitButton()->isEnabled());

    QTest::mouseClick(rowOf(u"zh-CN"_s), Qt::LeftButton);
    pump();
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    // The count alone becomes 1 inside the callback, before the sheet has seen the result. Waiting
    // for the enabled button as well means the failure has been handled when the preference is
    // read.
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 1 && submitButton()->isEnabled(); }));
    EXPECT_EQ(asked, QStringList{u"zh-CN"_s});
    EXPECT_EQ(m_prefs->getString(u"translate_language"_s), std::optional<QString>(u"my"_s))
        << "a failed translation does not change the remembered language";

    // No row is clicked again: the selection survives the failure, so the second press sends zh-CN
    // once more.
    succeed = true;
    QTest::mouseClick(submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    // Saving is itself asynchronous and follows the callback, so the stored value is polled rather
    // than read once.
    ASSERT_TRUE(waitUntil([&] {
        return m_prefs->getString(u"translate_language"_s) == std::optional<QString>(u"zh-CN"_s);
    }));
}

TEST_F(TranslatePicker, TranslateWaitsForALanguageTheServiceOffers)
{
    struct Case {
        const char *name;
        std::optional<QString> remembered;
        bool languagesLoad;
        bool enabled;
    };
    // With en, my and zh-CN on offer, a remembered th selects nothing and leaves the button off,
    // while en turns it on. The failing list comes last because the reset below is not undone for
    // later cases.
    for (const Case &c : {Case{"nothing remembered", std::nullopt, true, false},
                          Case{"remembered, no longer offered", u"th"_s, true, false},
                          Case{"remembered and offered", u"en"_s, true, true},
                          Case{"the list failed", u"en"_s, false, false}}) {
        // The preferences carry over from one case to the next, so the key is removed explicitly
        // when nothing should be remembered.
        if (c.remembered)
            ASSERT_TRUE(runTask(m_prefs->saveString(u"translate_language"_s, *c.remembered)));
        else
            ASSERT_TRUE(runTask(m_prefs->remove(u"translate_language"_s)));
        if (!c.languagesLoad)
            m_repository->languages.reset();
        open([](QString) -> QCoro::Task<bool> { co_return true; });
        EXPECT_EQ(submitButton()->isEnabled(), c.enabled) << c.name;
        // A failed list has no rows to tap, so only its message is checked. Where rows exist but
        // nothing is selected, a tap on my must enable the button.
        if (!c.languagesLoad) {
            EXPECT_FALSE(message().isEmpty()) << c.name;
        } else if (!c.enabled) {
            QTest::mouseClick(rowOf(u"my"_s), Qt::LeftButton);
            pump();
            EXPECT_TRUE(submitButton()->isEnabled()) << c.name << ": a tap chooses";
        }
    }
}

TEST_F(TranslatePicker, SearchFindsNamesAndCodesAndSaysWhenNothingMatches)
{
    TranslateLanguageSideSheet &sheet = open([](QString) -> QCoro::Task<bool> { co_return true; });
    sheet.selectLanguage(u"en"_s);
    // Matches the code zh-CN in a different case. The selected en has no row now, yet the
    // selection is independent of the filter.
    sheet.setQuery(u"zh-c"_s);
    pump();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_NE(rowOf(u"zh-CN"_s), nullptr);
    EXPECT_TRUE(submitButton()->isEnabled()) << "a hidden selection can still be sent";
    // Blanks count as no query, so all three languages return.
    sheet.setQuery(u"   "_s);
    pump();
    EXPECT_EQ(rows().size(), 3);
    sheet.setQuery(u"klingon"_s);
    pump();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(message(), u"No languages found"_s);
}

// The name becomes part of the test name and of the picture's file name, so keep it to letters,
// digits and underscores.
struct PickerLook {
    const char *name;
    ThemeMode mode;
    const char *language;
    int width;
};

class TranslatePickerRenders
    : public TranslatePicker
    , public ::testing::WithParamInterface<PickerLook> {};

TEST_P(TranslatePickerRenders, TheSheet)
{
    // Mode and language are set before open(), so the sheet is built in that look and the title
    // passed below is read in the same language.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    ASSERT_TRUE(runTask(m_prefs->saveString(u"translate_language"_s, u"my"_s)));
    open([](QString) -> QCoro::Task<bool> { co_return true; },
         AppLocalizations::of(qApp).translatePickerTitle());
    // open() leaves the sheet at 420 by 640. The final size needs a pump so that the layout has
    // followed before the picture is taken.
    m_sheet->resize(GetParam().width, 560);
    pump();
    const QImage shot = m_sheet->grab().toImage();
    const QString path = renderOutputDir(u"ai_settings"_s) + u"/translate_picker_"_s +
                         QString::fromLatin1(GetParam().name) + u".png"_s;
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    // The background is sampled from the picture near its bottom left corner, so the same check
    // serves light and dark without naming a colour.
    const QColor background = shot.pixelColor(2, shot.height() - 2);
    EXPECT_GT(inkWithin(shot, rowOf(u"my"_s)->geometry(), background), 0)
        << "the rows draw something";
}

// The 320 wide case uses Burmese, so the longer script is also drawn in the narrowest sheet.
INSTANTIATE_TEST_SUITE_P(
    Looks, TranslatePickerRenders,
    ::testing::Values(PickerLook{"light_en", ThemeMode::Light, "en", 420},
                      PickerLook{"dark_en", ThemeMode::Dark, "en", 420},
                      PickerLook{"light_my", ThemeMode::Light, "my", 420},
                      PickerLook{"dark_my_narrow", ThemeMode::Dark, "my", 320}),
    [](const ::testing::TestParamInfo<PickerLook> &look) { return std::string(look.param.name); });

} // namespace
} // namespace tavrin::test
