/*
 * Wires keyword caching and text translation into the session. One row clears the cached keywords
 * together with their cursors, and the overrides supply the repositories and the message
 * translation port. Translations run as detached coroutines that end in translating(), whether the
 * language was given or picked in the sheet. Their results live in the shared translation
 * provider, where the port reads them back by message id and body.
 */
#include "app/keyword_wiring.h"

#include "app/root/area_registry.h"
#include "app/session_cleaners.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cached_mentionable_keywords_dao.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/data/ai_keyword_data_providers.h"
#include "features/ai_settings/data/mentionable_keywords_local_data_source.h"
#include "features/ai_settings/domain/mentionable_keyword.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/ai_settings/presentation/translate_language_side_sheet.h"
#include "features/chat/presentation/message_view/message_translation_port.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/feedback/app_toast.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The cached keywords go with their cursors: a cursor left behind would make
// the next sync skip what the cleared cache no longer holds. The store logs
// its own failures.
StepsCleaner::Step clearKeywordCache(AppDatabase *database, SharedPrefUtils *prefs)
{
    // Callers must have checked the preferences already, as addKeywordRows() does; the database
    // may be null, and the step then succeeds with nothing to clear.
    Q_ASSERT(prefs);
    return [database, prefs]() -> QCoro::Task<VoidResult> {
        if (!database)
            co_return VoidResult::success();
        // Lives in the coroutine's frame, so it lasts through the awaited clearing below.
        MentionableKeywordsLocalDataSource store(database->cachedMentionableKeywordsDao(), *prefs);
        auto clearing = store.clearAll();
        co_await std::move(clearing);
        co_return VoidResult::success();
    };
}

// A failure is told once as an error toast; the text stays as it is. The
// session may end while the service answers: then nothing is told.
QCoro::Task<bool> translating(ProviderContainer *container, QString key, QString source,
                              std::optional<QString> request, QString code)
{
    // Taken before the first suspension; afterwards it is the only thing here that may be
    // consulted to learn whether the container still exists.
    const AliveToken session = container->aliveToken();
    TextTranslationNotifier &notifier = container->read(textTranslationProvider.notifier());
    // The notifier takes the code second, ahead of the source, unlike this function's own
    // parameters. These are all strings, so a swap would compile.
    auto asking = notifier.translate(key, code, source, request);
    const bool done = co_await std::move(asking);
    // Has to come directly after the await: the lines below use the container, which may be gone
    // by now.
    if (!session)
        co_return done;
    const std::optional<QString> error = container->read(textTranslationProvider).error;
    // All three conditions matter: a success tells nothing, and neither does a failure that left
    // no error or an empty one.
    if (!done && error && !error->isEmpty()) {
        AppToast::Options look;
        look.isError = true;
        AppToast::show(AppLocalizationsExt::resolve_api_error(
                           AppLocalizations::of(QCoreApplication::instance()), *error),
                       look);
        // Cleared after the toast, so the same error is not found in the state and told again
        // later.
        container->read(textTranslationProvider.notifier()).clearError();
    }
    co_return done;
}

// Gives the port's direct translation a task without a result. The strings are taken by value
// because the caller returns while the work goes on.
QCoro::Task<> translateAndTell(ProviderContainer *container, QString key, QString source,
                               QString request, QString code)
{
    auto translatingNow = translating(container, std::move(key), std::move(source),
                                      std::move(request), std::move(code));
    (void)co_await std::move(translatingNow);
}

QCoro::Task<> choosing(QPointer<QWidget> context, ProviderContainer *container, QString key,
                       QString source, std::optional<QString> request)
{
    // The widget is held weakly; if it is already gone, or null was passed, no sheet opens and
    // nothing is translated.
    if (!context)
        co_return;
    auto picking = TranslateLanguageSideSheet::open(
        context, *container,
        [container, key, source, request](QString code) {
            // Passes copies of the captured texts, so the callback can be called again for another
            // language. The success flag goes back to the sheet.
            return translating(container, key, source, request, std::move(code));
        },
        AppLocalizations::of(context).translatePickerTitle());
    (void)co_await std::move(picking);
}

// The session's translations as the conversation page reads them: the
// message id is the key, the stored body the source, its plain text what is
// sent. A failure is told once as an error toast; the body stays.
class SessionMessageTranslations final : public MessageTranslationPort {
public:
    explicit SessionMessageTranslations(ProviderContainer &container)
        : m_container(container)
    {
    }

    BubbleTranslationView viewFor(const QString &body, const QString &messageId) const override
    {
        const TextTranslationView view =
            m_container.read(textTranslationProvider).viewFor(body, messageId);
        BubbleTranslationView out;
        // Without a translation the text keeps its default, while the pending and original flags
        // are still filled in, so a request under way can be shown.
        if (view.translation)
            out.translatedText = view.translation->translatedText;
        out.showingOriginal = view.showingOriginal;
        out.isPending = view.pending;
        return out;
    }

    void toggleOriginal(const QString &messageId) override
    {
        m_container.read(textTranslationProvider.notifier()).toggleOriginal(messageId);
    }

    void translate(const QString &messageId, const QString &body, const QString &readableText,
                   const QString &languageCode) override
    {
        // Returns at once; the outcome shows up as a change of the translation provider, which
        // listen() reports.
        startDetached(translateAndTell(&m_container, messageId, body, readableText, languageCode));
    }

    void chooseLanguage(QWidget *context, const QString &messageId, const QString &body,
                        const QString &readableText) override
    {
        chooseLanguageAndTranslate(context, m_container, messageId, body, readableText);
    }

    Subscription listen(std::function<void()> changed) override
    {
        // The new state is not passed on. The callback only learns that something changed, for
        // whichever message, and has to ask viewFor() again.
        return m_container.listen(
            textTranslationProvider,
            [changed = std::move(changed)](const TextTranslationState &) { changed(); });
    }

private:
    ProviderContainer &m_container;
};

} // namespace

// Returns before a language is picked. An absent request text is handed on as absent, so the
// notifier decides what to send.
void chooseLanguageAndTranslate(QWidget *context, ProviderContainer &container, QString key,
                                QString sourceText, std::optional<QString> requestText)
{
    startDetached(choosing(QPointer<QWidget>(context), &container, std::move(key),
                           std::move(sourceText), std::move(requestText)));
}

void addKeywordRows(AreaRegistry &rows)
{
    rows.add(stepsCleanerRow(
        u"keywords"_s, u"mentionable_keywords_cache"_s, u"MentionableKeywordsCacheCleaner"_s,
        CleanerStage::serverCache, [](const AreaStores &stores) {
            // Without preferences the cursors are out of reach, so only the cached rows are
            // deleted; with them, rows and cursors are cleared in one step.
            if (!stores.prefs)
                return std::vector<StepsCleaner::Step>{
                    deleteAllRowsOf(stores.database, &AppDatabase::cachedMentionableKeywordsDao)};
            return std::vector<StepsCleaner::Step>{
                clearKeywordCache(stores.database, stores.prefs)};
        }));
}

std::vector<Override> keywordOverrides(QString baseUrl)
{
    // The URL is copied into both repositories, since moving it into the first would leave the
    // second without it.
    return {aiMentionRepositoryImplOverride(baseUrl), translateRepositoryImplOverride(baseUrl),
            messageTranslationPortProvider.overrideWith(
                [](Ref &ref) -> std::shared_ptr<MessageTranslationPort> {
                    return std::make_shared<SessionMessageTranslations>(ref.container());
                })};
}

} // namespace tavrin
