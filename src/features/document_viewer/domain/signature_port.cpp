/*
 * Offers the saved signatures as a provider and reduces a signature's delta to plain text, falling
 * back to the trimmed content when it is not a JSON array.
 */
#include "features/document_viewer/domain/signature_port.h"

#include "core/state/ref.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Holding the repository by value keeps it alive while the fetch is suspended.
QCoro::Task<Result<QList<Signature>>> signatureListFetch(std::shared_ptr<SignatureRepository> repo)
{
    auto fetching = repo->fetchSignatures(1, 30);
    co_return co_await std::move(fetching);
}

} // namespace

const FutureProvider<QList<Signature>> signatureListProvider{
    [](Ref ref) { return signatureListFetch(ref.watch(signatureRepositoryProvider)); },
    ProviderOptions{.autoDispose = true, .name = "signatureListProvider"}};

QString signaturePlainText(const QString &content)
{
    const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8());
    if (!document.isArray())
        return content.trimmed();
    QString text;
    for (const QJsonValue &op : document.array()) {
        const QJsonValue insert = op.toObject().value(u"insert"_s);
        // Embedded objects have no text and are skipped: inserts of "Ann", an image object and a
        // line break give "Ann".
        if (insert.isString())
            text += insert.toString();
    }
    return text.trimmed();
}

} // namespace tavrin
