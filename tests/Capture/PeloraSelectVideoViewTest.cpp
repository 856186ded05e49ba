#include "PeloraSelectVideoView.h"
#include "CaptureTestSupport.h"
#include "CraftedMovies.h"
#include "EncodedPicture.h"
#include "PeloraVideoPicker.h"
#include "VideoFileCheck.h"
#include "VideoSizeLimit.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>
#include <optional>
#include <thread>

#include <time.h>
#include <unistd.h>

namespace {

class PeloraSelectVideoViewTest : public CaptureFormTest {
protected:
    PeloraSelectVideoView *showVideoRow(std::shared_ptr<PeloraFormModel> model = nullptr)
    {
        clip = model ? std::move(model) : row(PeloraRowInputTypes::VideoPicker, "Clip");
        showForm({clip});
        return control<PeloraSelectVideoView>(0);
    }
    std::shared_ptr<PeloraRowInputTemplate> input() const { return clip->inputType(); }

    // A movie-like file: every byte value, a size that is no multiple of 3.
    QString movieFile(const QString &name, qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i < 256 ? i : random.bounded(256));
        const QString path = QDir(tempRoot.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A real movie (a fixture the media library opens) under a name of the
    // test's; padded with zeros after its end to `size` bytes when asked,
    // which players pass over.
    QString videoFile(const QString &name, const char *fixture = "video/help-clip.webm", qint64 size = 0)
    {
        QFile source(QDir(QStringLiteral(PELORA_FIXTURES_DIR)).filePath(QLatin1String(fixture)));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        if (size > bytes.size())
            bytes.append(QByteArray(size - bytes.size(), '\0'));
        const QString path = QDir(tempRoot.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(tempRoot.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Picks the file through the sheet's "Video library" and waits (bounded)
    // for the worker to read it and the media library to open it.
    void pick(PeloraSelectVideoView *view, const QString &path, bool ownRecording = false)
    {
        openSheet(view->photoButton());
        press("Video library");
        ASSERT_FALSE(picker->requests.isEmpty());
        EXPECT_EQ(picker->requests.last().media, MediaPicker::MediaType::Movie);
        picker->pickMovie(path, ownRecording);
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->imagePicker()->isReading(); }, 30000));
        settleUi();
    }

    std::shared_ptr<PeloraFormModel> clip;
};

} // namespace

TEST_F(PeloraSelectVideoViewTest, TheSheetOffersOnlyTheSourcesThisComputerHas)
{
    PeloraSelectVideoView *view = showVideoRow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->height(), 40);
    EXPECT_EQ(titles(openSheet(view->photoButton())),
              (QStringList{"Camera roll", "Video library", "Clear video", "Cancel"}));
    press("Cancel");
    picker->hasCamera = true;
    EXPECT_EQ(titles(openSheet(view->photoButton())),
              (QStringList{"Take video", "Camera roll", "Video library", "Clear video", "Cancel"}));
    press("Cancel");
}

TEST_F(PeloraSelectVideoViewTest, APickedVideoArrivesOneSecondLaterByteForByte)
{
    PeloraSelectVideoView *view = showVideoRow();
    // Longer than the pieces the file is read in.
    const QString path = videoFile(QStringLiteral("site walk.webm"), "video/help-clip.webm", 3 * 256 * 1024 + 1001);
    const QByteArray bytes = contents(path);

    pick(view, path);
    EXPECT_FALSE(input()->videoData().has_value()) << "nothing before the delay";
    EXPECT_FALSE(view->showsVideoLabel());
    MainScheduler::advance(0.99);
    EXPECT_FALSE(input()->videoData().has_value());
    MainScheduler::advance(0.01);
    settleUi();

    ASSERT_TRUE(input()->videoData().has_value());
    EXPECT_FALSE(input()->videoData()->contains(u'\n'));
    EXPECT_EQ(QByteArray::fromBase64(input()->videoData()->toLatin1(), QByteArray::AbortOnBase64DecodingErrors), bytes);
    EXPECT_EQ(input()->checkedInValue(), "Video attached");
    EXPECT_TRUE(view->showsVideoLabel());
    EXPECT_EQ(view->valueLabel()->text(), "Video attached");
    EXPECT_TRUE(QFile::exists(path)) << "the person's file is only read";
    EXPECT_EQ(imageSelectedCalls, 0) << "the video row has no picture hook";
}

