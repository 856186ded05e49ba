#include "PeloraSelectVideoView.h"
#include "CaptureTestSupport.h"
#include "PeloraVideoPicker.h"
#include "VideoSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>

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

    // Picks the file through the sheet's "Video library" and waits (bounded)
    // for the worker to read it.
    void pick(PeloraSelectVideoView *view, const QString &path, bool ownRecording = false)
    {
        openSheet(view->photoButton());
        press("Video library");
        ASSERT_FALSE(picker->requests.isEmpty());
        EXPECT_EQ(picker->requests.last().media, MediaPicker::MediaType::Movie);
        picker->pickMovie(path, ownRecording);
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->imagePicker()->isReading(); }, 10000));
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
    const QString path = movieFile(QStringLiteral("site walk.mp4"), 3 * 256 * 1024 + 1001);
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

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
    pick(view, movieFile(QStringLiteral("a.mp4"), 5000));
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
    pick(view, movieFile(QStringLiteral("short.mp4"), 1024 * 1024));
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

    pick(view, movieFile(QStringLiteral("b.mp4"), 10));
    MainScheduler::advance(1.0);
    settleUi();
    EXPECT_TRUE(view->showsVideoLabel()) << "the label comes back after a clear";
    EXPECT_TRUE(view->valueLabel()->isVisible());
}

TEST_F(PeloraSelectVideoViewTest, TheAppsOwnRecordingIsRemovedOnceRead)
{
    PeloraSelectVideoView *view = showVideoRow();
    const QString recording = movieFile(QStringLiteral("capture.mp4"), 4000);
    pick(view, recording, true);
    EXPECT_FALSE(QFile::exists(recording));
    MainScheduler::advance(1.0);
    EXPECT_EQ(QByteArray::fromBase64(input()->videoData()->toLatin1()).size(), 4000);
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
    picker->pickMovie(movieFile(QStringLiteral("second.mp4"), 12));
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->imagePicker()->isReading(); }, 10000));
    settleUi();
    MainScheduler::advance(1.0);
    EXPECT_EQ(QByteArray::fromBase64(input()->videoData()->toLatin1()).size(), 12);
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
