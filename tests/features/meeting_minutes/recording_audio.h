#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <optional>

namespace tavrin::test {

/// Runs sox with `arguments`; true when it made its output.
inline bool runSox(const QStringList &arguments)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        return false;
    QProcess process;
    process.start(sox, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

/// A 16 kHz mono 16-bit tone of `seconds` at `path`: the canonical 44-byte
/// header (sox adds a LIST chunk only for a comment).
inline bool makeCanonicalTone(const QString &path, double seconds)
{
    return runSox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                   QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                   QStringLiteral("16"), QStringLiteral("-t"), QStringLiteral("wav"), path,
                   QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                   QStringLiteral("440")});
}

/// What soxi says of a file (`-s`: samples); none when it cannot read it.
inline std::optional<qint64> soxiSamples(const QString &path)
{
    const QString soxi = QStandardPaths::findExecutable(QStringLiteral("soxi"));
    if (soxi.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(soxi, {QStringLiteral("-s"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const qint64 samples =
        QString::fromLatin1(process.readAllStandardOutput()).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(samples) : std::nullopt;
}

/// A file as libsndfile reads it: its frames, rate and the log of what it had
/// to work around; none when it does not open.
struct SndFileView {
    qint64 frames = 0;
    int sampleRate = 0;
    int channels = 0;
    QString log;
};

inline std::optional<SndFileView> openWithSndFile(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    char log[4096] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    SndFileView view{info.frames, info.samplerate, info.channels, QString::fromLatin1(log)};
    sf_close(file);
    return view;
}

inline QByteArray fileBytes(const QString &path, qint64 limit = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return limit < 0 ? file.readAll() : file.read(limit);
}

} // namespace tavrin::test