TEST_F(PeloraSelectVideoViewTest, ARowGoneWithinTheSecondHearsNothing)
{
    PeloraSelectVideoView *view = showVideoRow();
    pick(view, videoFile(QStringLiteral("a.webm")));
    const std::shared_ptr<PeloraRowInputTemplate> kept = input();
    layout->removeWidget(form);
    delete form;
    form = nullptr;
    settleUi();
    MainScheduler::advance(1.0);
    EXPECT_FALSE(kept->videoData().has_value());
    EXPECT_FALSE(kept->checkedInValue().has_value());
}

TEST_F(PeloraSelectVideoViewTest, AVideoOverTheLimitIsRefusedAndTheRowKeepsItsVideo)
{
    VideoSizeLimit::setMegabytes(1);
    auto model = row(PeloraRowInputTypes::VideoPicker, "Clip");
    model->inputType()->setVideoData(QStringLiteral("AAAA"));
    model->inputType()->setCheckedInValue(QStringLiteral("Video attached"));
    PeloraSelectVideoView *view = showVideoRow(model);

    pick(view, movieFile(QStringLiteral("long.mp4"), 1024 * 1024 + 1));
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Video too large");
    EXPECT_TRUE(alert->message().contains("1.0 MB")) << alert->message().toStdString();
    EXPECT_EQ(titles(alert), QStringList{"OK"});
    press("OK");
    MainScheduler::advance(2.0);
    EXPECT_EQ(input()->videoData(), "AAAA");
    EXPECT_EQ(input()->checkedInValue(), "Video attached");
    EXPECT_TRUE(view->showsVideoLabel());

    // Exactly at the limit is fine.
    pick(view, videoFile(QStringLiteral("short.webm"), "video/help-clip.webm", 1024 * 1024));
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    MainScheduler::advance(1.0);
    EXPECT_EQ(input()->videoData()->size(), (1024 * 1024 + 2) / 3 * 4);
}

TEST_F(PeloraSelectVideoViewTest, TheLimitIsFiftyMegabytesUnlessSet)
{
    EXPECT_EQ(VideoSizeLimit::megabytes(), 50);
    EXPECT_EQ(VideoSizeLimit::bytes(), 50 * 1024 * 1024);
    VideoSizeLimit::setMegabytes(0);
    EXPECT_EQ(VideoSizeLimit::megabytes(), 50);
    VideoSizeLimit::setMegabytes(200);
    EXPECT_EQ(VideoSizeLimit::megabytes(), 200);
}

TEST_F(PeloraSelectVideoViewTest, CancelKeepsTheVideoAndClearRemovesIt)
{
    auto model = row(PeloraRowInputTypes::VideoPicker, "Clip");
    model->inputType()->setVideoData(QStringLiteral("AAAA"));
    PeloraSelectVideoView *view = showVideoRow(model);
    EXPECT_TRUE(view->showsVideoLabel()) << "a stored video shows at once";
    EXPECT_EQ(view->valueLabel()->text(), "Video attached");

    openSheet(view->photoButton());
    press("Camera roll");
    EXPECT_EQ(picker->requests.last().source, MediaPicker::SourceType::SavedPhotosAlbum);
    picker->cancel();
    MainScheduler::advance(1.0);
    settleUi();
    EXPECT_EQ(input()->videoData(), "AAAA");
    EXPECT_TRUE(view->showsVideoLabel());

    openSheet(view->photoButton());
    press("Clear video");
    EXPECT_FALSE(view->showsVideoLabel());
    EXPECT_FALSE(input()->videoData().has_value());
    EXPECT_EQ(input()->checkedInValue(), "");

    pick(view, videoFile(QStringLiteral("b.mp4"), "video/site-walk.mp4"));
    MainScheduler::advance(1.0);
    settleUi();
    EXPECT_TRUE(view->showsVideoLabel()) << "the label comes back after a clear";
    EXPECT_TRUE(view->valueLabel()->isVisible());
}

