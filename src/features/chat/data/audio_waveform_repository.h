#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class AudioWaveformsDao;
class Clock;

/// The loudness bars of voice notes recorded on this device, by the upload id
/// they were sent under. Never fails to its callers: errors are logged.
class AudioWaveformRepository final {
public:
    /// `dao` and `clock` must outlive the repository.
    AudioWaveformRepository(AudioWaveformsDao &dao, Clock &clock);

    /// An empty list is not stored.
    [[nodiscard]] QCoro::Task<> save(QList<int> amplitudes, QString attachmentId);
    /// Levels clamped to 0..100; none for no row or an unreadable text.
    [[nodiscard]] QCoro::Task<std::optional<QList<int>>> findByAttachmentId(QString attachmentId);
    [[nodiscard]] QCoro::Task<> remove(QString attachmentId);
    [[nodiscard]] QCoro::Task<> clear();

private:
    AudioWaveformsDao &m_dao;
    Clock &m_clock;
};

} // namespace tavrin
