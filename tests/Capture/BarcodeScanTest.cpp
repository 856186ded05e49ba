#include "ScanTestSupport.h"

#include "BarcodeDecoder.h"
#include "BarcodeFrameReader.h"
#include "BarcodePictures.h"
#include "BarcodePreviewView.h"
#include "ConsoleLog.h"

#include <QAccessible>
#include <QLabel>

using ZXing::BarcodeFormat;

namespace {

class BarcodeScanTest : public ScanFormTest {
protected:
    // A scanner presented from the window's root screen, as the row does;
    // every code it hands over is kept.
    BarcodeScanViewController *presentScanner()
    {
        auto *scanner = new BarcodeScanViewController;
        scanner->confirmHanler = [this](const std::optional<QString> &code) { confirmed.append(code.value_or("")); };
        QPointer<BarcodeScanViewController> shownScanner = scanner;
        scanner->scanButton()->buttonPressedAction = [shownScanner] {
            if (shownScanner)
                shownScanner->dismiss();
        };
        screen->present(scanner);
        settleUi();
        MainScheduler::advance(0);
        settleUi();
        return scanner;
    }
    // Waits for the worker's answer to a frame (real decoding).
    static AlertController *waitForSheet()
    {
        static_cast<void>(QTest::qWaitFor([] { return AlertController::presentedAlert() != nullptr; }, 10000));
        settleUi();
        return AlertController::presentedAlert();
    }

    QStringList confirmed;
};

} // namespace

TEST_F(BarcodeScanTest, EachOfTheNineKindsIsReadFromACameraFrame)
{
    for (const BarcodePictures::Symbology &s : BarcodePictures::nine) {
        SCOPED_TRACE(s.name);
        BarcodeScanViewController *scanner = presentScanner();
        ASSERT_NE(camera.latest, nullptr);
        ASSERT_TRUE(camera.latest->isRunning());
        camera.latest->push(BarcodePictures::frame({BarcodePictures::code(s)}));
        AlertController *sheet = waitForSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->alertTitle(), "Recognized Barcode");
        EXPECT_EQ(sheet->message(), s.text);
        EXPECT_EQ(titles(sheet), (QStringList{"OK", "Retry"}));
        EXPECT_FALSE(camera.latest && camera.latest->isRunning()) << "the first code stops the camera";
        EXPECT_EQ(shown<BarcodeScanViewController>(), nullptr);
        (void)scanner;
        press("OK");
        ASSERT_FALSE(confirmed.isEmpty());
        EXPECT_EQ(confirmed.last(), s.text);
    }
    EXPECT_EQ(sound->codeReads, BarcodePictures::kindCount);
}

TEST_F(BarcodeScanTest, TheLuminanceIsFoundInEachCameraPixelFormat)
{
    const QImage picture = BarcodePictures::frame({BarcodePictures::code(BarcodeFormat::EAN13, "4006381333931")});
    for (QVideoFrameFormat::PixelFormat format :
         {QVideoFrameFormat::Format_Y8, QVideoFrameFormat::Format_NV12, QVideoFrameFormat::Format_YUV420P,
          QVideoFrameFormat::Format_YUYV, QVideoFrameFormat::Format_UYVY, QVideoFrameFormat::Format_XRGB8888}) {
        SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
        EXPECT_EQ(BarcodeFrameReader::read(FakeVideoFrameSource::frame(picture, format)), "4006381333931");
    }
    // A frame of nothing reads as nothing.
    EXPECT_EQ(BarcodeFrameReader::read(
                  FakeVideoFrameSource::frame(BarcodePictures::frame({}), QVideoFrameFormat::Format_YUYV)),
              std::nullopt);
}

TEST_F(BarcodeScanTest, TwoCodesInViewGiveOneResult)
{
    const QString ean = QStringLiteral("4006381333931");
    const QString code128 = QStringLiteral("PF-128-abc");
    const QImage two = BarcodePictures::frame(
        {BarcodePictures::code(BarcodeFormat::EAN13, ean), BarcodePictures::code(BarcodeFormat::Code128, code128)});
    const std::optional<QString> direct = BarcodeDecoder::read(two);
    ASSERT_TRUE(direct.has_value());
    EXPECT_TRUE(*direct == ean || *direct == code128) << direct->toStdString();

    presentScanner();
    camera.latest->push(two);
    camera.latest->push(two);
    AlertController *sheet = waitForSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->message() == ean || sheet->message() == code128);
    press("OK");
    EXPECT_EQ(confirmed.size(), 1);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr) << "one sheet only";
}

TEST_F(BarcodeScanTest, FramesComingWhileOneIsDecodedAreDropped)
{
    const QVideoFrame nothing = FakeVideoFrameSource::frame(BarcodePictures::frame({}), QVideoFrameFormat::Format_YUYV);
    BarcodeFrameReader reader;
    QStringList codes;
    QObject::connect(&reader, &BarcodeFrameReader::codeRead, [&codes](const QString &code) { codes.append(code); });
    reader.offer(nothing);
    EXPECT_TRUE(reader.isBusy());
    reader.offer(nothing);
    reader.offer(nothing);
    EXPECT_EQ(reader.droppedFrames(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&reader] { return !reader.isBusy(); }, 10000));
    EXPECT_EQ(reader.decodedFrames(), 1);

    const QVideoFrame code = FakeVideoFrameSource::frame(
        BarcodePictures::frame({BarcodePictures::code(BarcodeFormat::Code39, "ABC")}), QVideoFrameFormat::Format_YUYV);
    reader.offer(code);
    ASSERT_TRUE(QTest::qWaitFor([&reader] { return !reader.isBusy(); }, 10000));
    reader.offer(code);
    EXPECT_FALSE(reader.isBusy()) << "the reader stops at the first code";
    settleUi();
    EXPECT_EQ(codes, QStringList{"ABC"});
}

