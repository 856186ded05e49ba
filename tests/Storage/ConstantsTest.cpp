/*
 * Pins the app's fixed texts, numbers and colours to exact values, and checks the layout offsets
 * that depend on the window's top inset. Two tables pair each constant's function with its
 * expected value; their macros also turn the function's name into the label SCOPED_TRACE shows on
 * failure. ScopedTopInset installs an inset provider in SafeAreaInsets for one case and removes it
 * when destroyed, so each inset case sees only its own provider. The colour tests compare red,
 * green, blue and alpha one by one and as whole colours.
 */
#include "Constants.h"
#include "Color.h"
#include "FormBuilderConstants.h"
#include "KuvConstants.h"
#include "SafeAreaInsets.h"

#include <gtest/gtest.h>

namespace {

// One text row: name labels the failure trace, read points to a function taking nothing and
// returning QString, and expected holds UTF-8 bytes decoded before comparing.
struct TextCase {
    const char *name;
    // Each text constant must be a free or static function of exactly this type for its address to
    // fit here; a changed signature stops the table compiling.
    QString (*read)();
    const char *expected;
};

// One number row; values are compared with EXPECT_DOUBLE_EQ, so 0.7 matches whatever double the
// constant computes to within four units in the last place.
struct NumberCase {
    const char *name;
    double (*read)();
    double expected;
};

// clang-format off
#define TEXT_CASE(fn, text) TextCase{#fn, &fn, text}
// NUMBER_CASE(Constants::NavBar::height, 50.0) becomes NumberCase{"Constants::NavBar::height",
// &Constants::NavBar::height, 50.0}; TEXT_CASE builds text rows the same way.
#define NUMBER_CASE(fn, value) NumberCase{#fn, &fn, value}
// clang-format on

const TextCase textCases[] = {
    TEXT_CASE(FormBuilderConstants::formName, "Form name"),
    TEXT_CASE(Constants::BuilderRows::textBox, "Text box"),
    TEXT_CASE(Constants::BuilderRows::numberBox, "Number box"),
    TEXT_CASE(Constants::BuilderRows::multiLineText, "Multi line text"),
    TEXT_CASE(Constants::BuilderRows::datePicker, "Date picker"),
    TEXT_CASE(Constants::BuilderRows::timerPicker, "Timer picker"),
    TEXT_CASE(Constants::BuilderRows::optionsPicker, "Options picker"),
    TEXT_CASE(Constants::BuilderRows::multiOptionsPicker, "Multi options picker"),
    TEXT_CASE(Constants::BuilderRows::toggleButton, "Toggle button"),
    TEXT_CASE(Constants::BuilderRows::counterButton, "Counter button"),
    TEXT_CASE(Constants::BuilderRows::addImage, "Add image"),
    TEXT_CASE(Constants::BuilderRows::addVideo, "Add video"),
    TEXT_CASE(Constants::BuilderRows::scanText, "Scan text"),
    TEXT_CASE(Constants::BuilderRows::scanBarcode, "Scan barcode"),
    TEXT_CASE(Constants::BuilderRows::masterDetail, "Master detail"),
    TEXT_CASE(Constants::BuilderRows::masterDetailSimple, "Master detail simple"),
    TEXT_CASE(Constants::BuilderRows::simpleBulletList, "Simple bullet list"),
    TEXT_CASE(Constants::BuilderRows::locationText, "Location text"),
    TEXT_CASE(Constants::BuilderRows::arMeasurement, "AR measurement"),
    TEXT_CASE(Constants::BuilderRows::signInGoogle, "Sign In Google"),
    TEXT_CASE(Constants::BuilderRows::rowTitle, "Row Title"),
    TEXT_CASE(Constants::BuilderRows::inputType, "Input Type"),
    TEXT_CASE(Constants::BuilderRows::isMandatory, "Is Mandatory?"),
    TEXT_CASE(Constants::BuilderRows::options, "Options"),
    TEXT_CASE(Constants::Hint::createStamp, "Tap '+' to create a new stamp"),
    TEXT_CASE(Constants::Hint::createFormRow, "Tap '+' to create a form row"),
    TEXT_CASE(Constants::Hint::createTemplate, "Tap '+' to create a new form template"),
    TEXT_CASE(Constants::Hint::startFillingForm, "Tap '+' to start filling a new form"),
    TEXT_CASE(Constants::Hint::placePoints, "Tap on plane to place the points"),
    TEXT_CASE(Constants::Hint::goToBuildForms, "Go to 'Build Forms' to create a new form template"),
    TEXT_CASE(Constants::Theme::blue, "Blue"),
    TEXT_CASE(Constants::Theme::red, "Red"),
    TEXT_CASE(Constants::Theme::green, "Green"),
    TEXT_CASE(Constants::Theme::yellow, "Yellow"),
    TEXT_CASE(Constants::Theme::txtBlue, "TxtBlue"),
    TEXT_CASE(Constants::Theme::txtBlack, "TxtBlack"),
    TEXT_CASE(Constants::Theme::txtGreen, "TxtGreen"),
    TEXT_CASE(Constants::Theme::txtGray, "TxtGray"),
    TEXT_CASE(Constants::Navigation::emailConfiguration, "Email configuration"),
    TEXT_CASE(Constants::Navigation::companyLetterhead, "Company letterhead"),
    TEXT_CASE(Constants::Navigation::pdfFontSize, "PDF font size"),
    TEXT_CASE(Constants::Navigation::stamps, "Stamps"),
    TEXT_CASE(Constants::Navigation::awsS3Configuration, "AWS S3 Configuration"),
    TEXT_CASE(Constants::Navigation::userGuide, "User guide"),
    TEXT_CASE(Constants::Navigation::contactUs, "Contact us"),
    TEXT_CASE(Constants::Navigation::privacyPolicy, "Privacy Policy"),
    TEXT_CASE(Constants::Navigation::termsAndConditions, "Terms & Conditions"),
    TEXT_CASE(Constants::Navigation::updateLatestVersion, "Update latest version"),
    TEXT_CASE(Constants::Navigation::contactUsOnWhatsapp, "Contact us on Whatsapp"),
    TEXT_CASE(Constants::Navigation::appVersion, "Version " PELORA_APP_VERSION),
    TEXT_CASE(Constants::NavBar::allFormsTitle, "All Forms"),
    TEXT_CASE(Constants::NavBar::allPDFsTitle, "All PDFs"),
    TEXT_CASE(Constants::NavBar::pdfsTitle, "PDFs"),
    TEXT_CASE(Constants::NavBar::buildFormsTitle, "Build Forms"),
    TEXT_CASE(Constants::NavBar::settingsTitle, "Settings"),
    TEXT_CASE(Constants::NavBar::demoTabTitle, "Demo"),
    TEXT_CASE(Constants::NavBar::demoTitle, "Demo"),
    TEXT_CASE(Constants::NavBar::backImage, "back"),
    TEXT_CASE(Constants::NavBar::cancelTitle, "Cancel"),
    TEXT_CASE(Constants::NavBar::closeImage, "close"),
    TEXT_CASE(Constants::Form::defaultName, "Pelora Form"),
    TEXT_CASE(Constants::FloatingButton::plusImage, "plus"),
    TEXT_CASE(Constants::FloatingButton::scanImage, "Scan"),
    TEXT_CASE(Constants::emptyString, ""),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::positionBarcode, "Position barcode on the frame"),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::cameraPermissionTitle, "Camera permission is needed"),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::arCameraPermission,
              "For using AR you need to enable camera permisson in Settings"),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::imageCameraPermission,
              "For using camera to capture image and use in forms, you need to enable camera permisson in settings"),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::barcodeCameraPermission,
              "For using camera to scan barcode, you need to enable camera permisson in settings"),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::settings, "Settings"),
    TEXT_CASE(KuvConstants::PaymentCardScanScreen::Text::cancel, "Cancel"),
    TEXT_CASE(KuvConstants::LandingScreen::Text::empty, ""),
    TEXT_CASE(KuvConstants::LandingScreen::Text::whatsInThere, "What's in there?"),
    TEXT_CASE(KuvConstants::LandingScreen::Text::continueTitle, "Continue"),
    TEXT_CASE(KuvConstants::LandingScreen::Text::launchedOnceKey, "launcedOnce"),
    TEXT_CASE(KuvConstants::LandingScreen::Assets::viewfinder, "viewfinder"),
    TEXT_CASE(KuvConstants::LandingScreen::Assets::checkmark, "checkmarkcircle"),
};

