/*
 * Supplies the shared texts and numbers in three ways: fixed identifiers and labels come back as a
 * new literal on every call, translated texts pass their English wording to localizedString once
 * and are then served from a function-local static, and the notch-dependent offsets call hasNotch
 * each time, which asks SafeAreaInsets for the window's top inset.
 */
#include "Constants.h"

#include "LocalizationTable.h"
#include "SafeAreaInsets.h"

// Localised constants keep the text of their first read: a function-local
// static is made once, safely against concurrent first reads.

QString Constants::BuilderRows::textBox()
{
    // The builder kind titles are the stored form of a row's input kind, so editing one of these
    // literals changes what new rows save and what stored titles are equal to.
    return QStringLiteral("Text box");
}

QString Constants::BuilderRows::numberBox()
{
    return QStringLiteral("Number box");
}

QString Constants::BuilderRows::multiLineText()
{
    return QStringLiteral("Multi line text");
}

QString Constants::BuilderRows::datePicker()
{
    return QStringLiteral("Date picker");
}

QString Constants::BuilderRows::timerPicker()
{
    return QStringLiteral("Timer picker");
}

QString Constants::BuilderRows::optionsPicker()
{
    return QStringLiteral("Options picker");
}

QString Constants::BuilderRows::multiOptionsPicker()
{
    return QStringLiteral("Multi options picker");
}

QString Constants::BuilderRows::toggleButton()
{
    return QStringLiteral("Toggle button");
}

QString Constants::BuilderRows::counterButton()
{
    return QStringLiteral("Counter button");
}

QString Constants::BuilderRows::addImage()
{
    return QStringLiteral("Add image");
}

QString Constants::BuilderRows::addVideo()
{
    return QStringLiteral("Add video");
}

QString Constants::BuilderRows::scanText()
{
    return QStringLiteral("Scan text");
}

QString Constants::BuilderRows::scanBarcode()
{
    return QStringLiteral("Scan barcode");
}

QString Constants::BuilderRows::masterDetail()
{
    return QStringLiteral("Master detail");
}

QString Constants::BuilderRows::masterDetailSimple()
{
    return QStringLiteral("Master detail simple");
}

QString Constants::BuilderRows::simpleBulletList()
{
    return QStringLiteral("Simple bullet list");
}

QString Constants::BuilderRows::locationText()
{
    return QStringLiteral("Location text");
}

QString Constants::BuilderRows::arMeasurement()
{
    return QStringLiteral("AR measurement");
}

QString Constants::BuilderRows::signInGoogle()
{
    return QStringLiteral("Sign In Google");
}

QString Constants::BuilderRows::rowTitle()
{
    return QStringLiteral("Row Title");
}

QString Constants::BuilderRows::inputType()
{
    return QStringLiteral("Input Type");
}

QString Constants::BuilderRows::isMandatory()
{
    return QStringLiteral("Is Mandatory?");
}

QString Constants::BuilderRows::options()
{
    return QStringLiteral("Options");
}

QString Constants::Hint::createStamp()
{
    static const QString value = localizedString(QStringLiteral("Tap '+' to create a new stamp"));
    return value;
}

QString Constants::Hint::createFormRow()
{
    static const QString value = localizedString(QStringLiteral("Tap '+' to create a form row"));
    return value;
}

QString Constants::Hint::createTemplate()
{
    static const QString value = localizedString(QStringLiteral("Tap '+' to create a new form template"));
    return value;
}

QString Constants::Hint::startFillingForm()
{
    static const QString value = localizedString(QStringLiteral("Tap '+' to start filling a new form"));
    return value;
}

QString Constants::Hint::placePoints()
{
    // Unlike the other hints this one is neither translated nor cached, so it is built afresh from
    // the literal on each call.
    return QStringLiteral("Tap on plane to place the points");
}

QString Constants::Hint::goToBuildForms()
{
    static const QString value = localizedString(QStringLiteral("Go to 'Build Forms' to create a new form template"));
    return value;
}

QString Constants::Theme::blue()
{
    // Theme names are stored with stamps and letterheads, so these exact spellings, capitals
    // included, must stay as they are to keep naming the themes already saved.
    return QStringLiteral("Blue");
}

QString Constants::Theme::red()
{
    return QStringLiteral("Red");
}

QString Constants::Theme::green()
{
    return QStringLiteral("Green");
}

QString Constants::Theme::yellow()
{
    return QStringLiteral("Yellow");
}

QString Constants::Theme::txtBlue()
{
    return QStringLiteral("TxtBlue");
}

QString Constants::Theme::txtBlack()
{
    return QStringLiteral("TxtBlack");
}

QString Constants::Theme::txtGreen()
{
    return QStringLiteral("TxtGreen");
}

QString Constants::Theme::txtGray()
{
    return QStringLiteral("TxtGray");
}

QString Constants::Navigation::emailConfiguration()
{
    static const QString value = localizedString(QStringLiteral("Email configuration"));
    return value;
}

QString Constants::Navigation::companyLetterhead()
{
    static const QString value = localizedString(QStringLiteral("Company letterhead"));
    return value;
}

