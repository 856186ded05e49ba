#include "ScanTestSupport.h"

#include "BarcodeDecoder.h"
#include "BarcodeFrameReader.h"
#include "BarcodePassPictures.h"
#include "BarcodePictures.h"
#include "BarcodePreviewView.h"
#include "BarcodeScenes.h"
#include "ConsoleLog.h"
#include "LinearCodeEnds.h"
#include "ScannerReading.h"

#include <ZXing/ReadBarcode.h>

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using ZXing::BarcodeFormat;

namespace {

// Runs work(0) to work(count - 1) on a few threads: frames made and read
// side by side.
template <class Work> void sideBySide(int count, Work work)
{
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < std::clamp(QThread::idealThreadCount(), 1, 4); ++t)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                work(i);
        });
    for (std::thread &thread : threads)
        thread.join();
}

// Kept camera frames (under the barcode fixtures) offered to the scanner in
// turn, Y8 as a camera hands them over: it reads the code, or (where read is
// false) the code or nothing.
void expectKeptFramesRead(std::initializer_list<QString> files, const char *code, bool read)
{
    std::vector<QVideoFrame> frames;
    for (const QString &file : files) {
        const QImage frame(QStringLiteral(PELORA_FIXTURES_DIR "/barcodes/") + file);
        ASSERT_FALSE(frame.isNull()) << file.toStdString();
        frames.push_back(FakeVideoFrameSource::frame(frame, QVideoFrameFormat::Format_Y8));
    }
    const std::string told = scannerReading(frames).value_or(QString()).toStdString();
    if (read)
        EXPECT_EQ(told, code);
    else
        EXPECT_TRUE(told.empty() || told == code) << "read " << told;
}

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

// Camera frames of each of the nine kinds, spoiled as cameras spoil them,
// class by class: each class has to read at least its share, and no frame
// may read as another code.
TEST(BarcodeDecoderTest, SpoiledCameraFramesAreReadAtLeastThisOften)
{
    // Of the nine kinds times the class's looks (27, clean 9); one look at
    // the frame as it is read 9, 9, 17, 5, 3 and 9 of them. The passes read
    // 24 noisy frames, two of them only at half size; the Interleaved 2 of 5
    // at the heaviest noise is given up, its quiet zone too noisy to tell the
    // whole code from a piece. The EAN-8 farthest off and most blurred is
    // read by one pass only, which is enough for a whole one. Seven blurred
    // frames (blurred 1.6 and 2 px) are read only on rows told dark and
    // light round their own mid-grey.
    const std::map<std::string, int> minimumRead{{"clean", 9},    {"far", 20},   {"turned", 22},
                                                 {"blurred", 26}, {"noisy", 24}, {"combined", 18}};
    const std::vector<BarcodePictures::Spoiling> &spoilings = BarcodePictures::spoilings();
    ASSERT_EQ(spoilings.size(), minimumRead.size());
    for (int s = 0; s < static_cast<int>(spoilings.size()); ++s) {
        const BarcodePictures::Spoiling &spoiling = spoilings[static_cast<size_t>(s)];
        SCOPED_TRACE(spoiling.name);
        const int looks = static_cast<int>(spoiling.looks.size());
        std::vector<std::optional<QString>> got(static_cast<size_t>(BarcodePictures::kindCount * looks));
        sideBySide(static_cast<int>(got.size()), [&](int i) {
            got[static_cast<size_t>(i)] = BarcodeDecoder::read(BarcodePictures::spoiledFrame(s, i / looks, i % looks));
        });
        int read = 0;
        QStringList missed;
        for (int i = 0; i < static_cast<int>(got.size()); ++i) {
            const BarcodePictures::Symbology &kind = BarcodePictures::nine[i / looks];
            const char *look = spoiling.looks[static_cast<size_t>(i % looks)].name;
            const std::optional<QString> &code = got[static_cast<size_t>(i)];
            EXPECT_TRUE(!code || *code == kind.text)
                << kind.name << ", " << look << ": read as " << code->toStdString();
            if (code == QString::fromLatin1(kind.text))
                ++read;
            else
                missed.append(QStringLiteral("%1 (%2)").arg(kind.name, look));
        }
        EXPECT_GE(read, minimumRead.at(spoiling.name)) << "missed: " << missed.join(", ").toStdString();
    }
}

// A strip of tape across an Interleaved 2 of 5 or ITF-14 code leaves its
// first or last bars with a light gap after them, which the reader takes
// for a quiet zone: a shorter number, and another one at that. Tape over
// the first digits leaves only the start's two narrow bars beyond the gap.
// Either the whole code or nothing.
TEST(BarcodeDecoderTest, ATapedCodeReadsAsTheWholeCodeOrNothing)
{
    using BarcodePictures::Look;
    const std::vector<const char *> codes{"12345670", "1234567890", "15400141288763"};
    const std::vector<Look> looks{
        {"sharp", 1, 0, 0, 4}, {"soft", 1, 0, 0.8, 8}, {"turned", 1, 8, 0.6, 6}, {"far", 0.6, 0, 0.8, 8}};
    struct Tape {
        double at;
        double degrees;
    };
    const std::vector<Tape> tapes{{0.35, 0}, {0.75, 0}, {0.75, 15}, {0.62, 15}, {0.20, 0}, {0.20, 15}};
    const int count = static_cast<int>(codes.size() * tapes.size() * looks.size());
    std::vector<std::optional<QString>> got(static_cast<size_t>(count));
    const auto frame = [&](int i) {
        const char *digits = codes[static_cast<size_t>(i) / (tapes.size() * looks.size())];
        const Tape &tape = tapes[static_cast<size_t>(i) / looks.size() % tapes.size()];
        const QImage code = BarcodePictures::code(ZXing::BarcodeFormat::ITF, QString::fromLatin1(digits),
                                                  QSize(static_cast<int>(std::strlen(digits)) * 45 + 100, 200));
        return BarcodePictures::cameraFrame(BarcodePictures::taped(code, tape.at, 40, tape.degrees),
                                            looks[static_cast<size_t>(i) % looks.size()], static_cast<quint32>(i));
    };
    sideBySide(count, [&](int i) { got[static_cast<size_t>(i)] = BarcodeDecoder::read(frame(i)); });
    for (int i = 0; i < count; ++i) {
        const char *digits = codes[static_cast<size_t>(i) / (tapes.size() * looks.size())];
        const std::optional<QString> &code = got[static_cast<size_t>(i)];
        EXPECT_TRUE(!code || *code == QLatin1String(digits))
            << digits << ", tape " << i / looks.size() % tapes.size() << ", "
            << looks[static_cast<size_t>(i) % looks.size()].name << ": read as " << code->toStdString();
    }
}

