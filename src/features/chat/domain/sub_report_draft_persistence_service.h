#pragma once

#include "core/state/provider.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class SharedPrefUtils;

/// The device copy of a report being written: its body and its files, one of
/// each per report conversation, in the preferences store. Both keys begin with
/// "sub_report_draft_", which the sign-out counts among the unsaved drafts.
/// Writes change the in-memory copy at once; nobody waits for the file. UI thread.
class SubReportDraftPersistenceService final {
public:
    /// Local file id → the service's upload id.
    using UploadIdMap = QHash<QString, QString>;
    struct RestoredFiles {
        UploadIdMap uploadIds;
        QList<UploadedFile> files;
    };

    /// `prefs` and `clock` must outlive the service.
    SubReportDraftPersistenceService(SharedPrefUtils &prefs, Clock &clock);

    [[nodiscard]] static QString bodyKey(const QString &slug);
    [[nodiscard]] static QString filesKey(const QString &slug);

    void saveDraftBody(const QString &slug, const QString &body);
    [[nodiscard]] std::optional<QString> loadDraftBody(const QString &slug) const;
    /// The files in order; a file's upload id is written only when `uploadIds` maps it.
    void saveDraftFiles(const UploadIdMap &uploadIds, const QString &slug,
                        const QList<UploadedFile> &files);
    /// Files whose local file is gone are dropped; only a file stored as
    /// completed comes back completed (and mapped to its upload id), every
    /// other one pending at 0 to be uploaded again. Anything unreadable gives
    /// nothing at all.
    [[nodiscard]] RestoredFiles loadDraftFiles(const QString &slug) const;
    void clearDraft(const QString &slug);

private:
    SharedPrefUtils &m_prefs;
    Clock &m_clock;
};

/// Over the session's preferences store and clock.
extern const Provider<std::shared_ptr<SubReportDraftPersistenceService>>
    subReportDraftPersistenceServiceProvider;

} // namespace tavrin
