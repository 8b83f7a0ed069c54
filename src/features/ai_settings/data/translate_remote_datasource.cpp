/*
 * Asks the service for translations and for the languages it can translate into, and accepts
 * several body shapes for each. The data source sends the request, maps a transport failure
 * through translateTransport, checks the status and then picks the fields out of the JSON. The
 * repository adds no logic of its own: it forwards both calls to the shared data source. Log lines
 * carry statuses, counts, language codes and failure text, not the message being translated.
 */
#include "features/ai_settings/data/translate_remote_datasource.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/ai_settings/data/keyword_logging.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kTranslateRemoteName = u"TranslateRemoteDatasource";
const QString kTranslatePath = u"/message/translate"_s;
const QString kLocalesPath = u"/message/translatable-locales"_s;

void noteTranslate(const QString &text)
{
    devLog(lcTranslationData(), kTranslateRemoteName, text);
}

// A text that is not blank, trimmed; anything else is empty.
QString trimmedText(const QJsonValue &value)
{
    // A missing field, a number or null also gives an empty string, so callers need only one
    // isEmpty() test.
    return value.isString() ? value.toString().trimmed() : QString();
}

// The log gets the failure's log text while the caller gets the text from handleException, with
// the exception kept.
Failure translateTransport(const Failure &failure)
{
    noteTranslate(u"request failed: "_s + failureLogText(failure));
    return Failure{ExceptionHandler::handleException(failure), failure.exception};
}

} // namespace

QCoro::Task<Result<TextTranslation>> TranslateRemoteDatasource::translateText(QString text,
                                                                              QString languageCode)
{
    // languageCode is copied into the body, not moved, because it is needed again below as the
    // fallback label.
    auto request =
        post(kTranslatePath, QJsonObject{{u"message"_s, text}, {u"locale"_s, languageCode}}, {},
             kTranslateReceiveTimeout);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return translateTransport(*failure);
    const int status = response.data()->statusCode;
    if (status != 200 && status != 201) {
        noteTranslate(u"translate status %1"_s.arg(status));
        co_return Failure{u"Failed to translate"_s};
    }
    const QJsonValue &body = response.data()->data;
    QJsonObject answer;
    if (body.isObject()) {
        const QJsonValue data = body.toObject().value("data"_L1);
        // The inner object is used when there is one, else the body itself. A body that isn't an
        // object leaves answer empty, which ends as "no content" below.
        answer = data.isObject() ? data.toObject() : body.toObject();
    }
    const QString message = trimmedText(answer.value("message"_L1));
    if (message.isEmpty())
        co_return Failure{u"Translation returned no content"_s};
    const QString locale = trimmedText(answer.value("locale"_L1));
    // With "es" requested, {"data":{"message":" Hola ","locale":""}} gives the text "Hola"
    // labelled "es".
    TextTranslation out{locale.isEmpty() ? languageCode : locale, message};
    noteTranslate(u"translated to "_s + out.languageCode);
    co_return Result<TextTranslation>::success(std::move(out));
}

QCoro::Task<Result<QList<TranslationLanguage>>> TranslateRemoteDatasource::getLanguages()
{
    auto request = get(kLocalesPath);
    const Result<HttpResponse> response = co_await std::move(request);
    if (const Failure *failure = response.failure())
        co_return translateTransport(*failure);
    // Stricter than translateText, which also accepts 201.
    if (response.data()->statusCode != 200)
        co_return Failure{u"Failed to fetch translation languages"_s};
    const QJsonValue &body = response.data()->data;
    QJsonArray rows;
    // A key counts only when it holds an array, so {"locales":null,"data":[...]} falls through to
    // "data". An empty array is still a match and leads to a successful empty list.
    if (body.isObject() && body.toObject().value("locales"_L1).isArray())
        rows = body.toObject().value("locales"_L1).toArray();
    else if (body.isObject() && body.toObject().value("data"_L1).isArray())
        rows = body.toObject().value("data"_L1).toArray();
    else if (body.isArray())
        rows = body.toArray();
    else
        co_return Failure{u"Failed to fetch translation languages"_s};
    QList<TranslationLanguage> languages;
    // as_const keeps the loop on const iterators, so the shared array isn't detached.
    for (const QJsonValue &row : std::as_const(rows)) {
        if (!row.isObject())
            continue;
        TranslationLanguage language{trimmedText(row.toObject().value("locale"_L1)),
                                     trimmedText(row.toObject().value("language"_L1))};
        // Only the code is required; a language without a name is kept with an empty one.
        if (!language.code.isEmpty())
            languages.append(std::move(language));
    }
    noteTranslate(u"languages loaded: %1"_s.arg(languages.size()));
    co_return Result<QList<TranslationLanguage>>::success(std::move(languages));
}

TranslateRepositoryImpl::TranslateRepositoryImpl(std::shared_ptr<TranslateRemoteDatasource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<Result<TextTranslation>> TranslateRepositoryImpl::translateText(QString text,
                                                                            QString languageCode)
{
    // The local copy lives in the coroutine frame and keeps the data source alive until the answer
    // arrives, even if the repository is destroyed while the request is pending.
    std::shared_ptr<TranslateRemoteDatasource> remote = m_remote;
    auto asking = remote->translateText(std::move(text), std::move(languageCode));
    co_return co_await std::move(asking);
}

QCoro::Task<Result<QList<TranslationLanguage>>> TranslateRepositoryImpl::getLanguages()
{
    // Held for the same reason as in translateText.
    std::shared_ptr<TranslateRemoteDatasource> remote = m_remote;
    auto fetching = remote->getLanguages();
    co_return co_await std::move(fetching);
}

} // namespace tavrin
