#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "core/state/required_override.h"
#include "core/types/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace tavrin {

/// A saved signature, as the viewer reads it.
struct Signature {
    QString id;
    QString name;
    /// Rich-text delta JSON.
    QString content;

    bool operator==(const Signature &) const = default;
};

/// The user's saved signatures. Signatures are kept by another area of the
/// service; the viewer only lists and renders them.
class SignatureRepository {
public:
    virtual ~SignatureRepository() = default;
    [[nodiscard]] virtual QCoro::Task<Result<QList<Signature>>> fetchSignatures(int page,
                                                                                int perPage) = 0;
};

/// Set by the composition (the signature list on the service).
inline const Provider<std::shared_ptr<SignatureRepository>> signatureRepositoryProvider{
    mustBeOverridden<std::shared_ptr<SignatureRepository>>("signatureRepositoryProvider")};

/// The first page (30) of the user's saved signatures; invalidating it fetches again.
extern const FutureProvider<QList<Signature>> signatureListProvider;

/// The text a signature's delta content writes, without its final line break.
[[nodiscard]] QString signaturePlainText(const QString &content);

} // namespace tavrin
