/*
 * Checks the bundled buzz sound from two sides. The first test reads the resource as bytes, has
 * readWave split it into format fields and sample data, then measures length, loudness and both
 * ends. The second hands the same resource to QSoundEffect and waits until loading settles. The
 * tests share only the resource path.
 */
#include "utils/notifications/notification_utils.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <QtEndian>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The ":/" form is what QFile opens; the second test puts "qrc" before it to get the URL form of
// the same resource.
const QString kBundledBuzz = u":/assets/"_s + QLatin1StringView(NotificationUtils::kBuzzSoundAsset);

struct PcmSound {
    quint16 format = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
    quint16 bitsPerSample = 0;
    QByteArray data;
};

// Reads the chunks of a RIFF/WAVE file; none when the structure is broken.
std::optional<PcmSound> readWave(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    // The RIFF size leaves out its own 8-byte header, so a file of 1000 bytes must state 992; a
    // cut or lengthened file fails here.
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8))
        return std::nullopt;
    PcmSound sound;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than remain ends the parse, which keeps the reads below
        // within the buffer.
        if (body + qsizetype(size) > bytes.size())
            return std::nullopt;
        // The fields read here lie in the first 16 bytes of the chunk, hence the least size.
        if (id == "fmt " && size >= 16) {
            sound.format = qFromLittleEndian<quint16>(bytes.constData() + body);
            sound.channels = qFromLittleEndian<quint16>(bytes.constData() + body + 2);
            sound.sampleRate = qFromLittleEndian<quint32>(bytes.constData() + body + 4);
            sound.bitsPerSample = qFromLittleEndian<quint16>(bytes.constData() + body + 14);
            haveFormat = true;
        } else if (id == "data") {
            sound.data = bytes.mid(body, size);
        }
        // Chunks start at even offsets, and the padding byte is not counted in the size: a body at
        // 20 with size 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    if (!haveFormat || sound.data.isEmpty())
        return std::nullopt;
    return sound;
}

TEST(BuzzSound, IsAShortPcmKnockBundledWhereItIsPlayed)
{
    QFile file(kBundledBuzz);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kBundledBuzz.toStdString();
    const auto sound = readWave(file.readAll());
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->format, 1); // integer PCM
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->sampleRate, 44100u);
    ASSERT_EQ(sound->bitsPerSample, 16);

    // A mono frame of 16-bit samples takes 2 bytes, so 88200 bytes are 44100 frames, or one
    // second.
    const qsizetype frames = sound->data.size() / 2;
    const double seconds = double(frames) / sound->sampleRate;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
    int peak = 0;
    // Each sample is widened to int before abs, so -32768 counts as 32768 and fails the upper
    // limit.
    for (qsizetype i = 0; i < frames; ++i)
        peak = std::max(peak,
                        std::abs(int(qFromLittleEndian<qint16>(sound->data.constData() + 2 * i))));
    EXPECT_GT(peak, 16000); // clearly audible
    EXPECT_LT(peak, 32767); // and never clipped
    // Starts and ends on silence, so playback begins and stops without a click.
    EXPECT_EQ(qFromLittleEndian<qint16>(sound->data.constData()), 0);
    EXPECT_EQ(qFromLittleEndian<qint16>(sound->data.constData() + 2 * (frames - 1)), 0);
}

TEST(BuzzSound, LoadsInASoundEffect)
{
    QSoundEffect effect;
    QSignalSpy statusChanged(&effect, &QSoundEffect::statusChanged);
    effect.setSource(QUrl(u"qrc"_s + kBundledBuzz));
    // A status change need not be the last one, so the status is read again after each signal.
    // Five seconds without a change end the loop, and the expectation below then reports the state
    // reached.
    while (effect.status() == QSoundEffect::Loading || effect.status() == QSoundEffect::Null) {
        if (!statusChanged.wait(5000))
            break;
    }
    EXPECT_EQ(effect.status(), QSoundEffect::Ready);
}

} // namespace
} // namespace tavrin