TEST_F(PeloraSelectVideoViewTest, TheAppsOwnRecordingIsRemovedOnceRead)
{
    PeloraSelectVideoView *view = showVideoRow();
    const QString recording = videoFile(QStringLiteral("capture.mp4"), "video/site-walk.mp4");
    const QByteArray bytes = contents(recording);
    pick(view, recording, true);
    EXPECT_FALSE(QFile::exists(recording));
    MainScheduler::advance(1.0);
    ASSERT_TRUE(input()->videoData().has_value());
    EXPECT_EQ(QByteArray::fromBase64(input()->videoData()->toLatin1()), bytes);
}

TEST_F(PeloraSelectVideoViewTest, AFileThatCannotBeReadIsReported)
{
    PeloraSelectVideoView *view = showVideoRow();
    pick(view, QDir(tempRoot.path()).filePath(QStringLiteral("gone.mp4")));
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Video not added");
    press("OK");
    MainScheduler::advance(1.0);
    EXPECT_FALSE(input()->videoData().has_value());
    EXPECT_FALSE(input()->checkedInValue().has_value());
}

TEST_F(PeloraSelectVideoViewTest, OnlyTheLatestPickReachesTheRow)
{
    PeloraSelectVideoView *view = showVideoRow();
    openSheet(view->photoButton());
    press("Video library");
    picker->pickMovie(movieFile(QStringLiteral("first.mp4"), 2 * 1024 * 1024));
    openSheet(view->photoButton());
    press("Video library");
    const QString second = videoFile(QStringLiteral("second.mp4"), "video/site-walk.mp4");
    picker->pickMovie(second);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->imagePicker()->isReading(); }, 30000));
    settleUi();
    MainScheduler::advance(1.0);
    ASSERT_TRUE(input()->videoData().has_value());
    EXPECT_EQ(QByteArray::fromBase64(input()->videoData()->toLatin1()), contents(second));
}

TEST_F(PeloraSelectVideoViewTest, TakeVideoWithTheCameraRefusedShowsThePermissionAlert)
{
    picker->hasCamera = true;
    picker->authorization = MediaPicker::AuthorizationStatus::Denied;
    PeloraSelectVideoView *view = showVideoRow();
    openSheet(view->photoButton());
    press("Take video");
    MainScheduler::advance(0);
    settleUi();
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Camera permission is needed");
    EXPECT_EQ(alert->message(), "For using camera to capture image and use in forms, you need to enable camera "
                                "permisson in settings");
    press("Cancel");
    EXPECT_TRUE(picker->requests.isEmpty());

    picker->authorization = MediaPicker::AuthorizationStatus::Authorized;
    openSheet(view->photoButton());
    press("Take video");
    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests.at(0).source, MediaPicker::SourceType::Camera);
    EXPECT_EQ(picker->requests.at(0).media, MediaPicker::MediaType::Movie);
}