// Covered codes that read as another number: a piece of the code taken for
// a shorter one or for one of another kind, or the gap a strip of tape
// leaves taken for other digits. Each reads as the whole code or nothing,
// also as a reading that waits for a second frame to agree.
TEST(BarcodeDecoderTest, ACoveredCodeReadsAsTheWholeCodeOrNothing)
{
    using BarcodePictures::Look;
    const Look level{"level", 1, 0, 0.6, 4};
    const Look far{"far 0.6", 0.6, 0, 0.8, 8};
    const Look turned28{"turned 28", 1, 28, 0.6, 5};
    struct Case {
        const char *name;
        BarcodeFormat format;
        const char *text; // as printed
        const char *read; // as read whole
        bool tall;
        double tapeAt;      // share of the bars' span
        double tapeModules; // wide
        double tapeDegrees;
        Look look;
        quint32 seed;
        bool inItsBearerBox = false; // an ITF-14 label's own picture, on a carton
    };
    const Case cases[] = {
        // The left half, its centre guard and the next bar are a UPC-E
        // (16817395), read from the doubled middle.
        {"EAN-13 taped at a slant right of its centre guard, as a UPC-E", BarcodeFormat::EAN13, "5681739308527",
         "5681739308527", true, 53.5 / 95, 7, 12, level, 1},
        {"EAN-13 taped right of its centre guard, far, as a UPC-E", BarcodeFormat::EAN13, "5681739308527",
         "5681739308527", true, 53.5 / 95, 10, 0, far, 1},
        {"UPC-A taped right of its centre guard, as a UPC-E", BarcodeFormat::UPCA, "064196085036", "0064196085036",
         true, 0.56, 7, 12, far, 120550},
        // The gap under the tape and the bars beside it read as other digits
        // whose check digit holds.
        {"EAN-13 taped over its third and fourth digits, as another EAN-13", BarcodeFormat::EAN13, "7978146774556",
         "7978146774556", true, 0.25, 7, 0, far, 250},
        // Its first 14 digits are an ITF-14 (their check digit holds); the
        // tape leaves a wide bar, a narrow gap and a narrow bar of the 15th
        // and 16th, a stop, and hides the rest but the code's own stop.
        {"a 16-digit Interleaved 2 of 5 taped after its 14th digit, as an ITF-14", BarcodeFormat::ITF,
         "1234567890123150", "1234567890123150", true, 141.0 / 153, 12, 0, level, 3},
        {"an 18-digit Interleaved 2 of 5 taped over its 15th and 16th digits, as 14 digits", BarcodeFormat::ITF,
         "895036076399378093", "895036076399378093", true, 0.88, 18, 0, turned28, 921840},
        // Level, read only by the passes turned 25 degrees either way, along
        // a slant that leaves the code through its top and bottom: both
        // read the same piece (04136789) whole along the slant, and agree.
        {"a level Interleaved 2 of 5 read along the turned passes' slant, as 8 digits", BarcodeFormat::ITF,
         "0304136789", "0304136789", true, 0, 2 * 99.0 / 11, 0, level, 821000},
        // Tape at a slant over an end: more bars show on one side.
        {"an ITF-14 taped at a slant over its end, as 12 digits", BarcodeFormat::ITF, "60553935086806",
         "60553935086806", true, 1, 3 * 135.0 / 15, 12, level, 702900},
        {"an Interleaved 2 of 5 taped at a slant over its start, as 8 digits", BarcodeFormat::ITF, "234735459941",
         "234735459941", false, 0.12, 3 * 117.0 / 13, 12, level, 832100},
        // The code's bars past the tape meet the box's top and bottom bars,
        // so none of them ends where the code's bars do: two in a row that
        // run its height tell them.
        {"an ITF-14 in its bearer box taped over its third and fourth digits, as 10 digits", BarcodeFormat::ITF,
         "15400141288763", "15400141288763", true, 0.25, 18, 0, {"500 px, turned 3 degrees", 500.0 / 1320, 3, 0.7, 6}, 7,
         true},
        {"an ITF-14 in its bearer box taped over its fifth and sixth digits, as 8 digits", BarcodeFormat::ITF,
         "15400141288763", "15400141288763", true, 0.35, 18, 0, {"500 px, blurred", 500.0 / 1320, 0, 1.3, 6}, 11, true},
    };
    std::vector<std::optional<BarcodeDecoder::Reading>> got(std::size(cases));
    sideBySide(static_cast<int>(got.size()), [&](int i) {
        const Case &c = cases[i];
        QImage covered;
        if (c.inItsBearerBox) {
            // 8 pixels to a module; tapeAt a share of the label's width.
            const QImage label(QStringLiteral(PELORA_FIXTURES_DIR "/barcodes/itf14-%1.png").arg(QLatin1String(c.text)));
            covered = BarcodePictures::taped(BarcodePictures::printedOnCarton(label, 1), c.tapeAt, c.tapeModules * 8,
                                             c.tapeDegrees);
        } else {
            const BarcodePictures::Printed code = BarcodePictures::printed(c.format, c.text, c.tall);
            covered = BarcodePictures::tapedAt(code, c.tapeAt, 1, c.tapeModules, c.tapeDegrees);
        }
        got[static_cast<size_t>(i)] = BarcodeDecoder::reading(BarcodePictures::cameraFrame(covered, c.look, c.seed));
    });
    for (size_t i = 0; i < got.size(); ++i) {
        const std::optional<BarcodeDecoder::Reading> &reading = got[i];
        EXPECT_TRUE(!reading || reading->text == cases[i].read)
            << cases[i].name << ": read as " << reading->text.toStdString() << (reading->sure ? "" : " (unsure)");
    }
}

// A reader of a turned picture reads a level code along a slant. A slant
// across a short code leaves it through its top or bottom edge, and only a
// piece of the code lies on it: past the piece's ends the slant finds no
// bars, the code's own line finds the rest of the code. Every linear kind,
// each with the length of its own modules. The passes turn 25 degrees
// either way, so a code tilted 25 degrees is read along a slant of 50 by
// the pass turned against it: lines beside so steep a slant leave the code
// almost where it does.
TEST(LinearCodeEndsTest, BarsAreLookedForAlongTheCodesOwnLine)
{
    const struct {
        const char *name;
        BarcodeFormat format;
        const char *text;
    } kinds[] = {
        {"EAN-13", BarcodeFormat::EAN13, "5681739308527"},
        {"EAN-8", BarcodeFormat::EAN8, "96385074"},
        {"UPC-E", BarcodeFormat::UPCE, "01234565"},
        {"Code 128", BarcodeFormat::Code128, "PF-128-abc"},
        {"Code 39", BarcodeFormat::Code39, "CODE39 TEST"},
        {"Code 93", BarcodeFormat::Code93, "CODE93"},
        {"Interleaved 2 of 5", BarcodeFormat::ITF, "1234567890"},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (const bool tall : {true, false}) {
            const BarcodePictures::Printed code = BarcodePictures::printed(kind.format, kind.text, tall);
            QImage frame(1920, 1080, QImage::Format_Grayscale8);
            frame.fill(150);
            const QPoint at((frame.width() - code.picture.width()) / 2, (frame.height() - code.picture.height()) / 2);
            QPainter(&frame).drawImage(at, code.picture);
            const double left = at.x() + code.barsFrom;
            const double right = at.x() + code.barsTo;
            const double top = at.y() + 2;
            const double bottom = at.y() + code.picture.height() - 2;
            const double middle = (top + bottom) / 2;
            // Level, through the middle.
            EXPECT_FALSE(LinearCodeEnds::barsGoOn(frame, QLineF(left, middle, right, middle), code.modules))
                << (tall ? "tall" : "short") << ", level";
            if (tall) {
                // A slant across the whole code, from its first bar to its last.
                EXPECT_FALSE(LinearCodeEnds::barsGoOn(frame, QLineF(left, top + 10, right, bottom - 10), code.modules))
                    << "a slant across it all";
            }
            // Down and up from a fifth, a third or half of the way along,
            // through the bottom or top edge: the piece's ends are bars in
            // the code's middle.
            for (const int degrees : {25, 50}) {
                const double across = (bottom - top) / std::tan(degrees * std::numbers::pi / 180);
                for (const double share : {0.2, 1 / 3.0, 0.5}) {
                    const double from = left + (right - left) * share;
                    if (from + across > right - 5 * code.module)
                        continue; // not a piece with bars of the code past both its ends
                    const double pieceModules = code.modules * across / (right - left);
                    const std::string name = std::string(tall ? "tall" : "short") + ", from " +
                                             QString::number(share, 'g', 2).toStdString() + " along, " +
                                             std::to_string(degrees) + " degrees";
                    EXPECT_TRUE(LinearCodeEnds::barsGoOn(frame, QLineF(from, top, from + across, bottom), pieceModules))
                        << name << ", a piece along a slant down";
                    EXPECT_TRUE(LinearCodeEnds::barsGoOn(frame, QLineF(from, bottom, from + across, top), pieceModules))
                        << name << ", a piece along a slant up";
                }
            }
        }
    }
}

