/*
 * Builds a tall window holding a form of three capture rows and fills them through the same paths
 * a person uses: a photo and a video chosen as files, and a signature drawn with the mouse. It
 * then checks each row's value and hands the window to checkScreenshot. The recording file picker
 * stands in for the file dialog. Each choice clicks the row's button, presses an action on the
 * sheet that appears, and then answers the picker with a path. The scheduler's test clock is on
 * from the start; its queued tasks are cleared and the real clock is restored at the end.
 */
#include "AlertController.h"
#include "AppWindow.h"
#include "MainScheduler.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraSelectImageView.h"
#include "PeloraSelectVideoView.h"
#include "PeloraSign.h"
#include "PeloraVideoPicker.h"
#include "RecordingFilePicker.h"
#include "ScopedSharedService.h"
#include "ScreenshotCheck.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

// A picture of the capture rows for people to look at, filled the way a
// person fills them: a photo and a video chosen as files, a signature drawn
// with the mouse. Written only when PELORA_SCREENSHOT_DIR names a folder.
TEST(CaptureScreenshot, AFormWithAPictureAVideoAndASignature)
{
    MainScheduler::useTestClock(true);
    TempRoot root;
    auto files = std::make_shared<RecordingFilePicker>();
    // Installs the recording picker as the shared FilePicker for this scope, so the rows' file
    // dialogs reach it and are answered with the path given to pick.
    ScopedSharedService<FilePicker> installed(files);

    // A "site photo": sky, ground and a crate.
    QImage photo(640, 480, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is saved below.
        QPainter p(&photo);
        // The gradient spans y 0 to 300, the sky's height, so the fill runs from the deeper blue
        // at the top to the pale one at the horizon.
        QLinearGradient sky(0, 0, 0, 300);
        sky.setColorAt(0, QColor(120, 170, 230));
        sky.setColorAt(1, QColor(210, 230, 250));
        p.fillRect(0, 0, 640, 300, sky);
        // Ground fills rows 300 to 480, the rest of the 640 by 480 photo; the 160 by 120 crate at
        // (240, 220) straddles the horizon and is outlined with a 6-pixel pen.
        p.fillRect(0, 300, 640, 180, QColor(120, 110, 90));
        p.fillRect(240, 220, 160, 120, QColor(190, 140, 70));
        p.setPen(QPen(QColor(110, 70, 30), 6));
        p.drawRect(240, 220, 160, 120);
    }
    const QString photoPath = QDir(root.path()).filePath(QStringLiteral("dock 4.jpg"));
    ASSERT_TRUE(photo.save(photoPath, "JPG"));
    // A real movie: a row takes only a file the media library opens as one.
    const QString videoPath = QDir(root.path()).filePath(QStringLiteral("walkthrough.mp4"));
    // QFile::copy returns false when the target already exists, so this relies on the fresh
    // temporary root.
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(PELORA_FIXTURES_DIR)).filePath(QStringLiteral("video/site-walk.mp4")),
                            videoPath));

    AppWindow window;
    auto *screen = new ViewController;
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    window.setRootViewController(screen);
    window.resize(390, 844);
    window.makeKeyAndVisible();
    auto photoRow = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::ImagePicker, QStringLiteral("Site photo"));
    auto videoRow = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::VideoPicker, QStringLiteral("Walkthrough"));
    auto signRow = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::Signature, QStringLiteral("Signature"));
    // The form is parented to the screen and added to its zero-margin layout, so it fills the
    // window edge to edge.
    auto *form = new PeloraForm({photoRow, videoRow, signRow}, false, screen);
    form->titleLabel()->setText(QStringLiteral("Dock inspection"));
    layout->addWidget(form);
    settleUi();

    // A failed ASSERT in this lambda leaves only the lambda, not the test, which goes on to the
    // next step.
    const auto choose = [&](QPushButton *button, const QString &action, const QString &path) {
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
        ASSERT_NE(AlertController::presentedAlert(), nullptr);
        ASSERT_TRUE(AlertController::presentedAlert()->pressAction(action));
        settleUi();
        files->pick(path);
        settleUi();
    };
    // qobject_cast gives null when a row's control is not the expected view; the check below stops
    // the test before any of them is used.
    auto *image = qobject_cast<PeloraSelectImageView *>(form->formRows().at(0)->rowInputView()->control());
    auto *video = qobject_cast<PeloraSelectVideoView *>(form->formRows().at(1)->rowInputView()->control());
    auto *pad = qobject_cast<PeloraSign *>(form->formRows().at(2)->rowInputView()->control());
    ASSERT_TRUE(image && video && pad);

    choose(image->photoButton(), QStringLiteral("Photo library"), photoPath);
    // The photo is decoded off the main thread.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return photoRow->inputType()->checkedInValue() == std::optional<QString>("Image added"); }, 10000));
    choose(video->photoButton(), QStringLiteral("Video library"), videoPath);
    // The video waits up to 30 seconds for its reading to end; the clock is then moved on a second
    // before the signature is drawn.
    ASSERT_TRUE(QTest::qWaitFor([video] { return !video->imagePicker()->isReading(); }, 30000));
    settleUi();
    MainScheduler::advance(1.0);
    settleUi();

    // A signature: a looping scrawl and an underline.
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(40, 200));
    // Worked example: t runs from 1/90 to 1, so x goes from 42 to 300. The 14t sine swings y by up
    // to 45 pixels, shrinking to 22.5 as t nears 1, and the 18-pixel cosine on x makes loops. At i
    // = 45, t is 0.5, giving (183, 222).
    for (int i = 1; i <= 90; ++i) {
        const double t = i / 90.0;
        const int x = 40 + static_cast<int>(260 * t);
        const int y = 200 + static_cast<int>(45 * std::sin(t * 14) * (1 - t * 0.5));
        QTest::mouseMove(pad, QPoint(x + static_cast<int>(18 * std::cos(t * 14)), y));
    }
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(50, 270));
    // The underline makes 30 steps of 8 pixels, from x 58 to 290, with y alternating between 271
    // and 270; the release lands on the last point.
    for (int i = 1; i <= 30; ++i)
        QTest::mouseMove(pad, QPoint(50 + 8 * i, 270 + (i % 2)));
    QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(290, 270));
    settleUi();

    EXPECT_EQ(photoRow->inputType()->checkedInValue(), "Image added");
    EXPECT_EQ(videoRow->inputType()->checkedInValue(), "Video attached");
    EXPECT_TRUE(signRow->inputType()->image().has_value());
    EXPECT_TRUE(QFile::exists(photoPath));
    EXPECT_TRUE(QFile::exists(videoPath));

    checkScreenshot(window, QStringLiteral("capture-rows.png"));
    // Queued tasks are cleared while the test clock is still on, before the real clock returns.
    MainScheduler::clearTestTasks();
    MainScheduler::useTestClock(false);
}
