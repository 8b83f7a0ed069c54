/*
 * Drives the translation notifier through the real repository and datasource against the fake HTTP
 * service, so an expectation covers the path from a translate call to the view a message would
 * show. A translation is held per message key, and viewFor compares the source text it is given
 * before showing it. The tests wait on tasks with runTask, and the time-out case moves a fake
 * clock instead of sleeping. Answer shapes are checked on the datasource directly, where the
 * Result itself can be inspected.
 */
#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "features/ai_settings/ai_keyword_service_fixture.h"
#include "features/ai_settings/data/translate_remote_datasource.h"
#include "features/ai_settings/domain/text_translation.h"
#include "support/next_timer.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

const QString kBurmese = u"\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B"_s;

class TextTranslationOverHttp : public AiKeywordServiceFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the datasource on the next line is built on *m_api.
        AiKeywordServiceFixture::SetUp();
        m_remote = std::make_shared<TranslateRemoteDatasource>(*m_api);
        m_notifier = std::make_unique<TextTranslationNotifier>(
            std::make_shared<TranslateRepositoryImpl>(m_remote));
    }

    // Reads the current state again on every call, so two calls with different source texts show
    // how one stored entry looks before and after an edit.
    TextTranslationView view(const QString &source, const QString &key = u"m1"_s) const
    {
        return m_notifier->state().viewFor(source, key);
    }

    // Kept beside the notifier, whose repository shares it, so a test can call the endpoint
    // without the notifier's state in between.
    std::shared_ptr<TranslateRemoteDatasource> m_remote;
    std::unique_ptr<TextTranslationNotifier> m_notifier;
};

TEST_F(TextTranslationOverHttp, TranslatesTogglesAndForgetsAStaleSource)
{
    // Without this toggle the later showingOriginal check would pass on the default value and
    // prove nothing about the reset.
    m_notifier->toggleOriginal(u"m1"_s); // chosen before any translation
    ASSERT_TRUE(runTask(m_notifier->translate(u"m1"_s, u"en"_s, kBurmese)));
    // The fake service answers with the locale in brackets before the text, so "en" yields "[en] "
    // plus the source.
    EXPECT_EQ(view(kBurmese).translation, (TextTranslation{u"en"_s, u"[en] "_s + kBurmese}));
    EXPECT_FALSE(view(kBurmese).showingOriginal) << "a fresh translation shows at once";
    EXPECT_EQ(m_service.lastRequest("POST", u"/message/translate"_s)->json(),
              (QJsonObject{{u"message"_s, kBurmese}, {u"locale"_s, u"en"_s}}));

    m_notifier->toggleOriginal(u"m1"_s);
    EXPECT_TRUE(view(kBurmese).showingOriginal);
    m_notifier->toggleOriginal(u"m1"_s);
    EXPECT_FALSE(view(kBurmese).showingOriginal);

    // Same key and source with another language: the ja result replaces the en entry instead of
    // joining it, so the count stays at 1.
    ASSERT_TRUE(runTask(m_notifier->translate(u"m1"_s, u"ja"_s, kBurmese)));
    EXPECT_EQ(m_notifier->state().entries.size(), 1) << "one translation per key";
    EXPECT_EQ(view(kBurmese).translation->languageCode, u"ja"_s);

    // Only the text passed to the lookup differs here. The entry is hidden, not removed, which is
    // why the old text finds it again without a new request.
    EXPECT_FALSE(view(kBurmese + u" edited"_s).translation) << "the edit hides it";
    EXPECT_TRUE(view(kBurmese).translation) << "and the old text shows it again";
}