// A file the media library cannot open as a video is no video, whatever it
// is called: refused with the reason before the row says "Video attached",
// and the row keeps what it had. Every kind picked is opened the same way.
TEST_F(PeloraSelectVideoViewTest, AFileThatIsNoVideoIsRefusedAndTheRowKeepsItsVideo)
{
    auto model = row(PeloraRowInputTypes::VideoPicker, "Clip");
    model->inputType()->setVideoData(QStringLiteral("AAAA"));
    model->inputType()->setCheckedInValue(QStringLiteral("Video attached"));
    PeloraSelectVideoView *view = showVideoRow(model);

    const QString mp4 = videoFile(QStringLiteral("whole.mp4"), "video/site-walk.mp4");
    const QString webm = videoFile(QStringLiteral("whole.webm"));
    const QString indexFirst = videoFile(QStringLiteral("index-first.mp4"), "video/site-walk-index-first.mp4");
    const auto cut = [this](const QString &from, const QString &name, qsizetype length) {
        const QString path = QDir(tempRoot.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents(from).left(length));
        return path;
    };
    const QString notes = QDir(tempRoot.path()).filePath(QStringLiteral("fake.mp4"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Site visit notes: north wall cracked, photos to follow.\n");
    }
    const struct {
        QString path;
        bool video;
        bool cutShort = false; // told so, not left to the media library
    } cases[] = {
        {notes, false},
        // Its index is written at its end.
        {cut(mp4, QStringLiteral("cut.mp4"), contents(mp4).size() / 2), false},
        {cut(webm, QStringLiteral("cut.webm"), 200), false},
        // The media library opens these, the frames after the cut missing.
        {cut(indexFirst, QStringLiteral("cut-index-first.mp4"), contents(indexFirst).size() * 3 / 4), false, true},
        {cut(indexFirst, QStringLiteral("last-byte-index-first.mp4"), contents(indexFirst).size() - 1), false, true},
        {cut(webm, QStringLiteral("half.webm"), contents(webm).size() / 2), false, true},
        {cut(webm, QStringLiteral("last-byte.webm"), contents(webm).size() - 1), false, true},
        {indexFirst, true},
        {webm, true},
        {mp4, true},
    };
    for (const auto &c : cases) {
        const QString name = QFileInfo(c.path).fileName();
        SCOPED_TRACE(name.toStdString());
        model->inputType()->setVideoData(QStringLiteral("AAAA"));
        pick(view, c.path);
        AlertController *alert = AlertController::presentedAlert();
        if (c.video) {
            EXPECT_EQ(alert, nullptr) << (alert ? alert->message().toStdString() : std::string());
            MainScheduler::advance(1.0);
            settleUi();
            ASSERT_TRUE(input()->videoData().has_value());
            EXPECT_EQ(QByteArray::fromBase64(input()->videoData()->toLatin1()), contents(c.path));
            continue;
        }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Video not added");
        EXPECT_TRUE(alert->message().contains(QStringLiteral("\"%1\" is not a video").arg(name)))
            << alert->message().toStdString();
        if (c.cutShort) {
            EXPECT_TRUE(alert->message().contains(QStringLiteral("cut short"))) << alert->message().toStdString();
        }
        press("OK");
        MainScheduler::advance(2.0);
        settleUi();
        EXPECT_EQ(input()->videoData(), "AAAA");
        EXPECT_EQ(input()->checkedInValue(), "Video attached");
        EXPECT_TRUE(view->showsVideoLabel());
    }
}

// The media library is given a time to open a movie: past it, the movie is
// refused rather than waited on.
TEST_F(PeloraSelectVideoViewTest, AVideoTheMediaLibraryDoesNotOpenInTimeIsRefused)
{
    const QString base64 = QString::fromLatin1(contents(videoFile(QStringLiteral("slow.webm"))).toBase64());
    QObject context;
    std::optional<std::optional<QString>> answer;
    VideoFileCheck::check(base64, &context, [&answer](const std::optional<QString> &refusal) { answer = refusal; }, 5.0);
    MainScheduler::advance(5.0);
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000));
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->contains("within 5 seconds")) << (*answer)->toStdString();
}

namespace {

// The most time the window's thread spent working between two turns of its
// loop, from now until stopped: its own processor time, so that a busy
// machine that lets it wait for a core does not count as a frozen window.
// Beside it the longest time between two turns: a thread that waits on
// something, working or not, is a frozen window too.
class StallMeter {
public:
    StallMeter()
    {
        m_last = cpuMs();
        m_sinceTurn.start();
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
        m_ticks.start(5);
    }
    void stop()
    {
        tick();
        m_ticks.stop();
    }
    double longestMs() const { return m_longest; }
    double longestWaitMs() const { return m_longestWait; }

private:
    static double cpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    }
    void tick()
    {
        if (!m_ticks.isActive())
            return;
        const double now = cpuMs();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        m_longestWait = std::max(m_longestWait, double(m_sinceTurn.restart()));
    }

    QTimer m_ticks;
    QElapsedTimer m_sinceTurn;
    double m_last = 0;
    double m_longest = 0;
    double m_longestWait = 0;
};

} // namespace