// Whole codes as a webcam sees them where people hold them, each read whole
// from the first frame: what lies beside or around a whole code, or how its
// label lies, is not more of the code. A price beside it is short across
// the code's line where its bars run its height; an add-on is a symbol of
// its own; a label at an angle or curled changes the code's length
// smoothly along its height; glare lightens a stretch of it; a close-up
// shows little quiet zone.
TEST(BarcodeDecoderTest, AWholeCodeIsReadWhereverItIsHeld)
{
    namespace S = BarcodeScenes;
    const auto beside = [](double gap, bool before, const char *text, double height, int align) {
        return [=](S::LabelSpec &spec) {
            spec.print = S::Print{QString::fromUtf8(text), gap, before, height, align};
        };
    };
    const auto addOn = [](const char *digits) { return [=](S::LabelSpec &spec) { spec.addOn = digits; }; };
    const auto plain = [](S::LabelSpec &) {};
    const auto bare = [](S::Label &) {};
    const auto shone = [](double along, double modules, double strength, double degrees) {
        return [=](S::Label &l) { S::glare(l, along, modules, strength, degrees); };
    };
    const auto square = [](double codeWidth) {
        return [=](const S::Label &) {
            S::Pose pose;
            pose.codeWidth = codeWidth;
            return pose;
        };
    };
    // The add-on in the picture too.
    const auto withAddOn = [](int digits) {
        return [=](const S::Label &l) {
            S::Pose pose;
            pose.codeWidth = 280;
            pose.offset.rx() -= pose.codeWidth * (9.0 + 20 + (digits == 5 ? 27 : 0)) / l.modules / 2;
            return pose;
        };
    };
    const auto angled = [](double narrower, bool sideways) {
        return [=](const S::Label &l) { return S::atAnAngle(l, narrower, 400, sideways); };
    };
    const auto leaningFarBack = [](double pitch, double below) {
        return [=](const S::Label &l) {
            S::Pose pose = S::atAnAngle(l, 0.2, 400, false);
            pose.pitch *= pitch;
            pose.offset.ry() = below;
            return pose;
        };
    };
    const auto curled = [](double halfAngle, bool can) {
        return [=](const S::Label &l) { return S::curled(l, halfAngle, can); };
    };
    const auto closeUp = [](double quiet) { return [=](const S::Label &l) { return S::closeUp(l, quiet, quiet); }; };
    struct Case {
        const char *name;
        BarcodeFormat format;
        const char *text; // as printed
        const char *read;
        bool tall;
        std::function<void(S::LabelSpec &)> spec;
        std::function<void(S::Label &)> cover;
        std::function<S::Pose(const S::Label &)> pose;
    };
    const Case cases[] = {
        {"EAN-13, a price 11 modules past it", BarcodeFormat::EAN13, "5901234123457", "5901234123457", false,
         beside(11, false, "£0.89", 0.68, 0), bare, square(370)},
        {"EAN-13, a price 20 modules past it", BarcodeFormat::EAN13, "5901234123457", "5901234123457", false,
         beside(20, false, "£0.89", 0.6, 0), bare, square(320)},
        {"EAN-13, print 30 modules before it", BarcodeFormat::EAN13, "5901234123457", "5901234123457", false,
         beside(30, true, "BEST BEFORE 12/25", 0.31, 1), bare, square(357)},
        {"UPC-A, a price 14 modules past it", BarcodeFormat::UPCA, "036000291452", "0036000291452", false,
         beside(14, false, "2 for $5", 0.31, -1), bare, square(290)},
        {"UPC-A, a price 8 modules past it", BarcodeFormat::UPCA, "036000291452", "0036000291452", false,
         beside(8, false, "2 for $5", 0.41, -1), bare, square(330)},
        {"EAN-8, a price 8 modules past it", BarcodeFormat::EAN8, "96385074", "96385074", true,
         beside(8, false, "$4.99", 0.51, -1), bare, square(370)},
        {"UPC-E, a price 8 modules past it", BarcodeFormat::UPCE, "01234565", "01234565", true,
         beside(8, false, "$4.99", 0.61, -1), bare, square(350)},
        {"Code 128, a price 14 modules past it", BarcodeFormat::Code128, "6535156500", "6535156500", false,
         beside(14, false, "€12.50", 0.37, 0), bare, square(290)},
        {"Code 39, a price 20 modules past it", BarcodeFormat::Code39, "PF39-A1", "PF39-A1", false,
         beside(20, false, "$4.99", 0.64, -1), bare, square(300)},
        {"Code 93, a price 14 modules past it", BarcodeFormat::Code93, "N3TH7GW", "N3TH7GW", false,
         beside(14, false, "€12.50", 0.43, 0), bare, square(290)},
        {"ITF-14, a price 11 modules past it", BarcodeFormat::ITF, "15400141288763", "15400141288763", false,
         beside(11, false, "$4.99", 0.54, -1), bare, square(300)},
        {"EAN-13 with a 2-digit add-on", BarcodeFormat::EAN13, "9771234567003", "9771234567003", true, addOn("07"),
         bare, withAddOn(2)},
        {"EAN-13 with a 5-digit add-on", BarcodeFormat::EAN13, "9780306406157", "9780306406157", true,
         addOn("52495"), bare, withAddOn(5)},
        {"UPC-A with a 5-digit add-on", BarcodeFormat::UPCA, "036000291452", "0036000291452", true, addOn("12345"),
         bare, withAddOn(5)},
        {"EAN-13, its far edge 10% narrower", BarcodeFormat::EAN13, "5901234123457", "5901234123457", true, plain,
         bare, angled(0.1, false)},
        {"Code 128, its far edge 10% narrower", BarcodeFormat::Code128, "PF-128-abc", "PF-128-abc", true, plain, bare,
         angled(0.1, false)},
        {"Code 39, its far side 10% narrower", BarcodeFormat::Code39, "PF39-A1", "PF39-A1", true, plain, bare,
         angled(0.1, true)},
        {"ITF-14, its far edge 10% narrower", BarcodeFormat::ITF, "15400141288763", "15400141288763", true, plain,
         bare, angled(0.1, false)},
        {"EAN-13, its far edge 20% narrower", BarcodeFormat::EAN13, "5901234123457", "5901234123457", true, plain,
         bare, angled(0.2, false)},
        {"UPC-A, its far side 20% narrower", BarcodeFormat::UPCA, "036000291452", "0036000291452", true, plain, bare,
         angled(0.2, true)},
        // Leaning far back (65 degrees) off the frame's middle: its bars
        // fan out, and a line read near its far edge ends inside the code's
        // ends on its middle line, where its last bars then lie.
        {"ITF-14 on a short label leaning far back, below the frame's middle", BarcodeFormat::ITF, "10642935387510",
         "10642935387510", false, plain, bare, leaningFarBack(1, 30)},
        {"ITF-14 on a short label leaning far forward, above the frame's middle", BarcodeFormat::ITF,
         "15400141288763", "15400141288763", false, plain, bare, leaningFarBack(-1, -30)},
        {"EAN-13 round a bottle, 45 degrees either side", BarcodeFormat::EAN13, "5901234123457", "5901234123457",
         true, plain, bare, curled(45, false)},
        {"UPC-A round a bottle, 30 degrees either side", BarcodeFormat::UPCA, "036000291452", "0036000291452", false,
         plain, bare, curled(30, false)},
        {"EAN-13 round a can", BarcodeFormat::EAN13, "5901234123457", "5901234123457", true, plain, bare,
         curled(50, true)},
        {"EAN-13, a glare stripe", BarcodeFormat::EAN13, "5901234123457", "5901234123457", true, plain,
         shone(0.4, 4, 0.6, 0), square(380)},
        {"UPC-A, a glare stripe at a slant", BarcodeFormat::UPCA, "036000291452", "0036000291452", true, plain,
         shone(0.6, 3, 0.6, 30), square(380)},
        {"EAN-8, a glare stripe", BarcodeFormat::EAN8, "96385074", "96385074", true, plain, shone(0.5, 3, 0.55, 0),
         square(300)},
        {"EAN-8 close up, 2 modules of quiet zone in view", BarcodeFormat::EAN8, "96385074", "96385074", true, plain,
         bare, closeUp(2)},
        {"UPC-E close up, 2 modules of quiet zone in view", BarcodeFormat::UPCE, "01234565", "01234565", true, plain,
         bare, closeUp(2)},
        {"EAN-13 close up, 3 modules of quiet zone in view", BarcodeFormat::EAN13, "5901234123457", "5901234123457",
         true, plain, bare, closeUp(3)},
        {"Code 128 close up, 2 modules of quiet zone in view", BarcodeFormat::Code128, "PF-128-abc", "PF-128-abc",
         true, plain, bare, closeUp(2)},
    };
    std::vector<std::optional<QString>> got(std::size(cases));
    sideBySide(static_cast<int>(got.size()), [&](int i) {
        const Case &c = cases[i];
        S::LabelSpec spec{c.format, QString::fromLatin1(c.text), c.tall, true, {}, {}};
        c.spec(spec);
        S::Label label = S::label(spec);
        c.cover(label);
        got[static_cast<size_t>(i)] =
            BarcodeDecoder::read(S::frame(label, c.pose(label), S::Camera{}, 100 + static_cast<quint32>(i) * 10));
    });
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].value_or(QStringLiteral("nothing")).toStdString(), cases[i].read) << cases[i].name;
}

