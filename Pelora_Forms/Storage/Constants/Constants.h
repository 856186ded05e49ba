#pragma once

#include <QString>

#include <optional>

// Texts, image names and layout numbers that several screens share. Each
// value is made once, at its first read (safe against concurrent first
// reads); localised texts are translated at that moment and keep that
// language for the rest of the run. hasNotch and the offsets that follow it
// are worked out afresh at every read.
struct Constants {
    Constants() = delete;

    // The kind titles under which template rows store their input kind, and
    // the labels of the row-definition form. Not localised.
    struct BuilderRows {
        static QString textBox();
        static QString numberBox();
        static QString multiLineText();
        static QString datePicker();
        static QString timerPicker();
        static QString optionsPicker();
        static QString multiOptionsPicker();
        static QString toggleButton();
        static QString counterButton();
        static QString addImage();
        static QString addVideo();
        static QString scanText();
        static QString scanBarcode();
        static QString masterDetail();
        static QString masterDetailSimple();
        static QString simpleBulletList();
        static QString locationText();
        static QString arMeasurement();
        static QString signInGoogle();
        static QString rowTitle();
        static QString inputType();
        static QString isMandatory();
        static QString options();
    };

    // Hints that tell the user what to do next, and how long they stay.
    struct Hint {
        // Seconds every hint stays on screen.
        static constexpr double displayDuration() { return 7.0; }
        // Other names the list and capture screens use for the same duration.
        static constexpr double toastDuration() { return displayDuration(); }
        static constexpr double spacing() { return displayDuration(); }

        static QString createStamp();
        static QString createFormRow();
        static QString createTemplate();
        static QString startFillingForm();
        static QString placePoints(); // not localised
        static QString goToBuildForms();
    };

    // Stored theme names of stamps and letterheads. Not localised.
    struct Theme {
        static QString blue();
        static QString red();
        static QString green();
        static QString yellow();
        static QString txtBlue();
        static QString txtBlack();
        static QString txtGreen();
        static QString txtGray();
    };

    // The rows of the settings menu, localised, and the version row.
    struct Navigation {
        static QString emailConfiguration();
        static QString companyLetterhead();
        static QString pdfFontSize();
        static QString stamps();
        static QString awsS3Configuration();
        static QString userGuide();
        static QString contactUs();
        static QString privacyPolicy();
        static QString termsAndConditions();
        static QString updateLatestVersion();
        static QString contactUsOnWhatsapp();
        // "Version " and the app's short version; not localised.
        static QString appVersion();
        // "Version " followed by shortVersion; "Version " alone without one.
        static QString versionTitle(const std::optional<QString> &shortVersion);
    };

    // Tab and dashboard titles and the geometry of the in-view navigation bar.
    struct NavBar {
        static QString allFormsTitle();
        static QString allPDFsTitle();
        static QString pdfsTitle();
        static QString buildFormsTitle();
        static QString settingsTitle();
        static QString demoTabTitle();
        static QString demoTitle();
        static QString backImage();
        static QString cancelTitle();
        static QString closeImage();
        static constexpr double horizontalPadding() { return 5.0; }
        static constexpr double topPadding() { return 5.0; }
        static constexpr double leftButtonWidth() { return 80.0; }
        static constexpr double titleWidth() { return 160.0; }
        static constexpr double buttonHeight() { return 40.0; }
        static constexpr double rightButtonHeight() { return 40.0; }
        static constexpr double rightButtonWidth() { return 40.0; }
        static constexpr double height() { return 50.0; }
        // Top of the bar: 50 with a notch, else 10.
        static double topOffset();
        // Top of the content below the bar: 100 with a notch, else 60.
        static double contentTopOffset();
    };

    struct Form {
        // The form screen's title when it has no template name.
        static QString defaultName();
    };

    // The round "+" button of the list screens.
    struct FloatingButton {
        // From the screen's bottom: -100 with a notch, else -60.
        static double bottomOffset();
        static constexpr double trailingOffset() { return -15.0; }
        static constexpr double width() { return 70.0; }
        static constexpr double height() { return 70.0; }
        static constexpr double cornerRadius() { return 35.0; }
        static QString plusImage();
        static QString scanImage();
    };

    // "", what screens compare their inputs against.
    static QString emptyString();

    // True only when the app has a window whose top safe-area inset is above
    // 20 points; asked afresh at every read.
    static bool hasNotch();
};
