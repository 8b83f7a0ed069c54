#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

// Files a test puts on the disk as a user's own: written bytes, and pictures
// drawn by ImageMagick.

namespace tavrin::test {

/// Writes `bytes` as `name` in `folder`; the file's path (a failure is
/// reported to the running test).
inline QString writeDiskFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

/// A picture of one colour (any ImageMagick colour), drawn by its convert,
/// as `name` in `folder`; the format follows the name's extension.
inline QString magickPicture(const QString &folder, const QString &name, const QString &colour,
                             QSize size = QSize(96, 96))
{
    const QString path = QDir(folder).filePath(name);
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {QStringLiteral("-size"),
                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                   QStringLiteral("xc:") + colour, path});
    EXPECT_TRUE(convert.waitForFinished(20'000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    return path;
}

} // namespace tavrin::test