// Signs are part of each value: trailing and offset constants such as -15.0 and -40.0 are expected
// negative, and ratios such as 0.7 and 0.9 are fractions.
const NumberCase numberCases[] = {
    NUMBER_CASE(Constants::Hint::displayDuration, 7.0),
    NUMBER_CASE(Constants::Hint::toastDuration, 7.0),
    NUMBER_CASE(Constants::Hint::spacing, 7.0),
    NUMBER_CASE(Constants::NavBar::horizontalPadding, 5.0),
    NUMBER_CASE(Constants::NavBar::topPadding, 5.0),
    NUMBER_CASE(Constants::NavBar::leftButtonWidth, 80.0),
    NUMBER_CASE(Constants::NavBar::titleWidth, 160.0),
    NUMBER_CASE(Constants::NavBar::buttonHeight, 40.0),
    NUMBER_CASE(Constants::NavBar::rightButtonHeight, 40.0),
    NUMBER_CASE(Constants::NavBar::rightButtonWidth, 40.0),
    NUMBER_CASE(Constants::NavBar::height, 50.0),
    NUMBER_CASE(Constants::FloatingButton::trailingOffset, -15.0),
    NUMBER_CASE(Constants::FloatingButton::width, 70.0),
    NUMBER_CASE(Constants::FloatingButton::height, 70.0),
    NUMBER_CASE(Constants::FloatingButton::cornerRadius, 35.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::closeTrailing, -40.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::widthRatio, 0.7),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::buttonSize, 56.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::frameTrailing, -40.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::frameButtonSize, 56.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::frameWidthRatio, 0.7),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::zero, 0.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::frameTop, 65.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::cornerRadius, 10.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::borderWidth, 2.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::frameWidth, 275.0),
    NUMBER_CASE(KuvConstants::PaymentCardScanScreen::Metrics::frameHeight, 180.0),
    NUMBER_CASE(KuvConstants::FontSize::zeroInset, 0.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::titleFontSize, 15.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::buttonTrailing, -40.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::buttonWidthRatio, 0.7),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::buttonHeight, 56.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::imageWidth, 100.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::imageHeight, 100.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::imageOffset, -5.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::listHeight, 300.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::listWidthRatio, 0.9),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::itemPadding, 5.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::itemSpacing, 5.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::iconWidth, 30.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::iconHeight, 30.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::itemHeight, 40.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::itemLeading, 45.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::itemTrailing, 15.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::itemInset, 10.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::zeroTop, 0.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::zeroLeading, 0.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::zeroBottom, 0.0),
    NUMBER_CASE(KuvConstants::LandingScreen::Metrics::zeroTrailing, 0.0),
};