TEST_F(TextTranslationOverHttp, ThirtySecondsOfSilenceIsAnErrorAndKeepsTheOriginal)
{
    ASSERT_TRUE(runTask(m_notifier->translate(u"m1"_s, u"en"_s, u"first"_s)));
    // The first translation ran ungated to leave an en entry behind; from here on the service
    // holds the answer.
    FakeGate gate;
    m_store->translationGate = &gate;
    // Empty while the request runs, so a task that is still waiting can be told apart from one
    // that ended with false.
    std::optional<bool> stored;
    // The lambda is a coroutine and reads its captures from the closure object, so it needs a name
    // that outlives the running task.
    auto asking = [&]() -> QCoro::Task<> {
        auto translating = m_notifier->translate(u"m1"_s, u"ja"_s, u"first"_s);
        stored = co_await std::move(translating);
    };
    QCoro::Task<> running = asking();
    // The clock moves only once the service holds the request, so the measured silence belongs to
    // a request in flight.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    EXPECT_TRUE(view(u"first"_s).pending);
    // The language differs, but the key m1 is already pending, so the call is refused with false.
    EXPECT_FALSE(runTask(m_notifier->translate(u"m1"_s, u"th"_s, u"first"_s)))
        << "one request per key at a time";
    // One millisecond short of thirty seconds, and well past the client's 20 s limit. Processing
    // events gives a timer that is due the chance to fire.
    m_clock.advance(std::chrono::milliseconds(29'999));
    QCoreApplication::processEvents();
    EXPECT_FALSE(stored) << "the translation's own time-out is longer than the client's 20 s";
    ASSERT_TRUE(waitUntil([&] {
        (void)advanceToNextTimerWithin(m_clock, std::chrono::seconds(31));
        return stored.has_value();
    }));
    EXPECT_FALSE(*stored);
    EXPECT_TRUE(m_notifier->state().error && !m_notifier->state().error->isEmpty());
    EXPECT_EQ(view(u"first"_s).translation->languageCode, u"en"_s) << "the earlier one stays";
    EXPECT_FALSE(view(u"first"_s).pending);
    // Released after the checks, so that a late answer cannot stand in for the time-out.
    gate.release();
}

TEST_F(TextTranslationOverHttp, AnswersWithoutATextAndLanguageLists)
{
    struct Answer {
        const char *name;
        FakeAnswer answer;
        std::optional<QString> text; ///< none: the failure below
    };
    // The first case trims "  hi  " to "hi" and carries the language that was asked for, my. The
    // other three end in one shared failure message, whatever shape the answer had.
    for (const Answer &a : {
             Answer{
                 "trimmed, locale empty",
                 FakeResponse::json(QJsonObject{
                     {u"data"_s, QJsonObject{{u"message"_s, u"  hi  "_s}, {u"locale"_s, u""_s}}}}),
                 u"hi"_s},
             Answer{"bare list", FakeResponse::json(QJsonArray{u"hi"_s}), std::nullopt},
             Answer{"a string", FakeResponse::json(u"hi"_s), std::nullopt},
             Answer{"blank message", FakeResponse::json(QJsonObject{{u"message"_s, u"  "_s}}),
                    std::nullopt},
         }) {
        m_service.script("POST", u"/message/translate"_s, a.answer);
        const Result<TextTranslation> got = runTask(m_remote->translateText(u"x"_s, u"my"_s));
        if (a.text) {
            ASSERT_TRUE(got.isSuccess()) << a.name;
            EXPECT_EQ(*got.data(), (TextTranslation{u"my"_s, *a.text})) << a.name;
        } else {
            ASSERT_TRUE(got.isFailure()) << a.name;
            EXPECT_EQ(got.failure()->message, u"Translation returned no content"_s) << a.name;
        }
    }
    // Blank source text is refused with false, and the reason is left in the state until
    // clearError removes it.
    EXPECT_FALSE(runTask(m_notifier->translate(u"m2"_s, u"en"_s, u"   "_s)));
    EXPECT_EQ(m_notifier->state().error, std::optional<QString>(u"Nothing to translate"_s));
    m_notifier->clearError();
    EXPECT_FALSE(m_notifier->state().error);

    // The second row has no locale to translate into, so two rows become a list of one.
    const QJsonArray rows{QJsonObject{{u"locale"_s, u"en"_s}, {u"language"_s, u"English"_s}},
                          QJsonObject{{u"language"_s, u"Nameless"_s}}};
    // The list is accepted both under "data" and as a bare array, unlike a translation, where a
    // bare array is a failure.
    for (const FakeResponse &answer :
         {FakeResponse::json(QJsonObject{{u"data"_s, rows}}), FakeResponse::json(rows)}) {
        m_service.script("GET", u"/message/translatable-locales"_s, answer);
        const Result<QList<TranslationLanguage>> languages = runTask(m_remote->getLanguages());
        ASSERT_TRUE(languages.isSuccess());
        EXPECT_EQ(*languages.data(), (QList<TranslationLanguage>{{u"en"_s, u"English"_s}}));
    }
    // The query is matched without regard to case, so "zh-c" finds zh-CN. A blank query matches,
    // while "en" occurs in neither "my" nor "Burmese".
    EXPECT_TRUE((TranslationLanguage{u"zh-CN"_s, u"Chinese"_s}).matches(u"zh-c"_s));
    EXPECT_TRUE((TranslationLanguage{u"my"_s, u"Burmese"_s}).matches(u"   "_s));
    EXPECT_FALSE((TranslationLanguage{u"my"_s, u"Burmese"_s}).matches(u"en"_s));
}

} // namespace
} // namespace tavrin::test
