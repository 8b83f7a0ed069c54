/*
 * Stores one row per attachment in audio_waveforms: the id, the loudness levels as one text and
 * the time of recording. Each call passes its SQL, with any values bound, to the shared database
 * through executeChange or selectFirst. Reads come back as an AudioWaveformRow, and failures as
 * result values for the caller to check.
 */
#include "base_repositories/local_persistence/audio_waveforms_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kAudioWaveformsDao = u"AudioWaveformsDao";

// The indexes follow the column order of the SELECT in findByAttachmentId, so both must change
// together.
AudioWaveformRow readAudioWaveform(const SqlRow &row)
{
    return AudioWaveformRow{row.text(0), row.text(1), row.instant(2)};
}

} // namespace

QCoro::Task<VoidResult> AudioWaveformsDao::upsert(QString attachmentId, QString amplitudes,
                                                  Instant recordedAt)
{
    // The id is copied because the log line after the await still needs it; the levels are not
    // used again and can be moved.
    std::vector<SqlValue> args{attachmentId, std::move(amplitudes), sqlValue(recordedAt)};
    auto doneTask = executeChange(
        m_db,
        u"INSERT INTO audio_waveforms (attachment_id, amplitudes, recorded_at) VALUES (?, ?, ?) "
        "ON CONFLICT (attachment_id) DO UPDATE SET amplitudes = excluded.amplitudes, "
        "recorded_at = excluded.recorded_at;"_s,
        std::move(args));
    auto done = co_await std::move(doneTask);
    if (const Failure *f = done.failure())
        co_return *f;
    daoLog(kAudioWaveformsDao, u"upsert attachmentId="_s + attachmentId);
    co_return VoidResult::success();
}

QCoro::Task<Result<std::optional<AudioWaveformRow>>>
AudioWaveformsDao::findByAttachmentId(QString attachmentId)
{
    return selectFirst<AudioWaveformRow>(
        m_db,
        u"SELECT attachment_id, amplitudes, recorded_at FROM audio_waveforms WHERE attachment_id = ?;"_s,
        {std::move(attachmentId)}, readAudioWaveform);
}

QCoro::Task<Result<int>> AudioWaveformsDao::deleteByAttachmentId(QString attachmentId)
{
    daoLog(kAudioWaveformsDao, u"delete attachmentId="_s + attachmentId);
    return executeChange(m_db, u"DELETE FROM audio_waveforms WHERE attachment_id = ?;"_s,
                         {std::move(attachmentId)});
}

QCoro::Task<Result<int>> AudioWaveformsDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM audio_waveforms;"_s, {});
}

} // namespace tavrin
