/*
 * Hands the Office fixtures to the tests as paths or bytes, both by way of the folder lookup, so
 * whichever call comes first triggers the making of the files.
 */
#include "utils/office_documents/office_fixtures.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace tavrin::test {

QString officeFixtureDir()
{
    // The static initialiser runs once per process, so later calls cost nothing and a failed run
    // is not repeated.
    static const QString dir = [] {
        const QString out = QString::fromUtf8(TAVRIN_OFFICE_FIXTURE_DIR);
        // The stamp file marks a finished folder.
        if (!QFile::exists(out + QStringLiteral("/stamp"))) {
            QProcess maker;
            maker.start(QString::fromUtf8(TAVRIN_OFFICE_PYTHON),
                        {QString::fromUtf8(TAVRIN_OFFICE_FIXTURE_SCRIPT), out});
            const bool done = maker.waitForFinished(300'000);
            EXPECT_TRUE(done && maker.exitCode() == 0)
                << maker.readAllStandardError().toStdString();
        }
        return out;
    }();
    return dir;
}

QString officeFixture(const char *name)
{
    return officeFixtureDir() + QLatin1Char('/') + QString::fromUtf8(name);
}

QByteArray officeFixtureBytes(const char *name)
{
    QFile file(officeFixture(name));
    // A file that does not open is recorded as a failure and yields empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace tavrin::test
