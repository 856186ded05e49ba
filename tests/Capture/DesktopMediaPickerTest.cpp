/*
 * Drives DesktopMediaPicker through a recording file picker installed as the shared FilePicker.
 * The tests check what the completion receives for a picture, an unreadable file, a named pipe, a
 * movie and a cancelled dialog, and which sources the picker reports as available. The fixture's
 * pick presents the picker on a bare screen and answers the file dialog with a path or a cancel.
 * For a picked image, it waits for the answer that arrives later. The last test opens the camera
 * screen in a window with no camera attached and cancels it.
 */
#include "DesktopMediaPicker.h"
#include "AppWindow.h"
#include "CameraCaptureViewController.h"
#include "MainScheduler.h"
#include "RecordingFilePicker.h"
#include "ScopedSharedService.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DesktopMediaPickerTest : public ::testing::Test {
protected:
    // Runs a pick from the library and returns what it handed back.
    std::optional<std::optional<MediaPicker::Info>> pick(MediaPicker::MediaType media,
                                                         const std::optional<QString> &path, int longestSide = 4096)
    {
        // The outer optional is empty when the completion never ran; the inner one is empty when
        // the completion handed back nothing.
        std::optional<std::optional<MediaPicker::Info>> got;
        desktop.present(&screen, MediaPicker::SourceType::PhotoLibrary, media, longestSide,
                        [&](const std::optional<MediaPicker::Info> &info) { got = info; });
        // The recording picker answers the dialog that present opened, either with the path or
        // with a cancel.
        if (path)
            files->pick(*path);
        else
            files->cancel();
        // Movies and cancels are returned without waiting, so those tests need the completion to
        // have run by the time the answer is given.
        if (media == MediaPicker::MediaType::Image && path) {
            // Read off the main thread: the answer comes later.
            EXPECT_FALSE(got.has_value());
            EXPECT_TRUE(QTest::qWaitFor([&got] { return got.has_value(); }, 10000));
        }
        return got;
    }
    // Returns the path even when opening failed, since EXPECT does not stop the test; the QFile
    // flushes and closes when it goes out of scope.
    QString file(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(root.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Declared before installed, which is initialised from it.
    TempRoot root;
    std::shared_ptr<RecordingFilePicker> files = std::make_shared<RecordingFilePicker>();
    ScopedSharedService<FilePicker> installed{files};
    DesktopMediaPicker desktop;
    ViewController screen;
};

} // namespace

TEST_F(DesktopMediaPickerTest, APictureFromTheLibraryIsReadAndTheFileStays)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const QString path = QDir(root.path()).filePath(QStringLiteral("Site.PNG"));
    ASSERT_TRUE(image.save(path, "PNG"));

    const auto got = pick(MediaPicker::MediaType::Image, path);
    EXPECT_EQ(files->kinds, QList<FilePicker::Kind>{FilePicker::Kind::Image});
    ASSERT_TRUE(got && *got);
    ASSERT_TRUE((*got)->editedImage.has_value());
    // 30 by 20 is under the 4096 longest side, so the size is kept.
    EXPECT_EQ((*got)->editedImage->size(), QSize(30, 20));
    EXPECT_EQ((*got)->editedImage->pixelColor(5, 5), QColor(Qt::magenta));
    EXPECT_FALSE((*got)->mediaURL.has_value());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(DesktopMediaPickerTest, AFileWithoutAPictureSaysWhyAndAPipeNeverHoldsThePickUp)
{
    const QString pipe = QDir(root.path()).filePath(QStringLiteral("logo.png"));
    // Opening a FIFO for reading blocks until a writer opens it, so a pipe named like a picture
    // tests whether the pick can be held up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString path;
        const char *name;
    } cases[] = {
        {file(QStringLiteral("notes.jpg"), "not a picture"), "notes.jpg"},
        {pipe, "logo.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::optional<MediaPicker::Info>> got;
        desktop.present(&screen, MediaPicker::SourceType::PhotoLibrary, MediaPicker::MediaType::Image, 4096,
                        [&got](const std::optional<MediaPicker::Info> &info) { got = info; });
        files->pick(c.path);
        // Ten seconds with no answer means the reading thread is stuck on the pipe.
        if (!QTest::qWaitFor([&got] { return got.has_value(); }, 10000)) {
            // Stuck on the pipe: a writer lets the reading thread go, and
            // its late answer is waited for.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            EXPECT_TRUE(QTest::qWaitFor([&got] { return got.has_value(); }, 10000));
            ADD_FAILURE() << "the pick waits on the file";
            // Skips the checks on got below, which assume a normal answer.
            continue;
        }
        ASSERT_TRUE(*got);
        EXPECT_FALSE((*got)->editedImage.has_value());
        // The failure text must name the file, for both the bad JPG and the pipe.
        EXPECT_TRUE((*got)->failure.contains(c.name)) << (*got)->failure.toStdString();
    }
}