// Webcam frames kept from scenes where the end rules' limits decide the
// reading (two frames a scene, offered to the scanner in turn, as the camera
// hands them over): each limit moved either way loses a whole code here or
// reads a piece of one. The frames are the scene sets' own, as
// `BarcodeSceneSets --frames DIR` writes them (<scene>-<frame>.png).
TEST(BarcodeDecoderTest, KeptCameraFramesWhereTheEndRulesDecideAreReadAsTheWholeCodeOrNothing)
{
    struct Case {
        int scene;
        const char *code;
        bool read; // false: the whole code or nothing
        const char *what;
    };
    const Case cases[] = {
        {132, "1672608133627", true, "EAN-13 round a bottle, 60 degrees either side"},
        {657, "0360099051766", true, "UPC-A with a glare stripe near its end"},
        {802, "78150324", true, "EAN-8, a fingertip slanting in over its end"},
        {2566, "0950938062", true, "10-digit Interleaved 2 of 5, a fingertip at its end"},
        {2825, "804289135777831899", true, "18-digit Interleaved 2 of 5, far edge 10 % narrower"},
        {2828, "804289135777831899", true, "18-digit Interleaved 2 of 5, far edge 20 % narrower"},
        {2860, "804289135777831899", true, "18-digit Interleaved 2 of 5, a fingertip near its start"},
        {2831, "804289135777831899", true, "18-digit Interleaved 2 of 5 round a bottle, 45 degrees either side"},
        {2874, "76925547123778149372", true, "20-digit Interleaved 2 of 5 on a short label, far edge 10 % narrower"},
        {2199, "10642935387510", false, "ITF-14 on a bottle under a glare stripe"},
        {2320, "66445908148403", false, "ITF-14, a fingertip over its last digits"},
        {2602, "017906818381", false, "12-digit Interleaved 2 of 5 taped over three characters near its end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString scene = QStringLiteral("scenes/%1-%2.png");
        expectKeptFramesRead({scene.arg(c.scene).arg(0), scene.arg(c.scene).arg(1)}, c.code, c.read);
    }
}

// Whole codes under glare of the shapes a camera meets (a hard stripe of a
// lamp's tube, a bulb's hot spot, bars washed grey under a laminate's
// sheen), small and soft ones, and Interleaved 2 of 5 turned 25 degrees:
// each read right over two webcam frames, as the scanner takes them. A
// stretch of glare is no end of the code, and a character it lightens is
// judged on the lines it spares.
TEST(BarcodeDecoderTest, AWholeCodeUnderGlareSmallOrTurnedIsReadOverTwoFrames)
{
    namespace S = BarcodeScenes;
    using Cover = std::function<void(S::Label &)>;
    const auto stripe = [](double along, double modules, double strength, double degrees) -> Cover {
        return [=](S::Label &l) { S::glareStripe(l, along, modules, strength, degrees); };
    };
    const auto washed = [](double along, double modules, double share, double degrees) -> Cover {
        return [=](S::Label &l) { S::washedOut(l, along, modules, share, degrees); };
    };
    const auto spot = [](double along, double across, double radius, double strength) -> Cover {
        return [=](S::Label &l) { S::hotSpot(l, along, across, radius, strength); };
    };
    const Cover none = [](S::Label &) {};
    struct Case {
        const char *name;
        BarcodeFormat format;
        const char *text;
        const char *read;
        bool tall;
        Cover cover;
        double codeWidth; // pixels, or pixels a module when below 3
        double roll;
        double blur;
        quint32 seed;
    };
    const Case cases[] = {
        {"EAN-13, a hard stripe", BarcodeFormat::EAN13, "5901234123457", "5901234123457", true,
         stripe(0.2546, 3.935, 0.8367, -12.672), 349.282, -1.889, 0.6, 1000},
        {"UPC-E, a hard stripe nearly white", BarcodeFormat::UPCE, "03896019", "03896019", true,
         stripe(0.5893, 1.608, 0.9785, -19.485), 433.854, -0.691, 0.6, 1440},
        {"Code 39, a hard stripe at a slant", BarcodeFormat::Code39, "PF39-A1", "PF39-A1", true,
         stripe(0.3166, 3.958, 0.7260, -32.958), 399.304, -3.417, 0.6, 1640},
        {"EAN-8, a hard stripe near its end", BarcodeFormat::EAN8, "96385074", "96385074", false,
         stripe(0.8965, 3.334, 0.7747, 16.102), 410.845, -3.515, 0.6, 1760},
        {"UPC-E, bars washed grey", BarcodeFormat::UPCE, "01234565", "01234565", true,
         washed(0.6569, 14.799, 0.6211, 12.062), 448.725, -1.899, 0.6, 1020},
        {"EAN-13, bars washed grey at its start", BarcodeFormat::EAN13, "5901234123457", "5901234123457", true,
         washed(0.0976, 6.039, 0.7339, 11.225), 456.052, -3.097, 0.6, 1900},
        {"6-digit Interleaved 2 of 5, a hot spot at its end", BarcodeFormat::ITF, "964081", "964081", false,
         spot(0.9481, 0.5294, 8.772, 0.7378), 347.792, -1.035, 0.6, 1850},
        {"EAN-8, 1.6 px a module, soft", BarcodeFormat::EAN8, "96385074", "96385074", true, none, 1.6, 0, 0.8, 1010},
        {"EAN-8, 1.6 px a module, soft, turned 8 degrees", BarcodeFormat::EAN8, "07849657", "07849657", false, none,
         1.6, 8, 0.8, 1580},
        {"6-digit Interleaved 2 of 5 turned -23 degrees", BarcodeFormat::ITF, "964081", "964081", true, none, 340.783,
         -22.892, 0.6, 1100},
        {"8-digit Interleaved 2 of 5 turned 24 degrees", BarcodeFormat::ITF, "22043977", "22043977", true, none,
         427.823, 24.414, 0.6, 1370},
        {"12-digit Interleaved 2 of 5 turned 24 degrees", BarcodeFormat::ITF, "017906818381", "017906818381", true,
         none, 374.062, 24.321, 0.6, 1710},
        {"14-digit Interleaved 2 of 5 turned -23 degrees", BarcodeFormat::ITF, "69854274534198", "69854274534198",
         true, none, 384.549, -23.070, 0.6, 1720},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        S::Label label = S::label(S::LabelSpec{c.format, QString::fromLatin1(c.text), c.tall, true, {}, {}});
        c.cover(label);
        S::Pose pose;
        pose.codeWidth = c.codeWidth < 3 ? c.codeWidth * label.modules : c.codeWidth;
        pose.roll = c.roll;
        S::Camera camera;
        camera.blur = c.blur;
        std::vector<QVideoFrame> frames;
        for (const quint32 seed : {c.seed, c.seed + 7919})
            frames.push_back(FakeVideoFrameSource::frame(S::frame(label, pose, camera, seed), QVideoFrameFormat::Format_Y8));
        EXPECT_EQ(scannerReading(frames).value_or(QString()).toStdString(), c.read);
    }
}

// Webcam frames of whole codes the end rules once called pieces (a glare
// stripe across the label, a curl, a far or turned code), and of codes read
// as a number that is not printed: a taped Interleaved 2 of 5 with both ends
// in view read as its first six digits; small or blurred codes whose
// misread characters pass the check digit, told only by the bars against
// the picture. Each scene's frames offered to the scanner in turn; a
// single frame twice, as a camera held still hands it over.
TEST(BarcodeDecoderTest, CameraFramesOfWholeCodesAreReadRightAndNoUnprintedNumberIsReturned)
{
    struct Case {
        const char *frames[2];
        const char *code;
        bool read; // false: the whole code or nothing
    };
    const Case cases[] = {
        {{"ean13-glare-1.png"}, "1738877294091", true},
        {{"ean13-glare-2.jpg"}, "1738877294091", true},
        {{"ean8-glare-1.png"}, "07849657", true},
        {{"ean8-glare-2.jpg"}, "07849657", true},
        {{"upce-glare-1.png"}, "03896019", true},
        {{"upce-glare-2.jpg"}, "03896019", true},
        {{"i25-10-curl-1.png"}, "1423787710", true},
        {{"i25-10-glare-1.png"}, "1423787710", true},
        {{"i25-6-glare-1.png"}, "964081", true},
        {{"i25-8-glare-1.png"}, "22043977", true},
        {{"i25-8-glare-2.jpg"}, "22043977", true},
        {{"c39-curl-1.png"}, "4M4640PAE1", true},
        {{"c39-curl-2.jpg"}, "4M4640PAE1", true},
        {{"c39-glare-1.png"}, "4M4640PAE1", true},
        // A glare stripe washing the bars in the middle pale grey, and a
        // Code 39 blurred 2 px (next row): read on rows told dark and light
        // round their own mid-grey.
        {{"c39-glare-2.jpg"}, "4M4640PAE1", true},
        {{"spoiled-EAN-13-far.png"}, "5901234123457", true},
        {{"spoiled-I2of5-10-rot25.png"}, "1234567890", true},
        {{"spoiled-I2of5-8-rot25.png"}, "12345670", true},
        {{"spoiled-Code39-blur2.0.png"}, "PELORA-2026-17", true},
        // Glare of other shapes over the middle of the code: soft-edged
        // bands, level or slanted, and hot spots, the bars beneath them
        // washed pale grey.
        {{"ean8-glare-soft-band.jpg"}, "31069533", true},
        {{"upce-glare-soft-band.jpg"}, "06683467", true},
        {{"ean13-short-glare-band-slanted.jpg"}, "5384492410345", true},
        {{"c39-glare-band-slanted.jpg"}, "G+Y3P4H", true},
        {{"c93-glare-hot-spot.jpg"}, "EBn", true},
        {{"ean13-short-glare-hot-spot.jpg"}, "1039367924437", true},
        {{"i25-taped-both-ends-in-view.png"}, "69854274534198", false},
        {{"Code_93---m1.2-a0-b0.6-f0.png", "Code_93---m1.2-a0-b0.6-f1.png"}, "FORM93X", false},
        {{"EAN-13_magazine_p2-addon-m3-a0-b1.2-f0.png", "EAN-13_magazine_p2-addon-m3-a0-b1.2-f1.png"},
         "9771234567003",
         false},
        {{"EAN-13_short_bars---m3-a90-b1.2-f0.png", "EAN-13_short_bars---m3-a90-b1.2-f1.png"}, "4006381333931", false},
        // Round a can, and small and turned: lines across the code end
        // where the curl or the sampling moves its bars, not where tape
        // would cut them.
        {{"i25-10-can-0.png", "i25-10-can-1.png"}, "0458108016", true},
        {{"upce-small-turned-0.png", "upce-small-turned-1.png"}, "12495631", true},
        // Small and turned, read backwards on the frame offered first as
        // another code of six digits.
        {{"i25-6-small-turned-1.png", "i25-6-small-turned-0.png"}, "067558", true},
        // An ITF-14 at 1.2 px a module, once read as another whose check
        // digit holds.
        {{"itf14-small-0.png", "itf14-small-1.png"}, "90901141594806", false},
        // A glare stripe as white as the paper over two characters: the
        // reader's guess at them fits no line of the picture.
        {{"ean13-glare-opaque-0.png", "ean13-glare-opaque-1.png"}, "8267832828345", false},
        // Short bars under a glare stripe: two characters misread, one of
        // them plainly another on the lines the stripe spares.
        {{"ean13-short-glare-0.png", "ean13-short-glare-1.png"}, "5660883811084", false},
        // Small, with an add-on: the reader's ends are a pixel off, and
        // blur moves single bars' edges; modules laid from those ends or
        // through those edges put characters half a module off their bars,
        // where others fit better.
        {{"ean13-addon-small-0.png", "ean13-addon-small-1.png"}, "0787788501669", true},
        // Held upright: the reader's ends are over a module short of this
        // code's. Both the characters laid evenly from them and those laid
        // through each edge as blur moves it must be laid right.
        {{"ean13-addon-small-upright-0.png", "ean13-addon-small-upright-1.png"}, "1636636136098", true},
        // An ITF-14 in its bearer box whose narrow start bars blur to paler
        // than mid-grey: its end is the start's, not the first wide bar's.
        {{"itf14-box-level-0.png", "itf14-box-level-1.png"}, "65177530772886", true},
        // Round a can, the label's edge just past the code: its outline
        // runs the bars' height but is thinner than any bar of the code.
        {{"i25-6-can-outline-0.png", "i25-6-can-outline-1.png"}, "248190", true},
        // Tape at a slant over the start: on some lines across the code,
        // pale bars past the read start show it going on. Once read as
        // 50938062.
        {{"i25-10-taped-start-0.png", "i25-10-taped-start-1.png"}, "0950938062", false},
        // Round a bottle, the label's edge a few modules past the code: the
        // background beyond is a little darker than mid-grey, wider than
        // any bar, and no bar of the code.
        {{"i25-6-bottle-edge.png"}, "874503", true},
        // Round a can, read along the label's top edge: its bars bend out
        // by three modules to the middle of the code, where they are
        // followed, not taken for more of the code.
        {{"i25-14-can-bent-bars.png"}, "77930438385668", true},
        // A hot spot washes out the last bars on lines through the code's
        // middle: there the end is not seen, and the next dark thing, far
        // off, is not the code's last bar.
        {{"upce-hot-spot-end.png"}, "05925087", true},
        // ITF-14 in its bearer box, glare washing one end's bars grey: too
        // faint there to measure their height even on the reader's line,
        // they are not bars cut short by tape, with the box's side past
        // them taken for the rest of the code.
        {{"itf14-box-washed-grey.png"}, "22699850685196", true},
        {{"itf14-box-turned-0.jpg", "itf14-box-turned-1.jpg"}, "70515962909494", true},
        // At 1.7 px a module on a coloured label, blur runs the start's
        // narrow space into its bars and widens the stop's narrow bar as
        // much: read forwards, not taken for a reading backwards.
        {{"i25-14-coloured-label.png"}, "17677472467275", true},
        // A small PDF417 turned 20°, misread at half size as "AA" with
        // error correction of level 1, which such a misreading can pass.
        {{"pdf417-small-turned-0.jpg", "pdf417-small-turned-1.jpg"},
         "EXP:2025-05-25;SN:AWOAJOPYZTU;ID 36742080;LOT:777538",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames[0]);
        const QString first = QStringLiteral("frames/") + QLatin1String(c.frames[0]);
        expectKeptFramesRead({first, c.frames[1] ? QStringLiteral("frames/") + QLatin1String(c.frames[1]) : first},
                             c.code, c.read);
    }
}

// A PDF417 of less error correction than writers give by default is
// still read: once two readings of it agree, over a frame or two.
TEST(BarcodeDecoderTest, APDF417OfLittleErrorCorrectionIsReadOnceTwoReadingsAgree)
{
    const QString text = QStringLiteral("LOT:4471;EXP:2027-03-01");
    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        const QImage picture = BarcodePictures::code(BarcodeFormat::PDF417, text, QSize(480, 200), level);
        const ZXing::Result written = ZXing::ReadBarcode(
            ZXing::ImageView(picture.constBits(), picture.width(), picture.height(), ZXing::ImageFormat::Lum,
                             static_cast<int>(picture.bytesPerLine())),
            ZXing::DecodeHints().setFormats(BarcodeFormat::PDF417));
        ASSERT_EQ(written.ecLevel(), std::to_string(level));
        QImage frame(640, 480, QImage::Format_Grayscale8);
        frame.fill(160);
        QPainter(&frame).drawImage((640 - picture.width()) / 2, (480 - picture.height()) / 2, picture);
        const QVideoFrame video = FakeVideoFrameSource::frame(frame, QVideoFrameFormat::Format_Y8);
        const std::vector<QVideoFrame> frames{video, video};
        EXPECT_EQ(scannerReading(frames).value_or(QString()), text);
    }
}

