#pragma once

#include "features/memories/domain/core_memory.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tavrin {

class SharedPrefUtils;

/// Whose draft: the signed-in user in one company. A draft never shows to
/// another user of the same device.
struct CoreMemoryDraftOwner {
    QString userId;
    /// Empty without a current company.
    QString companyId;

    bool operator==(const CoreMemoryDraftOwner &) const = default;
};

struct CoreMemoryDraftBody {
    /// The editor's body as delta JSON text.
    QString body;
    QString title;

    bool operator==(const CoreMemoryDraftBody &) const = default;
};

/// Tag id and name, in the order they were chosen.
using CoreMemoryDraftTags = QList<QPair<QString, QString>>;

/// The device copy of a new memory or announcement being written: one body
/// and one tag list per user, company and kind, in the preferences store
/// under keys beginning "core_memory_draft_" (the sign-out's draft scope).
/// Reads are immediate; writes run in the background and a failure is only
/// logged. A draft written before drafts carried their user is taken over
/// only by the user of the last session, and then moved to that user's key.
/// UI thread.
class CoreMemoryDraftPersistenceService final {
public:
    /// `prefs` must outlive the service.
    explicit CoreMemoryDraftPersistenceService(SharedPrefUtils &prefs);

    [[nodiscard]] static QString bodyKey(const CoreMemoryDraftOwner &owner, CoreMemoryType type);
    [[nodiscard]] static QString tagsKey(const CoreMemoryDraftOwner &owner, CoreMemoryType type);

    /// None when there is no draft or it cannot be read.
    [[nodiscard]] std::optional<CoreMemoryDraftBody> loadBody(const CoreMemoryDraftOwner &owner,
                                                              CoreMemoryType type);
    void saveBody(const QString &body, const CoreMemoryDraftOwner &owner, const QString &title,
                  CoreMemoryType type);
    void clearBody(const CoreMemoryDraftOwner &owner, CoreMemoryType type);
    /// Members whose name is not a text are left out.
    [[nodiscard]] CoreMemoryDraftTags loadTagNames(const CoreMemoryDraftOwner &owner,
                                                   CoreMemoryType type);
    /// An empty list removes the entry.
    void saveTagNames(const CoreMemoryDraftOwner &owner, CoreMemoryType type,
                      const CoreMemoryDraftTags &tags);
    /// The body and the tags.
    void clear(const CoreMemoryDraftOwner &owner, CoreMemoryType type);

private:
    /// The stored text of `key`, taking over the older key without the user
    /// when the last session's user is the owner.
    [[nodiscard]] std::optional<QString> readAdopting(const QString &key, const QString &oldKey,
                                                      const QString &userId);
    void write(const QString &key, const QString &value, QStringView label);
    void remove(const QString &key, QStringView label);

    SharedPrefUtils &m_prefs;
};

} // namespace tavrin
