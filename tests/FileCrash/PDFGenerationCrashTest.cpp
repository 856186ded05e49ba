// The kill test of making a form's PDF: a child process makes the same
// form's PDF (table, search text, watermark) over and over and reports each
// one done on a pipe; the parent kills it with SIGKILL at a random moment and
// checks the PDF folder: the PDF is either the last whole one or the one in
// the making, whole; never a half-made one, and nothing lies beside it.
//
// The child is this same program running the disabled test below.
#include "AppFileCare.h"
#include "AppPaths.h"
#include "ConsoleLog.h"
#include "CrashChild.h"
#include "LateFullDisk.h"
#include "PDFCreator.h"
#include "PDFDocumentFile.h"
#include "PDFGenerationJob.h"
#include "PDFTools.h"
#include "TempRoot.h"
#include "VerifiedFileReplace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 25;
const char *const kChildRoot = "PELORA_PDF_CRASH_CHILD_ROOT";
const char *const kChildFd = "PELORA_PDF_CRASH_CHILD_FD";
const QString kWatermark = QStringLiteral("CONFIDENTIAL");

// The rows of generation g: each answer names it, so a PDF read back tells
// which making it came from.
QList<PDFModel> rowsOf(int generation)
{
    QList<PDFModel> rows;
    for (int i = 0; i < 40; ++i)
        rows.append(
            PDFModel(QStringLiteral("Field %1").arg(i), QStringLiteral("g%1 answer %2").arg(generation).arg(i)));
    return rows;
}

QString subjectOf(int generation)
{
    QStringList parts;
    for (const PDFModel &row : rowsOf(generation))
        parts.append(row.title + QLatin1Char(':') + row.body);
    return parts.join(QLatin1Char(','));
}

void report(int fd, const QByteArray &line)
{
    const QByteArray bytes = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
}

int losesTheLastBlocksOfTheFinishedPDF(int fd, VerifiedFileReplace::Synced what)
{
    // The whole document is built in its own folder below "generation";
    // the steps before it (search text, watermark) write elsewhere.
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    if (what == VerifiedFileReplace::Synced::file && path.contains(QStringLiteral("/generation/")))
        return syncLosingTheLastBlock(fd);
    return ::fsync(fd);
}

[[noreturn]] void runChild(const QString &rootPath, int fd)
{
    AppPaths::setRoot(rootPath);
    PDFCreator::setDocumentsRoot(AppPaths::documents());
    VerifiedFileReplace::setTemporaryRoot(AppPaths::temporaries());
    ConsoleLog::Capture quiet;
    PDFGenerationInputs inputs;
    inputs.formId = QStringLiteral("Site visit");
    inputs.templateName = QStringLiteral("Inspection");
    inputs.watermark = kWatermark;
    report(fd, "READY");
    for (int generation = int(QRandomGenerator::global()->bounded(1000)) * 1000;; ++generation) {
        // Every third making meets a disk that loses the finished PDF's last
        // blocks after reporting it synced: only the check before it takes
        // its place keeps it out of the PDF folder.
        VerifiedFileReplace::setSyncStepForTesting(generation % 3 == 2 ? losesTheLastBlocksOfTheFinishedPDF
                                                                       : VerifiedFileReplace::SyncStep());
        inputs.rows = rowsOf(generation);
        report(fd, "B " + QByteArray::number(generation));
        if (PDFGenerationJob::makeFinalPDF(inputs).isWritten())
            report(fd, "D " + QByteArray::number(generation));
    }
}

TEST(PDFGenerationCrashChild, DISABLED_Run)
{
    runChild(qEnvironmentVariable(kChildRoot), qEnvironmentVariableIntValue(kChildFd));
}

// The search text a PDF holds, and whether it opens whole (no repair).
struct Found {
    bool whole = false;
    QString subject;
    QString text;
};

Found read(const QString &path)
{
    Found found;
    QString why;
    const std::shared_ptr<PDFDocumentFile> document = PDFDocumentFile::open(path, &why);
    found.whole = document && PDFDocumentFile::isWholePDF(path, QByteArray(), document->pages().size(), &why);
    if (document)
        found.subject = document->infoText("/Subject").value_or(QString());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (pdftotext.waitForFinished(30000))
        found.text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    return found;
}

} // namespace

TEST(PDFGenerationCrashTest, EveryKilledMakingLeavesTheOldWholePDFOrTheNewWholeOneAndNothingBeside)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    TempRoot root;
    const QString folder = root.documents() + QStringLiteral("/PDF/Inspection");
    const QString path = folder + QStringLiteral("/Site visit.pdf");
    int lastDone = -1;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        int fd = -1;
        const pid_t pid =
            startCrashChild("PDFGenerationCrashChild.DISABLED_Run", kChildRoot, root.path(), kChildFd, &fd, true);
        ASSERT_GT(pid, 0);
        QByteArray lines;
        char buffer[4096];
        while (!lines.contains("READY\n")) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the child never got ready";
            lines.append(buffer, n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(100, 1500)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            lines.append(buffer, n);
        ::close(fd);

        int inFlight = -1;
        for (const QByteArray &line : lines.split('\n')) {
            if (line.startsWith("B ")) {
                inFlight = line.mid(2).toInt();
            } else if (line.startsWith("D ")) {
                lastDone = line.mid(2).toInt();
                inFlight = -1;
            }
        }

        // Nothing lies beside the PDF: no half-made copy, no temporary.
        const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (lastDone < 0 && beside.isEmpty())
            continue; // killed before the first PDF was in place
        ASSERT_EQ(beside, QStringList{"Site visit.pdf"});
        const Found found = read(path);
        EXPECT_TRUE(found.whole) << "the PDF does not open whole";
        const bool old = found.subject == subjectOf(lastDone);
        const bool caught = inFlight >= 0 && found.subject == subjectOf(inFlight);
        EXPECT_TRUE(old || caught) << "search text of no whole making: " << found.subject.left(60).toStdString();
        if (caught)
            lastDone = inFlight;
        // The watermark, the last step, is on it: drawn, and out of the text.
        EXPECT_GT(PDFTools::watermarkPatches(PDFTools::render(path, 1)), 100) << "no watermark";
        for (const QChar c : QStringLiteral("CONDETL"))
            EXPECT_FALSE(found.text.contains(c)) << "watermark letter " << QString(c).toStdString() << " in the text";
    }
    // The next start clears what the killed makings left in private.
    AppFileCare::removeStaleTemporaries();
    QDirIterator left(AppPaths::temporaries(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
}
