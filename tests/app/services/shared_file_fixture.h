#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin::test {

/// A fresh folder holding one small file, as a later start would name it.
class SharedFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("report.pdf"));
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pdf");
    }

    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace tavrin::test