// A covered Interleaved 2 of 5 with both its ends in view is read whole or
// not at all: a strip of tape near one end leaves a piece whose own ends
// look like a code's, and whose digits (an ITF-14's check digit holds on
// some) read as a shorter code. Webcam frames of a label.
TEST(BarcodeDecoderTest, ACoveredInterleavedCodeWithBothEndsInViewIsNotReadAsAPiece)
{
    namespace S = BarcodeScenes;
    const struct {
        const char *text;
        bool tall;
        double tapeAt; // share of the bars' span
        double tapeModules;
        double tapeDegrees;
        double roll;
        double codeWidth;
    } cases[] = {
        // 6c3e106 read 34567890123456, an ITF-14, sure on one frame.
        {"1234567890123456", false, 0.05, 18, -45, -3, 300},
        {"1234567890123456", true, 0.05, 18, -45, -3, 300},
        {"1234567890123456", false, 0.10, 18, 45, 3, 420},
        {"017906818381", false, 0.85, 27, 0, 2.4, 370},
        {"6297516838332516", true, 0.15, 18, 45, 0, 400},
        {"883698451812345678", true, 0.9, 18, -45, 0, 420},
    };
    std::vector<std::optional<QString>> got(std::size(cases));
    std::vector<bool> bothEnds(std::size(cases));
    sideBySide(static_cast<int>(got.size()), [&](int i) {
        const auto &c = cases[i];
        S::Label label = S::label(S::LabelSpec{BarcodeFormat::ITF, QString::fromLatin1(c.text), c.tall, true, {}, {}});
        S::tape(label, c.tapeAt, c.tapeModules, c.tapeDegrees);
        bothEnds[static_cast<size_t>(i)] = S::endShows(label, false) && S::endShows(label, true);
        S::Pose pose;
        pose.codeWidth = c.codeWidth;
        pose.roll = c.roll;
        got[static_cast<size_t>(i)] = BarcodeDecoder::read(S::frame(label, pose, S::Camera{}, 5));
    });
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(bothEnds[i]) << cases[i].text << ", case " << i << ": an end hidden";
        EXPECT_TRUE(!got[i] || *got[i] == QLatin1String(cases[i].text))
            << cases[i].text << ", case " << i << ": read as " << got[i]->toStdString();
    }
}