// Every container the picker offers, from ffmpeg and GStreamer, is taken
// whole, also with bytes a program left after its end (players pass them
// over), and refused with the reason when cut short anywhere: the row keeps
// what it had.
TEST_F(PeloraSelectVideoViewTest, AMovieOfEveryOfferedContainerIsTakenWholeAndRefusedCutShort)
{
    auto model = row(PeloraRowInputTypes::VideoPicker, "Clip");
    PeloraSelectVideoView *view = showVideoRow(model);
    const char *const fixtures[] = {"video/site-walk.mp4", "video/site-walk-index-first.mp4", "video/site-walk.mov",
                                    "video/site-walk.3gp", "video/site-walk.avi",             "video/help-clip.webm",
                                    "video/site-walk-recorded.mkv"};
    for (const char *fixture : fixtures) {
        const QString suffix = QFileInfo(QLatin1String(fixture)).suffix();
        const QByteArray movie = contents(videoFile(QStringLiteral("whole.") + suffix, fixture));
        const struct {
            QString name;
            QByteArray bytes;
            bool whole;
        } cases[] = {
            {QStringLiteral("whole"), movie, true},
            {QStringLiteral("exported"), movie + "exported by app\n", true},
            {QStringLiteral("abc"), movie + "abc", true},
            {QStringLiteral("quarter"), movie.left(movie.size() / 4), false},
            {QStringLiteral("half"), movie.left(movie.size() / 2), false},
            {QStringLiteral("three-quarters"), movie.left(movie.size() * 3 / 4), false},
            {QStringLiteral("last-byte-missing"), movie.chopped(1), false},
            {QStringLiteral("last-100-missing"), movie.chopped(100), false},
        };
        for (const auto &c : cases) {
            const QString name = c.name + QLatin1Char('.') + suffix;
            SCOPED_TRACE(std::string(fixture) + " " + name.toStdString());
            model->inputType()->setVideoData(QStringLiteral("AAAA"));
            model->inputType()->setCheckedInValue(QStringLiteral("Video attached"));
            pick(view, writeFile(name, c.bytes));
            AlertController *alert = AlertController::presentedAlert();
            if (c.whole) {
                EXPECT_EQ(alert, nullptr) << (alert ? alert->message().toStdString() : std::string());
                if (alert)
                    press("OK");
                MainScheduler::advance(1.0);
                settleUi();
                EXPECT_EQ(QByteArray::fromBase64(input()->videoData().value_or(QString()).toLatin1()), c.bytes);
                continue;
            }
            if (!alert) {
                ADD_FAILURE() << "taken";
                continue;
            }
            EXPECT_EQ(alert->alertTitle(), "Video not added");
            EXPECT_TRUE(alert->message().contains(QStringLiteral("\"%1\" is not a video").arg(name)) &&
                        alert->message().contains(QStringLiteral("cut short")))
                << alert->message().toStdString();
            press("OK");
            MainScheduler::advance(2.0);
            settleUi();
            EXPECT_EQ(input()->videoData(), "AAAA");
            EXPECT_EQ(input()->checkedInValue(), "Video attached");
        }
    }
}

// The media library opens a still picture as a movie of one frame: a video
// row takes only a moving picture, and the movie it holds stays.
TEST_F(PeloraSelectVideoViewTest, AStillPictureNamedAsAMovieIsRefusedAndTheRowKeepsItsMovie)
{
    PeloraSelectVideoView *view = showVideoRow();
    const QString movie = videoFile(QStringLiteral("site walk.mp4"), "video/site-walk.mp4");
    pick(view, movie);
    MainScheduler::advance(1.0);
    settleUi();
    ASSERT_EQ(QByteArray::fromBase64(input()->videoData().value_or(QString()).toLatin1()), contents(movie));

    const QImage still = picture(QColor(30, 120, 200), QSize(64, 48));
    // A GIF of one pixel, as the smallest writers make it.
    const QByteArray gif = QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b");
    QFile jpeg2000(QDir(QStringLiteral(PELORA_FIXTURES_DIR)).filePath(QStringLiteral("pictures/gradient.jp2")));
    ASSERT_TRUE(jpeg2000.open(QIODevice::ReadOnly));
    const QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"
                           "<rect width=\"64\" height=\"48\" fill=\"#1e78c8\"/></svg>\n";
    const struct {
        QString kind;
        QByteArray bytes;
    } pictures[] = {
        {QStringLiteral("PNG"), encodedPicture(still, "png", false, -1)},
        {QStringLiteral("JPEG"), encodedPicture(still, "jpeg", false, 90)},
        {QStringLiteral("GIF"), gif},
        // The media library opens these as a movie of one frame too.
        {QStringLiteral("PPM"), encodedPicture(still, "ppm", false, -1)},
        {QStringLiteral("JPEG 2000"), jpeg2000.readAll()},
        {QStringLiteral("SVG"), svg},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.kind.toStdString());
        const QString name = QStringLiteral("holiday-%1.mp4").arg(p.kind.toLower().remove(QLatin1Char(' ')));
        pick(view, writeFile(name, p.bytes));
        if (AlertController *alert = AlertController::presentedAlert()) {
            EXPECT_EQ(alert->alertTitle(), "Video not added");
            EXPECT_EQ(alert->message(),
                      QStringLiteral("\"%1\" is not a video this app can play (it is %2 %3 picture, not a movie).")
                          .arg(name, p.kind == "SVG" ? "an" : "a", p.kind));
            press("OK");
        } else {
            ADD_FAILURE() << "taken";
        }
        MainScheduler::advance(2.0);
        settleUi();
        EXPECT_EQ(QByteArray::fromBase64(input()->videoData().value_or(QString()).toLatin1()), contents(movie));
        EXPECT_EQ(input()->checkedInValue(), "Video attached");
        EXPECT_TRUE(view->showsVideoLabel());
    }
}

