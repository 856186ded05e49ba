/*
 * Turns a page picture into a greyscale PGM, hands it to a separate text reader process on its
 * standard input, and collects the lines that process prints. read builds the bytes with prepared
 * and finds the program with helperPath. It passes the processor-second limit as the helper's only
 * argument, then polls for the helper's end while watching the cancel flag and a wall-clock
 * deadline. The exit code, as TextReaderProtocol names it, decides between the page's lines and a
 * failure message.
 */
#include "PageTextProcess.h"

#include "PictureShrinker.h"
#include "TextReaderProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstring>

namespace {

QString tookTooLong()
{
    return QStringLiteral("Reading the page took too long and was given up.");
}

// Maps the helper's exit code to the message the user sees. Any code not named here falls to the
// general message, and so does -1, which read passes when the helper crashed or was killed.
QString failureFor(int exitCode)
{
    switch (exitCode) {
    case TextReaderProtocol::TookTooLong:
        return tookTooLong();
    case TextReaderProtocol::NoLanguageData:
        return QStringLiteral("The English language data of the text recognition (%1.traineddata) is missing or "
                              "damaged, so nothing could be read. Install the package tesseract-ocr-eng again.")
            .arg(QLatin1String(TextReaderProtocol::language));
    default:
        return QStringLiteral("The text recognition stopped without reading the page.");
    }
}

} // namespace

QString PageTextProcess::helperPath()
{
    const QString program = QString::fromLatin1(TextReaderProtocol::program);
    // A helper beside the running program wins over the build-time path. That path is returned
    // unchecked: a missing program shows up in read as a start failure carrying Qt's error text.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(program);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(PELORA_TEXT_READER_PATH);
}

QByteArray PageTextProcess::prepared(const QImage &page)
{
    // Averaged down in grey: Qt's smooth scaling would make a large page 32 bits first.
    QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    grey = PictureShrinker::shrunk(grey, PictureShrinker::fitted(grey.size(), longestSide));
    // For a 3000 × 4000 grey result the header is "P5\n3000 4000\n255\n", and exactly 12,000,000
    // pixel bytes follow it, one per pixel.
    QByteArray pgm = QStringLiteral("P5\n%1 %2\n255\n").arg(grey.width()).arg(grey.height()).toLatin1();
    const qsizetype header = pgm.size();
    // The buffer is sized once. The product is taken in qsizetype, so a large page cannot overflow
    // int.
    pgm.resize(header + qsizetype(grey.width()) * grey.height());
    char *out = pgm.data() + header;
    // Rows without the padding QImage keeps at their ends.
    for (int y = 0; y < grey.height(); ++y, out += grey.width())
        std::memcpy(out, grey.constScanLine(y), static_cast<size_t>(grey.width()));
    return pgm;
}

RecognizedPage PageTextProcess::read(const QImage &page, const std::atomic_bool *cancelled, int cpuSeconds)
{
    RecognizedPage result;
    if (page.isNull())
        return result; // no picture, no text
    const QByteArray input = prepared(page);

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // OpenMP reads it once, when the helper starts.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    helper.setProcessEnvironment(environment);
    helper.start(helperPath(), QStringList{QString::number(cpuSeconds)});
    if (!helper.waitForStarted()) {
        result.failure = QStringLiteral("The text recognition could not be started (%1).").arg(helper.errorString());
        return result;
    }
    // Closing the write channel gives the helper end of input after the last pixel byte. QProcess
    // sends the buffered bytes while the loop below waits.
    helper.write(input);
    helper.closeWriteChannel();

    const auto isCancelled = [cancelled] { return cancelled && cancelled->load(); };
    // With cpuSeconds 20 the deadline is 20 × 6 × 1000 = 120,000 ms of wall time from this point.
    const QDeadlineTimer deadline(qint64(cpuSeconds) * wallTimePerCpuSecond * 1000);
    // Short waits, so that a cancel is seen soon.
    while (!helper.waitForFinished(50)) {
        // waitForFinished answers false when there is no running process as well as on a timeout.
        // This check leaves the loop then, instead of spinning until the deadline.
        if (helper.state() == QProcess::NotRunning)
            break;
        if (isCancelled() || deadline.hasExpired()) {
            // Killed, then waited for, so the process has ended before QProcess goes out of scope.
            // The flag is read again, so a cancel takes precedence over the deadline in the
            // message.
            helper.kill();
            helper.waitForFinished();
            result.failure = isCancelled() ? QStringLiteral("Cancelled.") : tookTooLong();
            return result;
        }
    }
    // Only a normal exit with the Read code counts as success. A crash has no meaningful exit
    // code, so -1 is passed instead.
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != TextReaderProtocol::Read) {
        result.failure = failureFor(helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1);
        return result;
    }
    const QString text = QString::fromUtf8(helper.readAllStandardOutput());
    // The output is decoded as UTF-8, and each non-empty line becomes one entry; blank lines are
    // dropped.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        result.lines.append(line);
    return result;
}
