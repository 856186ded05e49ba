/*
 * Defines the capture and landing screen constants: most texts are new untranslated literals on
 * every call, while cancel, whatsInThere and continueTitle are translated once at first read and
 * then served from a function-local static, as is the black colour.
 */
#include "KuvConstants.h"

#include "LocalizationTable.h"

QString KuvConstants::PaymentCardScanScreen::Text::positionBarcode()
{
    return QStringLiteral("Position barcode on the frame");
}

QString KuvConstants::PaymentCardScanScreen::Text::cameraPermissionTitle()
{
    return QStringLiteral("Camera permission is needed");
}

QString KuvConstants::PaymentCardScanScreen::Text::arCameraPermission()
{
    // The permission texts are not passed to localizedString, so they show as written in every
    // language.
    return QStringLiteral("For using AR you need to enable camera permisson in Settings");
}

QString KuvConstants::PaymentCardScanScreen::Text::imageCameraPermission()
{
    return QStringLiteral(
        "For using camera to capture image and use in forms, you need to enable camera permisson in settings");
}

QString KuvConstants::PaymentCardScanScreen::Text::barcodeCameraPermission()
{
    return QStringLiteral("For using camera to scan barcode, you need to enable camera permisson in settings");
}

QString KuvConstants::PaymentCardScanScreen::Text::settings()
{
    return QStringLiteral("Settings");
}

QString KuvConstants::PaymentCardScanScreen::Text::cancel()
{
    static const QString value = localizedString(QStringLiteral("Cancel"));
    return value;
}

std::optional<QColor> KuvConstants::SystemColor::black()
{
    // The app's named colour "black" is plain opaque black.
    static const std::optional<QColor> value = QColor(0, 0, 0);
    // Always holds a value as built here, so this function never returns an empty optional.
    return value;
}

QString KuvConstants::LandingScreen::Text::empty()
{
    return QStringLiteral("");
}

QString KuvConstants::LandingScreen::Text::whatsInThere()
{
    static const QString value = localizedString(QStringLiteral("What's in there?"));
    return value;
}

QString KuvConstants::LandingScreen::Text::continueTitle()
{
    static const QString value = localizedString(QStringLiteral("Continue"));
    return value;
}

QString KuvConstants::LandingScreen::Text::launchedOnceKey()
{
    // Must stay exactly as written: it names the saved first-launch entry, and any other spelling
    // would look up a different entry.
    return QStringLiteral("launcedOnce");
}

QString KuvConstants::LandingScreen::Assets::viewfinder()
{
    return QStringLiteral("viewfinder");
}

QString KuvConstants::LandingScreen::Assets::checkmark()
{
    return QStringLiteral("checkmarkcircle");
}