TEST_F(DesktopMediaPickerTest, APictureComesBackNoLargerThanItsUseNeeds)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = QDir(root.path()).filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(image.save(path, "JPG"));
    const std::optional<std::optional<MediaPicker::Info>> got = pick(MediaPicker::MediaType::Image, path, 600);
    ASSERT_TRUE(got && *got && (*got)->editedImage);
    // Worked example: the longest side, 1200, is halved to 600, so 900 becomes 450 and the shape
    // is kept.
    EXPECT_EQ((*got)->editedImage->size(), QSize(600, 450));
}

TEST_F(DesktopMediaPickerTest, AVideoFromTheLibraryIsHandedOnByPathAndNeverRemoved)
{
    // These bytes are no movie, yet the path comes back, so a library movie is handed on without
    // being decoded.
    const QString path = file(QStringLiteral("walk.mp4"), QByteArray(100, 'x'));
    const auto got = pick(MediaPicker::MediaType::Movie, path);
    EXPECT_EQ(files->kinds, QList<FilePicker::Kind>{FilePicker::Kind::Video});
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->mediaURL, path);
    // The file is the person's own and must stay after reading.
    EXPECT_FALSE((*got)->removeAfterReading);
}

TEST_F(DesktopMediaPickerTest, CancellingTheDialogHandsBackNothing)
{
    const auto got = pick(MediaPicker::MediaType::Image, std::nullopt);
    ASSERT_TRUE(got.has_value()) << "the completion ran";
    EXPECT_FALSE(got->has_value());
}

TEST_F(DesktopMediaPickerTest, TheCameraIsOfferedOnlyWhenOneIsConnected)
{
    // Compared with what QMediaDevices reports at run time, so this passes with or without a
    // camera.
    EXPECT_EQ(desktop.isSourceTypeAvailable(MediaPicker::SourceType::Camera), !QMediaDevices::videoInputs().isEmpty());
    EXPECT_TRUE(desktop.isSourceTypeAvailable(MediaPicker::SourceType::PhotoLibrary));
    EXPECT_TRUE(desktop.isSourceTypeAvailable(MediaPicker::SourceType::SavedPhotosAlbum));
    EXPECT_FALSE(desktop.openAppSettings());
}

TEST(CameraCaptureScreen, WithoutACameraItSaysSoAndCancelHandsBackNothing)
{
    // The no-camera screen can only be seen on a machine without one.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "a camera is connected; this checks the screen without one";
    MainScheduler::useTestClock(true);
    AppWindow window;
    auto *screen = new ViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    settleUi();

    std::optional<std::optional<MediaPicker::Info>> got;
    // Recorded when the completion runs, showing whether the camera screen had already been
    // dismissed.
    bool goneWhenTold = false;
    DesktopMediaPicker().present(screen, MediaPicker::SourceType::Camera, MediaPicker::MediaType::Image, 4096,
                                 [&](const std::optional<MediaPicker::Info> &info) {
                                     got = info;
                                     goneWhenTold = screen->presentedViewController() == nullptr;
                                 });
    settleUi();
    auto *camera = qobject_cast<CameraCaptureViewController *>(screen->presentedViewController());
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->messageLabel()->isVisible());
    EXPECT_TRUE(camera->messageLabel()->text().contains("No camera is connected."));
    EXPECT_FALSE(camera->shutterButton()->isVisible());

    QTest::mouseClick(camera->cancelButton(), Qt::LeftButton);
    // Up to ten half-second steps, five seconds of test clock in all, for the dismissal to finish
    // and the completion to run.
    for (int i = 0; i < 10 && !got; ++i) {
        MainScheduler::advance(0.5);
        settleUi();
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->has_value());
    EXPECT_TRUE(goneWhenTold) << "the row hears of it once the camera screen is gone";
    // Queued tasks are cleared before the real clock returns.
    MainScheduler::clearTestTasks();
    MainScheduler::useTestClock(false);
}