QString Constants::Navigation::pdfFontSize()
{
    static const QString value = localizedString(QStringLiteral("PDF font size"));
    return value;
}

QString Constants::Navigation::stamps()
{
    static const QString value = localizedString(QStringLiteral("Stamps"));
    return value;
}

QString Constants::Navigation::awsS3Configuration()
{
    static const QString value = localizedString(QStringLiteral("AWS S3 Configuration"));
    return value;
}

QString Constants::Navigation::userGuide()
{
    static const QString value = localizedString(QStringLiteral("User guide"));
    return value;
}

QString Constants::Navigation::contactUs()
{
    static const QString value = localizedString(QStringLiteral("Contact us"));
    return value;
}

QString Constants::Navigation::privacyPolicy()
{
    static const QString value = localizedString(QStringLiteral("Privacy Policy"));
    return value;
}

QString Constants::Navigation::termsAndConditions()
{
    static const QString value = localizedString(QStringLiteral("Terms & Conditions"));
    return value;
}

QString Constants::Navigation::updateLatestVersion()
{
    static const QString value = localizedString(QStringLiteral("Update latest version"));
    return value;
}

QString Constants::Navigation::contactUsOnWhatsapp()
{
    static const QString value = localizedString(QStringLiteral("Contact us on Whatsapp"));
    return value;
}

QString Constants::Navigation::appVersion()
{
#ifdef PELORA_APP_VERSION
    // PELORA_APP_VERSION must expand to a string literal, since QStringLiteral only accepts one;
    // without the macro the row falls back to versionTitle with no version.
    static const QString value = versionTitle(QStringLiteral(PELORA_APP_VERSION));
#else
    static const QString value = versionTitle(std::nullopt);
#endif
    return value;
}

QString Constants::Navigation::versionTitle(const std::optional<QString> &shortVersion)
{
    // value_or supplies an empty QString when no version is given, so the result is "Version "
    // with its trailing space; a version of "2.3" gives "Version 2.3".
    return QStringLiteral("Version ") + shortVersion.value_or(QString());
}

QString Constants::NavBar::allFormsTitle()
{
    static const QString value = localizedString(QStringLiteral("All Forms"));
    return value;
}

QString Constants::NavBar::allPDFsTitle()
{
    static const QString value = localizedString(QStringLiteral("All PDFs"));
    return value;
}

QString Constants::NavBar::pdfsTitle()
{
    static const QString value = localizedString(QStringLiteral("PDFs"));
    return value;
}

QString Constants::NavBar::buildFormsTitle()
{
    static const QString value = localizedString(QStringLiteral("Build Forms"));
    return value;
}

QString Constants::NavBar::settingsTitle()
{
    static const QString value = localizedString(QStringLiteral("Settings"));
    return value;
}

QString Constants::NavBar::demoTabTitle()
{
    // demoTabTitle and demoTitle translate the same word but each caches its own copy, so either
    // can be changed without touching the other.
    static const QString value = localizedString(QStringLiteral("Demo"));
    return value;
}

QString Constants::NavBar::demoTitle()
{
    static const QString value = localizedString(QStringLiteral("Demo"));
    return value;
}

QString Constants::NavBar::backImage()
{
    // Names an image rather than showing text, so it is not translated.
    return QStringLiteral("back");
}

QString Constants::NavBar::cancelTitle()
{
    static const QString value = localizedString(QStringLiteral("Cancel"));
    return value;
}

QString Constants::NavBar::closeImage()
{
    return QStringLiteral("close");
}

double Constants::NavBar::topOffset()
{
    // Because hasNotch is asked afresh, this can change during the run, for example reading 10
    // before any window reports an inset and 50 once a notched window does.
    return hasNotch() ? 50.0 : 10.0;
}

double Constants::NavBar::contentTopOffset()
{
    // Equals topOffset plus NavBar::height() of 50: 50 + 50 = 100 with a notch and 10 + 50 = 60
    // without, so the content begins where the bar ends.
    return hasNotch() ? 100.0 : 60.0;
}

QString Constants::Form::defaultName()
{
    return QStringLiteral("Pelora Form");
}

double Constants::FloatingButton::bottomOffset()
{
    // Negative because it is measured up from the bottom edge; the notch adds 40 points, the same
    // gap as between the two top offsets (50 and 10).
    return hasNotch() ? -100.0 : -60.0;
}

QString Constants::FloatingButton::plusImage()
{
    return QStringLiteral("plus");
}

QString Constants::FloatingButton::scanImage()
{
    return QStringLiteral("Scan");
}

// Returns an empty, non-null string; QString's == treats null and empty strings as equal, so
// comparing against it matches both.
QString Constants::emptyString()
{
    return QStringLiteral("");
}

bool Constants::hasNotch()
{
    // windowTopInset gives no value when there is no window inset to read, and that case counts as
    // no notch.
    const std::optional<double> inset = SafeAreaInsets::windowTopInset();
    // The threshold is strict: an inset of 47 gives true, while exactly 20 or no value at all
    // gives false.
    return inset && *inset > 20.0;
}
