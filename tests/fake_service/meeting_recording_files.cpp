/*
 * Builds recordings for fake meeting minutes: each requested length becomes a generated sine tone,
 * the tone goes into the attachment files, and its address is collected. The minute is changed
 * last, in one step, so its list of parts names only files already stored.
 */
#include "fake_service/meeting_recording_files.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

constexpr quint32 kToneSampleRate = 8000;

void appendLittleEndian16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLittleEndian32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray fakeToneWav(std::chrono::milliseconds length, int frequencyHz)
{
    // Multiplying before dividing keeps short lengths exact: 250 ms gives 250 * 8000 / 1000 = 2000
    // samples, and so 4000 data bytes.
    const auto samples = quint32(length.count() * kToneSampleRate / 1000);
    const quint32 dataBytes = samples * 2;
    QByteArray wav;
    wav.reserve(int(44 + dataBytes));
    wav.append("RIFF");
    // The RIFF size leaves out its own 8-byte prefix: 44 less 8 is 36, so 4000 data bytes give
    // 4036.
    appendLittleEndian32(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    appendLittleEndian32(wav, 16);
    appendLittleEndian16(wav, 1); // PCM
    appendLittleEndian16(wav, 1); // mono
    appendLittleEndian32(wav, kToneSampleRate);
    appendLittleEndian32(wav, kToneSampleRate * 2);
    appendLittleEndian16(wav, 2);
    appendLittleEndian16(wav, 16);
    wav.append("data");
    appendLittleEndian32(wav, dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const double phase = 2.0 * std::numbers::pi * frequencyHz * double(i) / kToneSampleRate;
        // The peak of 8000 stays inside the 16-bit range, so nothing clips; the unsigned cast
        // keeps the bits of negative samples.
        appendLittleEndian16(wav, quint16(qint16(std::lround(8000.0 * std::sin(phase)))));
    }
    return wav;
}

QStringList addFakeMeetingRecording(FakeMeetingMinuteStore &store, FakeAttachmentFiles &files,
                                    const FakeService &service, const QString &minuteId,
                                    const QList<std::chrono::milliseconds> &lengths)
{
    QStringList urls;
    QJsonArray recordings;
    std::chrono::milliseconds total{0};
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        const QString name = u"%1-part-%2.wav"_s.arg(minuteId).arg(i + 1);
        // A rising note per part, so the parts are told apart by ear.
        files.put(name, FakeFile{fakeToneWav(lengths.at(i), 440 + 110 * int(i)), "audio/wav",
                                 std::nullopt, std::nullopt});
        urls.append(contentFileUrl(service, name).toString());
        recordings.append(QJsonObject{{u"sequence"_s, int(i + 1)}, {u"url"_s, urls.last()}});
        total += lengths.at(i);
    }
    // Parts of 1500 ms and 2250 ms give a time of 3.75 seconds. An empty list of lengths still
    // sets "has_recording", with no parts and a time of 0.
    store.change(minuteId, {{u"has_recording"_s, true},
                            {u"recordings"_s, recordings},
                            {u"recording_time"_s, double(total.count()) / 1000.0}});
    return urls;
}

} // namespace tavrin::test