// A pass that reads a turned picture reports the line it read along, a
// slant across a level code. Where a strip of tape leaves a piece on that
// slant, the rest of the code lies past the tape along the code's own line,
// not along the slant, which may run out of the bars beside it.
TEST(LinearCodeEndsTest, APieceReadAlongASlantHasTheRestOfTheCodePastTheTape)
{
    const BarcodePictures::Printed code = BarcodePictures::printed(BarcodeFormat::ITF, "1234567890", true);
    const double characterModules = 9;
    // Tape over the ninth and tenth digits: the piece is the first eight.
    const QImage taped = BarcodePictures::tapedAt(code, 0.83, 2, characterModules);
    QImage frame(1920, 1080, QImage::Format_Grayscale8);
    frame.fill(150);
    const QPoint at((frame.width() - taped.width()) / 2, (frame.height() - taped.height()) / 2);
    QPainter(&frame).drawImage(at, taped.convertToFormat(QImage::Format_Grayscale8));
    const double left = at.x() + code.barsFrom;
    // The piece: from the first bar to a module short of the tape.
    const double pieceModules = (0.83 * code.modules - characterModules) - 1;
    const double right = left + pieceModules * code.module;
    const double middle = at.y() + taped.height() / 2.0;
    const double rise = std::tan(25 * std::numbers::pi / 180) * (right - left) / 2;
    for (const double sign : {1.0, -1.0}) {
        const QLineF slant(left, middle - sign * rise, right, middle + sign * rise);
        EXPECT_TRUE(LinearCodeEnds::barsGoOn(frame, slant, pieceModules)) << (sign > 0 ? "down" : "up");
    }
    // The whole code, along a slant from near its top to near its bottom,
    // is whole.
    const double top = at.y() + 10;
    const double bottom = at.y() + taped.height() - 10;
    const double wholeModules = code.modules;
    EXPECT_FALSE(LinearCodeEnds::barsGoOn(frame, QLineF(left, top, at.x() + code.barsTo, bottom), wholeModules))
        << "the whole code";
}