// A file crafted to have a long outline (16 MB of empty elements, 8 million
// of them) is read while the window goes on answering, and refused.
TEST_F(PeloraSelectVideoViewTest, ACraftedOutlineIsReadWithoutHoldingUpTheWindow)
{
    QByteArray crafted("\x1A\x45\xDF\xA3\x80");
    crafted.reserve(16 * 1024 * 1024);
    while (crafted.size() < 16 * 1024 * 1024)
        crafted.append("\xEC\x80", 2);
    const QString path = writeFile(QStringLiteral("crafted.webm"), crafted);
    crafted.clear();
    PeloraSelectVideoView *view = showVideoRow();
    openSheet(view->photoButton());
    press("Video library");

    StallMeter meter;
    picker->pickMovie(path);
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->imagePicker()->isReading(); }, 60000));
    meter.stop();
    settleUi();
    EXPECT_LE(meter.longestMs(), 100.0);
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->message().contains(QStringLiteral("no movie"))) << alert->message().toStdString();
}

namespace {

// The helper processes of this program that are still running.
int runningHelpers()
{
    int count = 0;
    const QByteArray parent = QByteArray::number(qint64(getpid()));
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        QFile stat(processes.next() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close > 0 && fields.size() > 1 && fields[1] == parent && line.contains("(PeloraVideoPro"))
            ++count;
    }
    return count;
}

} // namespace

