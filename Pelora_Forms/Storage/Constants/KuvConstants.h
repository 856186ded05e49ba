/*
 * Groups the capture and landing screen constants first by screen and then by kind: Text and
 * Assets return strings defined in the matching source file, Metrics are constexpr numbers usable
 * in constant expressions, and SystemColor returns an optional colour. The nested structs only act
 * as namespaces, and the deleted constructor keeps the outer struct from being instantiated.
 */
#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Texts, symbols and metrics of the capture screens and the first-launch
// landing screen. Made once at first read; localised texts keep the language
// of that read.
struct KuvConstants {
    KuvConstants() = delete;

    // The barcode, augmented-reality and image capture screens.
    struct PaymentCardScanScreen {
        struct Text {
            static QString positionBarcode();
            static QString cameraPermissionTitle();
            static QString arCameraPermission();
            static QString imageCameraPermission();
            static QString barcodeCameraPermission();
            static QString settings(); // not localised
            static QString cancel();   // localised
        };
        struct Metrics {
            static constexpr double closeTrailing() { return -40.0; }
            // A multiplier rather than a length: applied to a width of 400 it gives 280.
            static constexpr double widthRatio() { return 0.7; }
            static constexpr double buttonSize() { return 56.0; }
            // The frame values repeat closeTrailing, buttonSize and widthRatio (-40, 56, 0.7) as
            // separate functions, so each group can be retuned without moving the other.
            static constexpr double frameTrailing() { return -40.0; }
            static constexpr double frameButtonSize() { return 56.0; }
            static constexpr double frameWidthRatio() { return 0.7; }
            static constexpr double zero() { return 0.0; }
            static constexpr double frameTop() { return 65.0; }
            static constexpr double cornerRadius() { return 10.0; }
            static constexpr double borderWidth() { return 2.0; }
            // A fixed 275 by 180 frame, about 1.53 wide for each 1 high, independent of the
            // ratio-based widths above.
            static constexpr double frameWidth() { return 275.0; }
            static constexpr double frameHeight() { return 180.0; }
        };
    };

    struct SystemColor {
        // The app's named colour "black"; no value if the app had none.
        static std::optional<QColor> black();
    };

    struct FontSize {
        static constexpr double zeroInset() { return 0.0; }
    };

    struct LandingScreen {
        struct Text {
            static QString empty();
            static QString whatsInThere();  // localised
            static QString continueTitle(); // localised
            // The settings key of the first-launch flag, spelled so.
            static QString launchedOnceKey();
        };
        struct Assets {
            static QString viewfinder();
            static QString checkmark();
        };
        struct Metrics {
            static constexpr double titleFontSize() { return 15.0; }
            // Same -40, 0.7 and 56 as the capture screens' close metrics, but declared apart, so
            // changing one screen leaves the other as is.
            static constexpr double buttonTrailing() { return -40.0; }
            static constexpr double buttonWidthRatio() { return 0.7; }
            static constexpr double buttonHeight() { return 56.0; }
            static constexpr double imageWidth() { return 100.0; }
            static constexpr double imageHeight() { return 100.0; }
            static constexpr double imageOffset() { return -5.0; }
            // The list's height is a fixed 300 while its width scales through listWidthRatio.
            static constexpr double listHeight() { return 300.0; }
            static constexpr double listWidthRatio() { return 0.9; }
            static constexpr double itemPadding() { return 5.0; }
            static constexpr double itemSpacing() { return 5.0; }
            static constexpr double iconWidth() { return 30.0; }
            static constexpr double iconHeight() { return 30.0; }
            // An item of height 40 holding a 30-high icon leaves 10 points of height beyond the
            // icon.
            static constexpr double itemHeight() { return 40.0; }
            static constexpr double itemLeading() { return 45.0; }
            static constexpr double itemTrailing() { return 15.0; }
            static constexpr double itemInset() { return 10.0; }
            static constexpr double zeroTop() { return 0.0; }
            static constexpr double zeroLeading() { return 0.0; }
            static constexpr double zeroBottom() { return 0.0; }
            static constexpr double zeroTrailing() { return 0.0; }
        };
    };
};