// Installs a window inset (or "no window") for one test.
class ScopedTopInset {
public:
    // The inset is copied into the lambda, so the provider keeps giving the same value after the
    // constructor returns; an empty inset is what the "no window" case installs.
    explicit ScopedTopInset(std::optional<double> inset)
    {
        SafeAreaInsets::setTopInsetProvider([inset] { return inset; });
    }
    // Clearing the provider on destruction leaves later cases and tests with no provider at all,
    // which the "no provider" case relies on.
    ~ScopedTopInset() { SafeAreaInsets::setTopInsetProvider(nullptr); }
};

} // namespace

TEST(Constants, TextsAreExactAndStable)
{
    for (const TextCase &c : textCases) {
        SCOPED_TRACE(c.name);
        // QString equality treats a null string as equal to an empty one, so an expected "" cannot
        // tell them apart here; the null check after the loop does that.
        EXPECT_EQ(c.read(), QString::fromUtf8(c.expected));
        // Two calls must give equal text, so a constant built from changing state fails here.
        EXPECT_EQ(c.read(), c.read());
    }
    // Empty, not null: comparisons and serialisation see "".
    EXPECT_FALSE(Constants::emptyString().isNull());
}

TEST(Constants, NumbersAreExact)
{
    for (const NumberCase &c : numberCases) {
        SCOPED_TRACE(c.name);
        // Each number is checked on its own under its trace label, so one wrong value does not
        // hide the rest.
        EXPECT_DOUBLE_EQ(c.read(), c.expected);
    }
}

