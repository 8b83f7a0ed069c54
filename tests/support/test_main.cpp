#include <QApplication>

#include <gtest/gtest.h>

// One offscreen application for every test binary, so that QSignalSpy,
// QTest::keyClick and widgets work inside TEST bodies.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
