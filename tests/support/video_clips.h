#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tavrin::test {

/// Video files made with ffmpeg once per test run: a 2 s H.264 clip
/// ("clip.mp4", 320×240, 25 fps, no sound), its first 6000 bytes
/// ("damaged.mp4": the index is at the end), the clip under a name of another
/// container ("clip.mov") and noise named .mp4 ("noise.mp4"). Not ready()
/// without ffmpeg.
class VideoClips {
public:
    static VideoClips &get()
    {
        static VideoClips clips;
        return clips;
    }
    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] QString path(const char *name) const
    {
        return m_dir.filePath(QString::fromLatin1(name));
    }
    [[nodiscard]] QByteArray bytes(const char *name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    VideoClips()
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty() || !m_dir.isValid())
            return;
        QProcess make;
        make.start(ffmpeg,
                   QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                               QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=320x240:rate=25"), QStringLiteral("-t"),
                               QStringLiteral("2"), QStringLiteral("-c:v"),
                               QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), path("clip.mp4")});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return;
        const QByteArray clip = bytes("clip.mp4");
        const auto put = [this](const char *name, const QByteArray &data) {
            QFile out(path(name));
            return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
        };
        QByteArray noise(20000, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) % 251);
        m_ready = !clip.isEmpty() && put("damaged.mp4", clip.left(6000)) && put("clip.mov", clip) &&
                  put("noise.mp4", noise);
    }

    QTemporaryDir m_dir;
    bool m_ready = false;
};

} // namespace tavrin::test
