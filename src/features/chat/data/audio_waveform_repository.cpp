/*
 * Keeps the loudness levels of voice notes as one text value per attachment id, turning the list
 * into text on the way in and back into numbers on the way out. Each method awaits a single DAO
 * call and ends a failure in a log line. A caller therefore learns nothing of a failed write, and
 * a failed read looks the same as a note without a waveform.
 */
#include "features/chat/data/audio_waveform_repository.h"

#include "base_repositories/local_persistence/audio_waveforms_dao.h"
#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/chat/data/attachment_download_logging.h"
#include "features/chat/domain/audio_waveform.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kWaveformComponent = u"AudioWaveformRepository"_s;

} // namespace

AudioWaveformRepository::AudioWaveformRepository(AudioWaveformsDao &dao, Clock &clock)
    : m_dao(dao)
    , m_clock(clock)
{
}

QCoro::Task<> AudioWaveformRepository::save(QList<int> amplitudes, QString attachmentId)
{
    const std::optional<QString> text = audio_waveform::format(amplitudes);
    // With no text to write, a row already stored under this id stays as it was.
    if (!text)
        co_return;
    auto writing = m_dao.upsert(attachmentId, *text, m_clock.now());
    const VoidResult written = co_await std::move(writing);
    if (written.failure())
        devWarn(lcChatDownload(), kWaveformComponent,
                u"Waveform save failed for "_s + attachmentId);
}

QCoro::Task<std::optional<QList<int>>>
AudioWaveformRepository::findByAttachmentId(QString attachmentId)
{
    auto reading = m_dao.findByAttachmentId(attachmentId);
    const auto row = co_await std::move(reading);
    if (row.failure()) {
        devWarn(lcChatDownload(), kWaveformComponent,
                u"Waveform lookup failed for "_s + attachmentId);
        co_return std::nullopt;
    }
    // The answer has two layers: the outer result may be a failure, and its data is itself an
    // optional, empty when no row has this id. Both checks must come first, because the line below
    // dereferences the two layers.
    if (!*row.data())
        co_return std::nullopt;
    co_return audio_waveform::parse((*row.data())->amplitudes);
}

QCoro::Task<> AudioWaveformRepository::remove(QString attachmentId)
{
    auto deleting = m_dao.deleteByAttachmentId(attachmentId);
    const auto deleted = co_await std::move(deleting);
    if (deleted.failure())
        devWarn(lcChatDownload(), kWaveformComponent,
                u"Waveform delete failed for "_s + attachmentId);
}

QCoro::Task<> AudioWaveformRepository::clear()
{
    auto deleting = m_dao.deleteAll();
    const auto deleted = co_await std::move(deleting);
    if (deleted.failure())
        devWarn(lcChatDownload(), kWaveformComponent, u"Waveform clear failed"_s);
}

} // namespace tavrin
