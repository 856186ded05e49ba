// One app per set of files, tried with the real app in two processes.
#include "AppInstanceLock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

class AppProcess {
public:
    explicit AppProcess(const QString &root)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing of the real home folder or desktop session is touched.
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(variable), root + QStringLiteral("/home"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(PELORA_APP_BINARY), {QStringLiteral("--root"), root});
    }
    ~AppProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// Whether an app of the files listens for later starts (within a while).
bool listening(const QString &root)
{
    const QString name = AppInstanceLock::serverName(root + QStringLiteral("/Application Support"));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(200))
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

TEST(AppInstance, ASecondStartWithTheSameFilesHandsOverToTheFirstAndStops)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    AppProcess first(root.path());
    ASSERT_TRUE(first.process().waitForStarted(10000));
    ASSERT_TRUE(listening(root.path())) << first.process().readAllStandardError().toStdString();

    AppProcess second(root.path());
    ASSERT_TRUE(second.process().waitForFinished(30000));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(second.process().readAllStandardError().contains("PeloraForms is already open"));
    // The first is still running and was asked to come to the front.
    EXPECT_EQ(first.process().state(), QProcess::Running);
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("handed over") && waited.elapsed() < 10000) {
        first.process().waitForReadyRead(100);
        said += first.process().readAllStandardError();
    }
    EXPECT_TRUE(said.contains("handed over")) << said.toStdString();

    // Killed, the first leaves its lock behind: the next start takes it over.
    first.process().kill();
    ASSERT_TRUE(first.process().waitForFinished(10000));
    AppProcess third(root.path());
    ASSERT_TRUE(third.process().waitForStarted(10000));
    EXPECT_TRUE(listening(root.path())) << third.process().readAllStandardError().toStdString();
    EXPECT_EQ(third.process().state(), QProcess::Running);
}