// Tape or a finger laid over the rest of a code can cut a piece's last bar
// short and leave the code's bars past a gap only near its top: none of
// them runs the code's height, and every line across the piece's end (as
// high as its short last bar) ends where the read line does. The end cut
// short, with bars past it, is the piece's.
TEST(LinearCodeEndsTest, AnEndCutShortWithBarsPastItIsAPiece)
{
    const BarcodePictures::Printed code = BarcodePictures::printed(BarcodeFormat::ITF, "1234567890", true);
    const int module = code.module;
    const int height = code.picture.height();
    std::vector<bool> bars;
    for (int m = 0; m < code.modules; ++m)
        bars.push_back(code.picture.pixelColor(code.barsFrom + m * module + module / 2, height / 2).red() < 128);
    // The piece: up to the first bar that ends past the code's 40th module.
    int last = 40;
    while (!(bars[static_cast<size_t>(last)] && !bars[static_cast<size_t>(last) + 1]))
        ++last;
    int lastBar = last;
    while (bars[static_cast<size_t>(lastBar) - 1])
        --lastBar;
    const double end = code.barsFrom + (last + 1.0) * module;
    for (const double cut : {0.45, 0.5}) {
        for (const double gap : {8.0, 12.0}) {
            SCOPED_TRACE(QStringLiteral("last bar cut by %1 of its height, a gap of %2 modules").arg(cut).arg(gap).toStdString());
            QImage picture = code.picture.copy();
            {
                QPainter p(&picture);
                const QColor paper(255, 255, 255);
                p.fillRect(QRectF(end + 0.5 * module, 0, gap * module, height), paper);
                const double barStart = code.barsFrom + (lastBar - 0.3) * module;
                p.fillRect(QRectF(barStart, height * (1 - cut), end - barStart + 0.6 * module, height), paper);
                p.fillRect(QRectF(end + (0.5 + gap) * module, height * 0.35, code.barsTo - end + 2 * module, height), paper);
            }
            QImage frame(1920, 1080, QImage::Format_Grayscale8);
            frame.fill(150);
            const QPoint at((frame.width() - picture.width()) / 2, (frame.height() - picture.height()) / 2);
            QPainter(&frame).drawImage(at, picture);
            const double y = at.y() + 0.3 * height;
            EXPECT_TRUE(LinearCodeEnds::barsGoOn(frame, QLineF(at.x() + code.barsFrom, y, at.x() + end, y), last + 1));
        }
    }
}

TEST(BarcodeDecoderTest, AnITF14IsFourteenDigitsWhoseLastIsTheirCheckDigit)
{
    const struct {
        const char *digits;
        bool itf14;
    } cases[] = {
        {"15400141288763", true}, {"00012345678905", true},   {"15400141288764", false},
        {"1540014128876", false}, {"154001412887630", false}, {"1540014128876A", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BarcodeDecoder::isITF14(QString::fromLatin1(c.digits)), c.itf14) << c.digits;
}

// The extra looks at a frame must not make codes out of sensor noise.
TEST(BarcodeDecoderTest, AFrameOfNoiseReadsAsNothing)
{
    QImage nothing(1, 1, QImage::Format_Grayscale8);
    nothing.fill(150); // the frame's own grey
    for (const BarcodePictures::Look &look :
         {BarcodePictures::Look{"noise 8", 1, 0, 0, 8}, BarcodePictures::Look{"noise 30", 1, 0, 0.6, 30},
          BarcodePictures::Look{"noise 60", 1, 0, 0, 60}, BarcodePictures::Look{"noise 20, jpeg", 1, 0, 1, 20, 30}}) {
        SCOPED_TRACE(look.name);
        EXPECT_EQ(BarcodeDecoder::read(BarcodePictures::cameraFrame(nothing, look, 99)), std::nullopt);
    }
}

// ITF-14 as printed on cartons: zint's labels (the bearer box round the
// code, 10 modules of quiet zone inside it), printed with a little ink
// spread, seen at label widths of 500 to 800 pixels, sharp or not quite.
TEST(BarcodeDecoderTest, ITF14InItsBearerBoxIsReadAtEachLabelWidth)
{
    using BarcodePictures::Look;
    const std::vector<Look> looks{
        {"sharp"},
        {"soft, noisy", 1, 0, 0.8, 12},
        {"turned 3 deg", 1, 3, 0.7, 6},
        {"blurred, jpeg", 1, 0, 1.3, 6, 60},
    };
    const std::vector<int> widths{400, 500, 600, 700, 800};
    for (const QString &digits : {QStringLiteral("15400141288763"), QStringLiteral("09501101530003")}) {
        const QImage label(QStringLiteral(PELORA_FIXTURES_DIR "/barcodes/itf14-%1.png").arg(digits));
        ASSERT_FALSE(label.isNull()) << digits.toStdString();
        // 8 pixels to a module: one pixel of spread widens each bar by a quarter module.
        const QImage carton = BarcodePictures::printedOnCarton(label, 1);
        std::vector<std::optional<QString>> got(widths.size() * looks.size());
        sideBySide(static_cast<int>(got.size()), [&](int i) {
            Look look = looks[static_cast<size_t>(i) % looks.size()];
            look.scale = static_cast<double>(widths[static_cast<size_t>(i) / looks.size()]) / label.width();
            got[static_cast<size_t>(i)] =
                BarcodeDecoder::read(BarcodePictures::cameraFrame(carton, look, static_cast<quint32>(7 + i)));
        });
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], digits) << digits.toStdString() << " at " << widths[i / looks.size()] << " px, "
                                      << looks[i % looks.size()].name;
    }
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

// An Interleaved 2 of 5 that only one pass read may be a piece of a longer
// one: the scanner shows it only when the next frame that reads a code reads
// the same.
TEST_F(BarcodeScanTest, AShortCodeOnePassReadWaitsForTheNextFrameToAgree)
{
    // Held upright and blurred 2 px, two codes whose frames are each read
    // by one pass.
    const auto blurred = [](const char *text, int seed) {
        const BarcodePictures::Symbology itf{"Interleaved 2 of 5", ZXing::BarcodeFormat::ITF, text, {400, 200}};
        return BarcodePictures::cameraFrame(BarcodePictures::code(itf), {"upright, blur 2", 1, 90, 2.0, 4}, seed);
    };
    const QImage itf = blurred("123456", 302);
    const QImage otherItf = blurred("654321", 301);
    for (const auto &[frame, text] : {std::pair{otherItf, "654321"}, std::pair{itf, "123456"}}) {
        const std::optional<BarcodeDecoder::Reading> reading = BarcodeDecoder::reading(frame);
        ASSERT_TRUE(reading.has_value()) << text;
        ASSERT_EQ(reading->text, text);
        ASSERT_FALSE(reading->sure) << text << ": read by more than one pass, no fixture for this";
        EXPECT_EQ(BarcodeDecoder::read(frame), std::nullopt) << text;
    }

    BarcodeScanViewController *scanner = presentScanner();
    BarcodeFrameReader *reader = scanner->metadataOutput();
    const auto decode = [&](const QImage &frame) {
        // A code told stops the camera and lets it go: a failure, not a crash.
        ASSERT_TRUE(camera.latest && camera.latest->isRunning()) << "a code was told before this frame";
        const int before = reader->decodedFrames();
        camera.latest->push(frame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader->decodedFrames() > before; }, 10000));
        settleUi();
    };
    // Readings that differ, frame after frame, show nothing.
    ASSERT_NO_FATAL_FAILURE(decode(otherItf));
    ASSERT_NO_FATAL_FAILURE(decode(itf));
    ASSERT_NO_FATAL_FAILURE(decode(otherItf));
    EXPECT_EQ(AlertController::presentedAlert(), nullptr) << "no two frames in a row agreed";
    EXPECT_TRUE(camera.latest && camera.latest->isRunning());
    EXPECT_EQ(sound->codeReads, 0);
    ASSERT_NO_FATAL_FAILURE(decode(otherItf));
    AlertController *sheet = AlertController::presentedAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->message(), "654321");
    press("OK");
    EXPECT_EQ(confirmed, QStringList{"654321"});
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
    // Read as it reads on screen: it closes the scanner.
    EXPECT_EQ(scanner->scanButton()->accessibleName(), "Close");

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