TEST(Constants, NotchAndTheOffsetsFollowTheWindowInset)
{
    struct Case {
        const char *name;
        std::optional<double> inset;
        // Separates a provider that answers nothing from no provider at all; both are expected to
        // mean no notch.
        bool installProvider;
        bool hasNotch;
        // Without a notch the offsets are 10, 60 and -60; with one each moves by 40, to 50, 100
        // and -100.
        double topOffset, contentTopOffset, bottomOffset;
    };
    // The notch threshold is strict: an inset of exactly 20 gives no notch, while 20.01 already
    // gives one; 0, as on a desktop window, gives none.
    const Case cases[] = {
        {"no provider", std::nullopt, false, false, 10.0, 60.0, -60.0},
        {"no window", std::nullopt, true, false, 10.0, 60.0, -60.0},
        {"desktop window", 0.0, true, false, 10.0, 60.0, -60.0},
        {"exactly 20", 20.0, true, false, 10.0, 60.0, -60.0},
        {"just above 20", 20.01, true, true, 50.0, 100.0, -100.0},
        {"notched phone", 47.0, true, true, 50.0, 100.0, -100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Held in an optional so a provider exists only for cases that install one, and is removed
        // at the end of each pass when the optional is destroyed.
        std::optional<ScopedTopInset> inset;
        if (c.installProvider)
            inset.emplace(c.inset);
        EXPECT_EQ(Constants::hasNotch(), c.hasNotch);
        EXPECT_DOUBLE_EQ(Constants::NavBar::topOffset(), c.topOffset);
        EXPECT_DOUBLE_EQ(Constants::NavBar::contentTopOffset(), c.contentTopOffset);
        // In every case bottomOffset is contentTopOffset with the opposite sign: -60 for 60, -100
        // for 100.
        EXPECT_DOUBLE_EQ(Constants::FloatingButton::bottomOffset(), c.bottomOffset);
    }
}

TEST(Constants, VersionTitleKeepsItsBlankWithoutAVersion)
{
    EXPECT_EQ(Constants::Navigation::versionTitle(std::nullopt), "Version ");
    EXPECT_EQ(Constants::Navigation::versionTitle(QStringLiteral("3.4.2")), "Version 3.4.2");
    // Must equal the title built from the build's version macro, the same text the table expects
    // of appVersion.
    EXPECT_EQ(Constants::Navigation::appVersion(), QStringLiteral("Version ") + QStringLiteral(PELORA_APP_VERSION));
}

TEST(Color, PaletteComponentsAndOpacity)
{
    struct Case {
        const char *name;
        QColor (*read)();
        // Expected components are integers from 0 to 255, checked channel by channel so a failure
        // names the wrong one.
        int red, green, blue;
    };
    // Three names share the navy 18, 26, 140; every other name has its own triple.
    const Case cases[] = {
        {"appBlueColor", &appBlueColor, 18, 26, 140},
        {"paletteNavy", &Color::paletteNavy, 18, 26, 140},
        {"paletteNavyAlias", &Color::paletteNavyAlias, 18, 26, 140},
        {"paletteSky", &Color::paletteSky, 203, 230, 239},
        {"paletteMist", &Color::paletteMist, 232, 244, 248},
        {"paletteMint", &Color::paletteMint, 195, 246, 195},
        {"paletteMintLight", &Color::paletteMintLight, 229, 251, 229},
        {"paletteLemon", &Color::paletteLemon, 255, 255, 159},
        {"paletteLemonLight", &Color::paletteLemonLight, 255, 255, 198},
        {"paletteRose", &Color::paletteRose, 255, 157, 157},
        {"paletteRoseLight", &Color::paletteRoseLight, 255, 216, 216},
        {"paletteGreen", &Color::paletteGreen, 0, 150, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor colour = c.read();
        EXPECT_EQ(colour.red(), c.red);
        EXPECT_EQ(colour.green(), c.green);
        EXPECT_EQ(colour.blue(), c.blue);
        // Alpha 255: every palette colour is fully opaque.
        EXPECT_EQ(colour.alpha(), 255);
        // QColor(r, g, b) defaults alpha to 255, so this whole-colour check agrees with the four
        // channel checks above.
        EXPECT_EQ(colour, QColor(c.red, c.green, c.blue));
    }
    // Ties the three navy names to each other directly, so changing one without the others fails
    // here as well.
    EXPECT_EQ(Color::paletteNavyAlias(), Color::paletteNavy());
    EXPECT_EQ(appBlueColor(), Color::paletteNavy());
}

TEST(KuvConstants, TheNamedBlackIsOpaqueBlack)
{
    // ASSERT ends the test before the dereference below if black() returns no value.
    ASSERT_TRUE(KuvConstants::SystemColor::black().has_value());
    EXPECT_EQ(*KuvConstants::SystemColor::black(), QColor(0, 0, 0));
}
