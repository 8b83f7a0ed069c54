#pragma once

#include "base_repositories/local_persistence/dao_support.h"
#include "core/time/instant.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class AppDatabase;

/// The loudness levels of a recorded voice note: "0,12,55,100".
struct AudioWaveformRow {
    QString attachmentId;
    QString amplitudes;
    Instant recordedAt;

    bool operator==(const AudioWaveformRow &) const = default;
};

class AudioWaveformsDao final {
public:
    explicit AudioWaveformsDao(AppDatabase &db)
        : m_db(db)
    {
    }

    /// Inserts, or replaces the levels and time of the attachment's row.
    [[nodiscard]] QCoro::Task<VoidResult> upsert(QString attachmentId, QString amplitudes,
                                                 Instant recordedAt);
    [[nodiscard]] QCoro::Task<Result<std::optional<AudioWaveformRow>>>
    findByAttachmentId(QString attachmentId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteByAttachmentId(QString attachmentId);
    [[nodiscard]] QCoro::Task<Result<int>> deleteAll();

private:
    AppDatabase &m_db;
};

} // namespace tavrin