// The turned pass picture, eight pixels at a time, against each pixel
// taken on its own: the four source pixels round the turned place (16.16
// fixed point), weighed by its eighth bits of fraction; mid-grey where
// they are not all inside the frame. Rows of every length, so that the
// last few pixels of a row and stretches shorter than eight are covered.
TEST(BarcodePassPicturesTest, ATurnedPictureWeighsTheFourPixelsRoundEachPlace)
{
    QImage frame(317, 203, QImage::Format_Grayscale8);
    std::uint32_t seed = 12345;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Bars, a slope and noise: every level, neighbours unlike.
            const int level = ((x / 3) % 2 ? 200 : 40) + (y % 17) - static_cast<int>(seed >> 28);
            frame.scanLine(y)[x] = static_cast<uchar>(std::clamp(level, 0, 255));
        }
    const auto expected = [&](double degrees, QSize size, int x, int y) {
        const double radians = degrees * std::numbers::pi / 180;
        const auto c = static_cast<std::int64_t>(std::lround(std::cos(radians) * 65536));
        const auto s = static_cast<std::int64_t>(std::lround(std::sin(radians) * 65536));
        const std::int64_t dx = x - size.width() / 2;
        const std::int64_t dy = y - size.height() / 2;
        const std::int64_t sx = c * dx - s * dy + (std::int64_t{frame.width()} << 15);
        const std::int64_t sy = s * dx + c * dy + (std::int64_t{frame.height()} << 15);
        if (sx < 0 || sy < 0 || sx >= (std::int64_t{frame.width() - 1} << 16) ||
            sy >= (std::int64_t{frame.height() - 1} << 16))
            return 128;
        const auto ix = static_cast<int>(sx >> 16);
        const auto iy = static_cast<int>(sy >> 16);
        const auto fx = static_cast<int>((sx >> 8) & 0xff);
        const auto fy = static_cast<int>((sy >> 8) & 0xff);
        const uchar *a = frame.constScanLine(iy) + ix;
        const uchar *b = frame.constScanLine(iy + 1) + ix;
        const int top = a[0] * (256 - fx) + a[1] * fx;
        const int bottom = b[0] * (256 - fx) + b[1] * fx;
        return (top * (256 - fy) + bottom * fy + 32768) >> 16;
    };
    for (const double degrees : {25.0, -25.0, 7.0, 90.0, 180.0, 0.0, 0.001}) {
        for (const QSize size : {frame.size() / 2, frame.size(), QSize(frame.width() / 2 + 3, frame.height() + 7),
                                 QSize(9, 2), QSize(1, 1)}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, " << size.width() << "x" << size.height());
            const QImage turned = BarcodePassPictures::turnedBack(frame, degrees, size);
            ASSERT_EQ(turned.size(), size);
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (turned.constScanLine(y)[x] != expected(degrees, size, x, y) && ++wrong <= 3)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << int(turned.constScanLine(y)[x])
                                      << " for " << expected(degrees, size, x, y);
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Bars of one and two modules (3.7 px) blurred 2 px, a glare stripe over the
// right half washing the bars towards the paper, and sensor noise: in the
// levelled rows each printed edge comes out within a pixel and a half of
// where it is printed, and the noisy paper round the code stays light.
TEST(BarcodePassPicturesTest, LevelledRowsShowBarsUnderBlurAndGlareWhereTheyArePrinted)
{
    constexpr double module = 3.7;
    constexpr double blur = 2.0;
    const QSize size(1280, 720);
    const BarcodePassPictures::Rows place = BarcodePassPictures::levelledRowsPlace(size);
    // Edges from x = 440 on, bar first: narrow and wide in an uneven run.
    std::vector<double> edges{440};
    const char *widths = "121121112122111211212111221121112";
    for (const char *w = widths; *w; ++w)
        edges.push_back(edges.back() + (*w - '0') * module);
    const auto ink = [&](double x) {
        // Share of ink round x under a Gaussian blur: each bar's cover.
        double cover = 0;
        for (size_t e = 0; e + 1 < edges.size(); e += 2)
            cover += 0.5 * (std::erf((edges[e + 1] - x) / (blur * std::numbers::sqrt2)) -
                            std::erf((edges[e] - x) / (blur * std::numbers::sqrt2)));
        return cover;
    };
    std::vector<double> profile(static_cast<size_t>(size.width()));
    const double middle = (edges.front() + edges.back()) / 2;
    for (int x = 0; x < size.width(); ++x) {
        const double level = 235 - 215 * ink(x);
        // Glare rising over the right half of the code to 70 % towards white.
        const double glare = 0.7 / (1 + std::exp(-(x - middle) / 20.0));
        profile[static_cast<size_t>(x)] = level + (255 - level) * glare;
    }
    QImage frame(size, QImage::Format_Grayscale8);
    std::uint32_t seed = 2024;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Noise of about 4 grey levels: a sum of four uniform draws.
            int noise = 0;
            for (int i = 0; i < 4; ++i) {
                seed = seed * 1664525u + 1013904223u;
                noise += static_cast<int>(seed >> 28) - 8;
            }
            const double level = profile[static_cast<size_t>(x)] + noise * 0.45;
            frame.scanLine(y)[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::lround(level)), 0, 255));
        }

    const BarcodePassPictures::Rows rows = BarcodePassPictures::levelledRows(frame, BarcodePassPictures::noiseLevel(frame));
    ASSERT_FALSE(rows.picture.isNull());
    EXPECT_EQ(rows.left, place.left);
    EXPECT_EQ(rows.top, place.top);
    EXPECT_EQ(rows.rowStep, place.rowStep);
    EXPECT_EQ(rows.picture.size(), QSize(size.width() / 2, size.height() / 2 / place.rowStep));
    // Paper from 30 pixels off the code on: past the neighbourhood that
    // holds its bars. Within it, the quiet zone may show a speck of noise.
    const auto nearCode = [&](int x, double by) { return x > edges.front() - by && x < edges.back() + by; };
    for (int r = 0; r < rows.picture.height(); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const uchar *row = rows.picture.constScanLine(r);
        std::vector<double> seen;
        int darkPaper = 0;
        for (int x = 0; x < rows.picture.width(); ++x) {
            const int at = rows.left + x;
            if (!nearCode(at, 30))
                darkPaper += row[x] < 128;
            else if (nearCode(at, 3) && (row[x] < 128) != (row[x - 1] < 128))
                seen.push_back(at);
        }
        EXPECT_EQ(darkPaper, 0);
        ASSERT_EQ(seen.size(), edges.size());
        for (size_t e = 0; e < edges.size(); ++e)
            EXPECT_NEAR(seen[e], edges[e], 2.5) << "edge " << e;
    }
}
