#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

/// One company keyword as the fake keeps it.
struct FakeKeyword {
    QString id;
    QString name;
    QStringList relatedWords;
    QString updatedAt; ///< ISO 8601; set on every write
    bool removed = false;
};

/// The fake's AI keywords and translations, shared by its routes; tests set
/// and read it directly.
struct FakeAiKeywordStore {
    /// The company's keywords, oldest first. Every conversation can mention
    /// every keyword unless `conversationKeywords` names a slug.
    QList<FakeKeyword> keywords;
    /// A conversation's mentionable keyword ids, where it has its own list.
    QHash<QString, QStringList> conversationKeywords;
    /// Conversations whose next check and sync page say "reset" (cleared once sent).
    QStringList resetSlugs;
    /// false: whispered keyword checks get no answer.
    bool answerWhispers = true;
    /// When set and it gives an answer, a sync request is answered by it
    /// (scripted pages: caps, resets, faults). The index counts sync requests.
    std::function<std::optional<FakeAnswer>(int index, const FakeRequest &request)> syncScript;
    int syncCount = 0;
    /// The status of keyword updates (any 2xx the real service may give).
    int updateStatus = 200;
    /// Holds translation answers until released (none: they answer at once).
    QPointer<FakeGate> translationGate;
    QList<QJsonObject> locales;

    /// Adds a keyword with a fresh time; returns it.
    FakeKeyword &add(const QString &name, QStringList relatedWords = {});
    /// A time after every time given before, as ISO 8601 text.
    QString nextTime();
    QList<FakeKeyword> forConversation(const QString &slug) const;

private:
    qint64 m_clock = 0;
    int m_nextId = 0;
};

/// The keyword routes (a conversation's list with its check and sync, the
/// company list, the administered "/keywords"), the keyword check whisper
/// answered to its sender (chained before the responder set earlier), and
/// translation ("/message/translate", "/message/translatable-locales").
std::shared_ptr<FakeAiKeywordStore> installAiKeywordRoutes(FakeService &service);

/// The development service's keywords: a few names, one Burmese.
void seedAiKeywords(FakeAiKeywordStore &store);

} // namespace tavrin::test
