/*
 * Keeps translations in memory under keys the caller chooses and works out what one view shows for
 * its key. translate() marks the key pending, awaits the repository, then merges the answer into
 * whatever the state is by then; viewFor() reads the entries and both key sets back. The single
 * error field is shared by all keys. The notifier gets its repository through a provider, while
 * the language list is fetched by a provider of its own.
 */
#include "features/ai_settings/domain/text_translation.h"

#include "core/logging/dev_log.h"
#include "core/state/required_override.h"
#include "features/ai_settings/domain/keyword_logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kTranslationName = u"TextTranslationNotifier";

} // namespace

bool TranslationLanguage::matches(const QString &query) const
{
    // Trimming and lowering first means " PT " becomes "pt" and finds the code "pt-BR"; a query of
    // spaces alone becomes empty and matches.
    const QString needle = query.trimmed().toLower();
    return needle.isEmpty() || name.toLower().contains(needle) || code.toLower().contains(needle);
}

TextTranslationView TextTranslationState::viewFor(const QString &sourceText,
                                                  const QString &key) const
{
    TextTranslationView view;
    const auto found = entries.constFind(key);
    // An entry made from "Hello" is held back once the caller passes "Hello!", yet the two flags
    // below are reported for the key regardless.
    if (found != entries.constEnd() && found->sourceText == sourceText)
        view.translation = found->translation;
    view.showingOriginal = showingOriginalKeys.contains(key);
    view.pending = pendingKeys.contains(key);
    return view;
}

TextTranslationNotifier::TextTranslationNotifier(std::shared_ptr<TranslateRepository> repository)
    : StateNotifier<TextTranslationState>(TextTranslationState{})
    , m_repository(std::move(repository))
{
}

TextTranslationNotifier::~TextTranslationNotifier()
{
    m_alive.invalidate();
}

QCoro::Task<bool> TextTranslationNotifier::translate(QString key, QString languageCode,
                                                     QString sourceText,
                                                     std::optional<QString> requestText)
{
    // No suspension lies between this test and the insertion below, so a second call for a key
    // still being translated returns false without a request and without setting an error.
    if (state().pendingKeys.contains(key))
        co_return false;
    devLog(lcTranslation(), kTranslationName, u"Translating "_s + key + u" to "_s + languageCode);
    TextTranslationState asking = state();
    asking.pendingKeys.insert(key);
    asking.error.reset();
    setState(std::move(asking));

    // Only an absent requestText falls back to sourceText; one that is present but blank stays
    // blank and fails below.
    const QString text = requestText.value_or(sourceText).trimmed();
    const QString code = languageCode.trimmed();
    Result<TextTranslation> answer = Failure{QString()};
    if (text.isEmpty()) {
        answer = Failure{u"Nothing to translate"_s};
    } else if (code.isEmpty()) {
        answer = Failure{u"Language code cannot be empty"_s};
    } else {
        // The notifier may be destroyed during the await, so the token is checked before any
        // member is touched again, and the local pointer keeps the repository alive until the
        // answer arrives.
        const AliveToken alive = m_alive.token();
        std::shared_ptr<TranslateRepository> repository = m_repository;
        auto asked = repository->translateText(text, code);
        answer = co_await std::move(asked);
        if (!alive)
            co_return false;
    }
    // Built from the state as it is now: other keys may have finished meanwhile.
    TextTranslationState next = state();
    next.pendingKeys.remove(key);
    if (const Failure *failure = answer.failure()) {
        devLog(lcTranslation(), kTranslationName, u"Failed to translate "_s + key);
        next.error = failure->message;
        setState(std::move(next));
        co_return false;
    }
    // Stored with sourceText even when requestText was what went out, because viewFor() compares
    // against the source text.
    next.entries.insert(key, TextTranslationEntry{std::move(*answer.data()), sourceText});
    next.showingOriginalKeys.remove(key);
    next.error.reset();
    setState(std::move(next));
    co_return true;
}

void TextTranslationNotifier::toggleOriginal(const QString &key)
{
    TextTranslationState next = state();
    // QSet::remove() tells whether the key was there, so one call both clears the mark and decides
    // if it must be set.
    if (!next.showingOriginalKeys.remove(key))
        next.showingOriginalKeys.insert(key);
    setState(std::move(next));
}

void TextTranslationNotifier::clearError()
{
    if (!state().error)
        return;
    TextTranslationState next = state();
    next.error.reset();
    setState(std::move(next));
}

const Provider<std::shared_ptr<TranslateRepository>> translateRepositoryProvider{
    mustBeOverridden<std::shared_ptr<TranslateRepository>>("translateRepositoryProvider"),
    {.name = "translateRepositoryProvider"}};

const NotifierProvider<TextTranslationNotifier> textTranslationProvider{
    [](Ref &ref) {
        return std::make_unique<TextTranslationNotifier>(ref.watch(translateRepositoryProvider));
    },
    {.name = "textTranslationProvider"}};

const FutureProvider<QList<TranslationLanguage>> translationLanguagesProvider{
    [](Ref ref) -> QCoro::Task<Result<QList<TranslationLanguage>>> {
        std::shared_ptr<TranslateRepository> repository = ref.watch(translateRepositoryProvider);
        auto fetching = repository->getLanguages();
        co_return co_await std::move(fetching);
    },
    ProviderOptions{.autoDispose = true, .name = "translationLanguagesProvider"}};

} // namespace tavrin