// Movies crafted so that their outline is whole while the media library's
// demuxer works on them for a long time (time that grows with the square of
// their empty boxes), reads a long index, or steps through millions of small
// chunks. The check gives up on them at its time limit (or the library
// answers first), and neither the work nor the check's end holds the
// window; nothing of it goes on after.
TEST_F(PeloraSelectVideoViewTest, ACraftedMovieWhoseOutlineIsWholeNeverHoldsTheWindow)
{
    const QByteArray indexLast = contents(videoFile(QStringLiteral("index-last.mp4"), "video/site-walk.mp4"));
    const QByteArray indexFirst = contents(videoFile(QStringLiteral("index-first.mp4"), "video/site-walk-index-first.mp4"));
    const QByteArray avi = contents(videoFile(QStringLiteral("movie.avi"), "video/site-walk.avi"));

    // 65,536 empty boxes at the end of the sample table (512 kB).
    const QByteArray freeBoxes = CraftedMovies::emptyBoxesInSampleTable(indexLast, 65536);
    ASSERT_FALSE(freeBoxes.isEmpty());
    // A chunk table of 3 million entries (12 MB), the index before the frames.
    const QByteArray longTable = CraftedMovies::longChunkTable(indexFirst, 3'000'000);
    ASSERT_FALSE(longTable.isEmpty());
    // An AVI written to a stream (no sizes for the file and its frames)
    // whose frames go on as 500,000 empty chunks (4 MB), without an index.
    const QByteArray unknownSize = CraftedMovies::aviOfUnknownSize(avi, 500'000);
    ASSERT_FALSE(unknownSize.isEmpty());

    const struct {
        const char *name;
        QByteArray bytes;
    } movies[] = {
        {"empty-boxes-in-sample-table.mp4", freeBoxes},
        {"long-chunk-table.mp4", longTable},
        {"unknown-size.avi", unknownSize},
    };
    auto model = row(PeloraRowInputTypes::VideoPicker, "Clip");
    model->inputType()->setVideoData(QStringLiteral("AAAA"));
    model->inputType()->setCheckedInValue(QStringLiteral("Video attached"));
    PeloraSelectVideoView *view = showVideoRow(model);
    for (const auto &m : movies) {
        SCOPED_TRACE(m.name);
        const QString path = writeFile(QString::fromLatin1(m.name), m.bytes);
        openSheet(view->photoButton());
        press("Video library");
        StallMeter meter;
        const int pending = MainScheduler::pendingTestTasks();
        picker->pickMovie(path);
        // Once the check runs, the media library is given a moment with it,
        // then the check's time runs out.
        ASSERT_TRUE(QTest::qWaitFor([pending] { return MainScheduler::pendingTestTasks() > pending; }, 30000));
        QTest::qWait(1500);
        MainScheduler::advance(VideoFileCheck::defaultSeconds);
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->imagePicker()->isReading(); }, 60000));
        settleUi();
        meter.stop();
        EXPECT_LE(meter.longestMs(), 100.0) << "the window's thread busy";
        // Loose: a machine busy with other tests may keep the thread from a core.
        EXPECT_LE(meter.longestWaitMs(), 1500.0) << "the window waited";
        // A fast machine's media library may open one as a video (its
        // outline and frames are whole) before the time runs out.
        MainScheduler::advance(2.0);
        settleUi();
        if (AlertController *alert = AlertController::presentedAlert()) {
            EXPECT_EQ(alert->alertTitle(), "Video not added");
            press("OK");
            MainScheduler::advance(2.0);
            settleUi();
            EXPECT_EQ(input()->videoData(), "AAAA");
        } else {
            EXPECT_EQ(QByteArray::fromBase64(input()->videoData().value_or(QString()).toLatin1()), m.bytes);
            model->inputType()->setVideoData(QStringLiteral("AAAA"));
        }
        EXPECT_EQ(input()->checkedInValue(), "Video attached");
        // The media library's work ends with the check.
        EXPECT_TRUE(QTest::qWaitFor([] { return runningHelpers() == 0; }, 3000)) << runningHelpers() << " still running";
    }
}

namespace {

// Tells on which thread it was let go of.
struct Witness {
    explicit Witness(std::thread::id *where) : where(where) {}
    ~Witness() { *where = std::this_thread::get_id(); }
    std::thread::id *where;
};

} // namespace

// What the answer holds (for the picker, the refused movie's text: a
// gigabyte at the largest limit, whose memory takes the system a while to
// take back) is let go of off the window's thread.
TEST_F(PeloraSelectVideoViewTest, ARefusedMoviesTextIsLetGoOfOffTheWindowsThread)
{
    const struct {
        const char *name;
        QByteArray bytes;
        double seconds;
    } movies[] = {
        {"refused by its outline", contents(videoFile(QStringLiteral("cut.webm"))).left(2000), 20.0},
        // Whole chunks, but no AVI's headers among them.
        {"refused by the media library", QByteArray("RIFF\x1C\0\0\0AVI JUNK\x10\0\0\0", 20) + QByteArray(16, '\0'), 20.0},
        {"given up on", contents(videoFile(QStringLiteral("slow.webm"))), 5.0},
    };
    for (const auto &m : movies) {
        SCOPED_TRACE(m.name);
        std::thread::id where;
        std::optional<std::optional<QString>> answer;
        {
            QObject context;
            auto witness = std::make_shared<Witness>(&where);
            VideoFileCheck::check(
                QString::fromLatin1(m.bytes.toBase64()), &context,
                [&answer, witness](const std::optional<QString> &refusal) { answer = refusal; }, m.seconds);
            witness.reset();
            if (m.seconds < 20.0)
                MainScheduler::advance(m.seconds);
            ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000));
            EXPECT_TRUE(answer->has_value());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(QTest::qWaitFor([&where] { return where != std::thread::id(); }, 5000));
        }
        EXPECT_NE(where, std::this_thread::get_id());
    }
}