TEST_F(BarcodeScanTest, TheCameraPictureFrameHintAndCloseAreWhereTheyBelong)
{
    window->resize(390, 844);
    BarcodeScanViewController *scanner = presentScanner();
    const QRect view = scanner->rect();
    ASSERT_NE(scanner->cameraLayer(), nullptr);
    EXPECT_EQ(scanner->cameraLayer()->geometry(), QRect(0, 65, view.width(), static_cast<int>(view.height() / 2.2)));
    ASSERT_TRUE(scanner->cropFrame().has_value());
    EXPECT_EQ(scanner->cropFrame()->size(), QSize(275, 180));
    EXPECT_LE(std::abs(scanner->cropFrame()->center().x() - scanner->cameraLayer()->width() / 2), 1);
    EXPECT_LE(std::abs(scanner->cropFrame()->center().y() - scanner->cameraLayer()->height() / 2), 1);

    const QRect close = scanner->scanButton()->geometry();
    EXPECT_EQ(close.width(), static_cast<int>(view.width() * 0.7));
    EXPECT_EQ(close.height(), 56);
    EXPECT_EQ(close.bottom() + 1, view.height() - 40);
    EXPECT_EQ(scanner->scanButton()->text(), "Close");
    EXPECT_EQ(scanner->scanButton()->accessibleName(), "Scan");

    QLabel *hint = scanner->hintLabel();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Position barcode on the frame");
    EXPECT_EQ(hint->geometry().bottom() + 1, close.top() - 40);
    EXPECT_EQ(hint->height(), 56);
    EXPECT_EQ(camera.latest->starts, 1);
}

TEST_F(BarcodeScanTest, WithoutACameraTheScreenSaysSoAndOffersClose)
{
    window->resize(390, 844);
    camera.cameraConnected = false;
    BarcodeScanViewController *scanner = presentScanner();
    EXPECT_EQ(scanner->cameraLayer(), nullptr);
    EXPECT_EQ(scanner->findChild<QLabel *>(QStringLiteral("barcodeHint")), nullptr);
    EXPECT_TRUE(scanner->scanButton()->isVisible());
    EXPECT_EQ(camera.latest->starts, 0);
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);

    // Said where the camera picture would be, and to a screen reader.
    QLabel *said = scanner->noCameraLabel();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(said->text(), "No camera was found.");
    const QRect picture(0, 65, scanner->width(), static_cast<int>(scanner->height() / 2.2));
    EXPECT_TRUE(picture.contains(said->geometry())) << "in the camera picture's place";
    EXPECT_LT(said->geometry().bottom(), scanner->scanButton()->geometry().top());
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(said);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name), "No camera was found.");
    EXPECT_EQ(reader->role(), QAccessible::StaticText);

    // Esc presses Close.
    QTest::keyClick(scanner, Qt::Key_Escape);
    settleUi();
    EXPECT_EQ(shown<BarcodeScanViewController>(), nullptr);
    EXPECT_TRUE(confirmed.isEmpty());
}

TEST_F(BarcodeScanTest, RefusedCameraAccessShowsThePermissionAlert)
{
    struct Case {
        const char *name;
        MediaPicker::AuthorizationStatus status;
        bool grants;
        bool alert;
    };
    const Case cases[] = {
        {"denied", MediaPicker::AuthorizationStatus::Denied, false, true},
        {"restricted", MediaPicker::AuthorizationStatus::Restricted, false, true},
        {"refused at the prompt", MediaPicker::AuthorizationStatus::NotDetermined, false, true},
        {"granted at the prompt", MediaPicker::AuthorizationStatus::NotDetermined, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        picker->authorization = c.status;
        picker->grantsAccess = c.grants;
        picker->settingsOpened = 0;
        BarcodeScanViewController *scanner = presentScanner();
        AlertController *alert = AlertController::presentedAlert();
        if (!c.alert) {
            EXPECT_EQ(alert, nullptr);
            EXPECT_NE(scanner->cameraLayer(), nullptr);
            EXPECT_EQ(camera.latest->starts, 1);
            QTest::mouseClick(scanner->scanButton(), Qt::LeftButton);
            settleUi();
            continue;
        }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Camera permission is needed");
        EXPECT_EQ(alert->message(),
                  "For using camera to scan barcode, you need to enable camera permisson in settings");
        EXPECT_EQ(titles(alert), (QStringList{"Settings", "Cancel"}));
        press("Settings");
        EXPECT_EQ(picker->settingsOpened, 1);
        EXPECT_EQ(scanner->cameraLayer(), nullptr);
        EXPECT_EQ(scanner->noCameraLabel(), nullptr) << "there is a camera, only not allowed";
        EXPECT_EQ(camera.latest->starts, 0);
        // The screen stays, with "Close".
        EXPECT_EQ(shown<BarcodeScanViewController>(), scanner);
        QTest::mouseClick(scanner->scanButton(), Qt::LeftButton);
        settleUi();
        EXPECT_EQ(shown<BarcodeScanViewController>(), nullptr);
    }
}

TEST_F(BarcodeScanTest, ACameraThatCannotBeOpenedIsLoggedAndTheScreenGoesOn)
{
    BarcodeScanViewController *scanner = presentScanner();
    ConsoleLog::Capture console;
    camera.latest->fail(QStringLiteral("Device or resource busy"));
    EXPECT_EQ(console.lines(), QStringList{"Failed to set input device with error: Device or resource busy"});
    EXPECT_EQ(shown<BarcodeScanViewController>(), scanner);
}
