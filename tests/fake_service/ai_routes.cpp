/*
 * Serves provider keys held in three places: one company list, one list per member and one voice
 * list. The same save and remove handlers work on whichever list they are given, so the company,
 * member and voice routes follow the same rules. Storing a key replaces the provider's earlier one
 * in that list, and stored keys are turned into JSON by one function, which decides whether they
 * are masked.
 */
#include "fake_service/ai_routes.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// A key of up to eight characters becomes eight dots, so neither its text nor its length shows. A
// longer one becomes 22 dots and its last five characters: "abcdefgh1234" ends in "h1234".
QString maskedKey(const QString &key)
{
    if (key.isEmpty())
        return {};
    if (key.size() <= 8)
        return QString(8, QChar(0x2022));
    return QString(22, QChar(0x2022)) + key.right(5);
}

QJsonObject listOf(const FakeAiStore &store, const QList<FakeAiKey> &keys)
{
    QJsonArray data;
    for (const FakeAiKey &key : keys)
        data.append(store.configOf(key));
    return QJsonObject{{u"data"_s, data}};
}

// Matches the id or the provider, which lets put() clear a provider's old key and the remove
// routes accept either form.
bool removeKey(QList<FakeAiKey> &keys, const QString &idOrProvider)
{
    return keys.removeIf([&](const FakeAiKey &key) {
        return key.id == idOrProvider || key.provider == idOrProvider;
    }) > 0;
}

} // namespace

// The new key goes to the end of the list with a new id, even when it replaces another; the save
// handler relies on finding it last. One counter serves all the lists, so "cfg-1" is given only
// once per store.
QString FakeAiStore::put(QList<FakeAiKey> &keys, const QString &provider, const QString &apiKey)
{
    removeKey(keys, provider);
    FakeAiKey key{u"cfg-"_s + QString::number(m_nextId++), provider, apiKey,
                  provider == u"chatgpt" || provider == u"gemini"};
    keys.append(key);
    return key.id;
}

QString FakeAiStore::addCompanyKey(const QString &provider, const QString &apiKey)
{
    return put(m_company, provider, apiKey);
}

QString FakeAiStore::addMemberKey(const QString &userId, const QString &provider,
                                  const QString &apiKey)
{
    // The member's list is created here on first use.
    return put(m_members[userId], provider, apiKey);
}

QString FakeAiStore::addVoiceKey(const QString &provider, const QString &apiKey)
{
    return put(m_voice, provider, apiKey);
}

QJsonObject FakeAiStore::configOf(const FakeAiKey &key) const
{
    return QJsonObject{{u"id"_s, key.id},
                       {u"provider"_s, key.provider},
                       {u"api_key"_s, answerFullKeys ? key.apiKey : maskedKey(key.apiKey)},
                       {u"key_alias"_s, QJsonValue::Null},
                       {u"bot_behavior_id"_s, QJsonValue::Null},
                       {u"is_setup"_s, true},
                       {u"supports_vision"_s, key.supportsVision},
                       {u"enabled"_s, true},
                       {u"max_files"_s, 5},
                       {u"max_file_size"_s, 10240},
                       {u"allowed_extensions"_s, QJsonArray{u"pdf"_s, u"png"_s, u"jpg"_s}}};
}

void installAiRoutes(FakeService &service, std::shared_ptr<FakeAiStore> store)
{
    // Returns a reference because the handlers change the stored list itself. Requests without a
    // user share the list under the empty id.
    auto keysFor = [store](const FakeRequest &request, bool individual) -> QList<FakeAiKey> & {
        return individual ? store->m_members[request.userId.value_or(QString())] : store->m_company;
    };
    // Here the store's individualMode chooses the list for each request; the save and remove
    // routes below choose by their path instead.
    service.route("GET", u"/llm/configs"_s, [store, keysFor](const FakeRequest &request) {
        return FakeAnswer{
            FakeResponse::json(listOf(*store, keysFor(request, store->individualMode(request))))};
    });
    auto save = [store](QList<FakeAiKey> &keys, const FakeRequest &request) -> FakeAnswer {
        const QJsonObject body = request.json();
        const QString provider = body.value(u"provider"_s).toString();
        const QString apiKey = body.value(u"api_key"_s).toString();
        if (provider.isEmpty())
            return FakeResponse::message(422, u"The provider field is required."_s);
        // The key is trimmed only for the blank test; it is compared with the refused keys and
        // stored exactly as sent.
        if (apiKey.trimmed().isEmpty() || store->refusedKeys.contains(apiKey))
            return FakeResponse::message(422, store->refusalMessage);
        store->put(keys, provider, apiKey);
        return FakeResponse::json(QJsonObject{{u"data"_s, store->configOf(keys.last())}});
    };
    // The "id" in the path may be "cfg-2" or a provider such as "gemini".
    auto remove = [](QList<FakeAiKey> &keys, const FakeRequest &request) -> FakeAnswer {
        if (!removeKey(keys, request.params.value(u"id"_s)))
            return FakeResponse::message(404, u"Configuration not found."_s);
        return FakeResponse::json(QJsonObject{{u"message"_s, u"Disconnected"_s}});
    };
    // Each pass captures its own copy of the flag, so the handlers keep their choice after the
    // loop ends.
    for (const bool individual : {false, true}) {
        const QString path =
            individual ? u"/llm/individual-configs/provider"_s : u"/llm/company-config/provider"_s;
        service.route("POST", path, [keysFor, save, individual](const FakeRequest &request) {
            return save(keysFor(request, individual), request);
        });
        service.route("POST", path + u"/{id}"_s,
                      [keysFor, remove, individual](const FakeRequest &request) {
                          return remove(keysFor(request, individual), request);
                      });
    }
    service.route("GET", u"/voices/configs"_s, [store](const FakeRequest &) {
        QJsonArray data;
        // An offered provider is listed as not set up only while no voice key is stored for it, so
        // it does not appear twice. Stored keys follow, also those of providers not offered.
        for (const QString &offered : store->offeredVoices) {
            if (std::none_of(store->m_voice.cbegin(), store->m_voice.cend(),
                             [&](const FakeAiKey &key) { return key.provider == offered; }))
                data.append(QJsonObject{{u"provider"_s, offered}, {u"is_setup"_s, false}});
        }
        for (const FakeAiKey &key : store->m_voice)
            data.append(store->configOf(key));
        return FakeAnswer{FakeResponse::json(QJsonObject{{u"data"_s, data}})};
    });
    service.route(
        "POST", u"/voices/company-config/provider"_s,
        [store, save](const FakeRequest &request) { return save(store->m_voice, request); });
    service.route(
        "POST", u"/voices/company-config/provider/{id}"_s,
        [store, remove](const FakeRequest &request) { return remove(store->m_voice, request); });
    service.route("GET", u"/avatars"_s, [store](const FakeRequest &) {
        QJsonArray data;
        for (const QJsonObject &avatar : store->avatars)
            data.append(avatar);
        return FakeAnswer{FakeResponse::json(QJsonObject{{u"data"_s, data}})};
    });
}

} // namespace tavrin::test
