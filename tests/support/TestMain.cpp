// Shared main for every test executable: a Qt application object on the
// offscreen platform, so widgets, fonts and images work without a display.
#include <gtest/gtest.h>

#include <QGuiApplication>

#ifdef PELORA_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
#ifdef PELORA_TEST_GUI
    // Before the application, for the tests that show a page in the web engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
