#pragma once

#include "fake_service/download_routes.h"
#include "fake_service/meeting_minute_routes.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace tavrin::test {

/// A tone as a PCM WAV file (mono, 16-bit, 8 kHz, the canonical 44-byte
/// header): a small recorded segment made on the spot, 16 KB a second.
[[nodiscard]] QByteArray fakeToneWav(std::chrono::milliseconds length, int frequencyHz);

/// Gives the minute `minuteId` a recording of `lengths.size()` segments:
/// tones put into `files` as "{minuteId}-part-{n}.wav", their content-host
/// addresses as its "recordings" (with "sequence"), the whole length as
/// "recording_time" and "has_recording" true. The segment addresses, in order.
QStringList addFakeMeetingRecording(FakeMeetingMinuteStore &store, FakeAttachmentFiles &files,
                                    const FakeService &service, const QString &minuteId,
                                    const QList<std::chrono::milliseconds> &lengths);

} // namespace tavrin::test
