// The real engine (the helper program, as the app runs it) on pages as
// people scan them, each held to a bound on character errors: a change of
// mode, scale or language data shows here.
#include "DesktopTextRecognizer.h"
#include "PageTextProcess.h"
#include "PrintedPages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QPainter>
#include <QTest>

#include <chrono>
#include <optional>
#include <thread>

#include <csignal>
#include <unistd.h>

TEST(TextRecognition, PagesAsPeopleScanThemAreReadWithFewCharacterErrors)
{
    using namespace printedpages;
    const QStringList report = reportLines(40, 7, 43);
    const QStringList newsletter = reportLines(60, 4, 44, false);
    const QImage page = letterPage(QSize(1700, 2200), report);
    // Small and noisy: the orientation detection is unsure of it (at twenty
    // characters 0.2 and 2.3, and the first the wrong way round).
    const QImage smallPhoto = phonePhoto(letterPage(QSize(1275, 1650), report), QSize(1512, 2016), 0.6, 60, 60);
    // Smaller still: the detection finds no text to go by at all.
    const QImage smallerPhoto = phonePhoto(letterPage(QSize(1275, 1650), report), QSize(1275, 1700), 0.6, 60, 60);
    struct Case {
        const char *name;
        QImage picture;
        QStringList printed;
        double bound; // share of the printed characters
    };
    const Case cases[] = {
        {"a printed page", page, report, 0.01},
        // Read by blocks alone, noise is taken for pictures and lines are
        // lost (4 % errors): it must be read as one block.
        {"a noisy phone photo of it", phonePhoto(letterPage(QSize(2550, 3300), report), QSize(3024, 4032), 0.6, 60, 60),
         report, 0.02},
        // Read as one block, the columns interleave (two thirds wrong).
        {"two columns", letterPage(QSize(1700, 2200), newsletter, 2), newsletter, 0.02},
        {"the page turned sideways", turned(page, 90), report, 0.01},
        {"the page upside down", turned(page, 180), report, 0.01},
        // Read as they come, three quarters wrong.
        {"a small phone photo turned clockwise", turned(smallPhoto, 90), report, 0.12},
        {"a small phone photo turned counter-clockwise", turned(smallPhoto, 270), report, 0.12},
        // Upright it reads 31 % wrong: as small as it is, this noisy.
        {"a smaller phone photo turned clockwise", turned(smallerPhoto, 90), report, 0.4},
        // At the size the engine first reads at, its lines are too small
        // and some are dropped (29 % errors).
        {"a faint photo of small print", faintPhoto(report, QSize(3024, 4032)), report, 0.02},
    };
    QList<QImage> pages;
    for (const Case &c : cases)
        pages.append(c.picture);

    DesktopTextRecognizer recognizer;
    QObject context;
    std::optional<QList<RecognizedPage>> read;
    recognizer.recognize(pages, &context, [&read](const QList<RecognizedPage> &results) { read = results; });
    ASSERT_TRUE(QTest::qWaitFor([&read] { return read.has_value(); }, 300000));
    ASSERT_EQ(read->size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const RecognizedPage &result = read->at(i);
        ASSERT_FALSE(result.failed()) << result.failure.toStdString();
        const double errors = characterErrorRate(result.lines.join(QLatin1Char(' ')), c.printed.join(QLatin1Char(' ')));
        EXPECT_LE(errors, c.bound) << errors * 100 << " % character errors; read:\n"
                                   << result.lines.mid(0, 6).join(QLatin1Char('\n')).toStdString();
    }
}

// The helper is held to the processor time it is given, whatever the wall
// clock says: a page that needs more is given up, and says so.
TEST(TextRecognition, APageThatTakesMoreThanItsProcessorTimeIsGivenUp)
{
    using namespace printedpages;
    const QImage sideways = turned(letterPage(QSize(1700, 2200), reportLines(40, 7, 43)), 90);
    const RecognizedPage read = PageTextProcess::read(sideways, nullptr, 1);
    EXPECT_TRUE(read.lines.isEmpty());
    EXPECT_EQ(read.failure.toStdString(), "Reading the page took too long and was given up.");
}

// The helper gets the page in grey, no larger than its longest side allows,
// its shape and its ink kept.
TEST(TextRecognition, TheHelperGetsThePageInGreyAtMostItsLongestSide)
{
    const struct {
        QSize page;
        QSize sent;
    } cases[] = {
        {QSize(6000, 4000), QSize(4096, 2730)},
        {QSize(3000, 9000), QSize(1365, 4096)},
        {QSize(2000, 1500), QSize(2000, 1500)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.width());
        QImage page(c.page, QImage::Format_RGB32);
        page.fill(Qt::white);
        // The left half black: what the helper gets is half dark too.
        QPainter(&page).fillRect(QRect(QPoint(0, 0), QSize(c.page.width() / 2, c.page.height())), Qt::black);
        const QByteArray pgm = PageTextProcess::prepared(page);
        const QByteArray header =
            QStringLiteral("P5\n%1 %2\n255\n").arg(c.sent.width()).arg(c.sent.height()).toLatin1();
        ASSERT_TRUE(pgm.startsWith(header)) << pgm.left(24).toStdString();
        ASSERT_EQ(pgm.size(), header.size() + qsizetype(c.sent.width()) * c.sent.height());
        const auto at = [&](int x, int y) { return uchar(pgm[header.size() + qsizetype(y) * c.sent.width() + x]); };
        EXPECT_EQ(at(0, 0), 0);
        EXPECT_EQ(at(c.sent.width() - 1, c.sent.height() - 1), 255);
        EXPECT_LT(at(c.sent.width() / 2 - 2, c.sent.height() / 2), 16);
        EXPECT_GT(at(c.sent.width() / 2 + 2, c.sent.height() / 2), 239);
    }
}

namespace {

// The pid of this process's running text helper, or -1.
pid_t runningTextHelper()
{
    const QString ownPid = QString::number(::getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid …; comm is cut at 15 characters.
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const QString name = line.mid(line.indexOf(QLatin1Char('(')) + 1, close - line.indexOf(QLatin1Char('(')) - 1);
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest[1] == ownPid && QString::fromLatin1(TextReaderProtocol::program).startsWith(name))
            return pid;
    }
    return -1;
}

} // namespace

// A machine too busy to give the helper the processor for a while does not
// make the page run out of time: only the helper's own processor time counts.
TEST(TextRecognition, AHelperKeptWaitingLongerThanItsProcessorTimeStillReadsThePage)
{
    using namespace printedpages;
    const QStringList printed = reportLines(8, 6, 45);
    const QImage page = letterPage(QSize(850, 1100), printed);
    // Twice what the page takes in a sanitizer build on a machine running the
    // whole suite at once: the processor time is the helper's, but a shared
    // core still slows it.
    const int cpuSeconds = 4;
    std::optional<RecognizedPage> read;
    std::thread reading([&] { read = PageTextProcess::read(page, nullptr, cpuSeconds); });
    pid_t helper = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((helper = runningTextHelper()) < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(helper, 0);
    // Stopped for twice its processor time, then let go on.
    ::kill(helper, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(2 * cpuSeconds));
    ::kill(helper, SIGCONT);
    reading.join();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->failure.toStdString(), "");
    EXPECT_FALSE(read->lines.isEmpty());
}
