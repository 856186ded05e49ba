/*
 * Tests the image row of a capture form. It covers the action sheet of photo sources, picking and
 * replacing a picture, clearing it, cancelling, a file that is no picture, camera permission, and
 * finding the screen that presents the picker. The fixture shows one ImagePicker row and input()
 * reads its input template. The fixture's fake picker records each request and lets a test pick,
 * cancel or fail it, and imageSelectedCalls counts calls to the row's selection hook.
 */
#include "PeloraSelectImageView.h"
#include "CaptureTestSupport.h"
#include "ParentViewController.h"
#include "PeloraImagePicker.h"

#include <QLabel>

namespace {

class PeloraSelectImageViewTest : public CaptureFormTest {
protected:
    // The model is kept in photo so that input() reads the row's template after the form is built.
    PeloraSelectImageView *showImageRow(std::shared_ptr<PeloraFormModel> model)
    {
        photo = std::move(model);
        showForm({photo});
        return control<PeloraSelectImageView>(0);
    }
    std::shared_ptr<PeloraRowInputTemplate> input() const { return photo->inputType(); }

    // The colour in the middle of the thumbnail shown, or none.
    static std::optional<QColor> thumbnailColor(PeloraSelectImageView *view)
    {
        QLabel *thumb = view->thumbnail();
        // Gives nullopt when there is no thumbnail label or it is hidden, which is how the clear
        // test sees the thumbnail go. Otherwise comparing the centre pixel tells which picture is
        // shown.
        if (!thumb || !thumb->isVisible())
            return std::nullopt;
        const QImage shown = thumb->pixmap().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }

    std::shared_ptr<PeloraFormModel> photo;
};

} // namespace

TEST_F(PeloraSelectImageViewTest, TheSheetOffersOnlyTheSourcesThisComputerHas)
{
    PeloraSelectImageView *view = showImageRow(row(PeloraRowInputTypes::ImagePicker, "Photo"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->height(), 40);

    // Without a camera the sheet leaves out "Take photo". Pressing Cancel must send the picker no
    // request.
    picker->hasCamera = false;
    AlertController *sheet = openSheet(view->photoButton());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
    EXPECT_EQ(titles(sheet), (QStringList{"Camera roll", "Photo library", "Clear Image", "Cancel"}));
    press("Cancel");
    EXPECT_TRUE(picker->requests.isEmpty());

    picker->hasCamera = true;
    EXPECT_EQ(titles(openSheet(view->photoButton())),
              (QStringList{"Take photo", "Camera roll", "Photo library", "Clear Image", "Cancel"}));
    press("Cancel");
}

TEST_F(PeloraSelectImageViewTest, PickingTwiceKeepsOneAttachmentAndTheLatestThumbnail)
{
    PeloraSelectImageView *view = showImageRow(row(PeloraRowInputTypes::ImagePicker, "Photo"));
    openSheet(view->photoButton());
    press("Photo library");
    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests.at(0).source, MediaPicker::SourceType::PhotoLibrary);
    EXPECT_EQ(picker->requests.at(0).media, MediaPicker::MediaType::Image);
    // Besides the library source, the request must ask for an image, limit its longest side to the
    // row's size and be presented from the fixture's screen.
    EXPECT_EQ(picker->requests.at(0).longestPictureSide, PeloraMediaPicker::pictureRowLongestSide);
    EXPECT_EQ(picker->requests.at(0).presenter, screen) << "presented from the screen that holds the row";
    picker->pickImage(picture(Qt::red));
    settleUi();

    // A pick stores the text "Image added", a list of exactly one image, a red thumbnail, and one
    // hook call.
    EXPECT_EQ(input()->checkedInValue(), "Image added");
    ASSERT_TRUE(input()->imageAttachments().has_value());
    ASSERT_EQ(input()->imageAttachments()->size(), 1);
    EXPECT_EQ(thumbnailColor(view), QColor(Qt::red));
    EXPECT_EQ(imageSelectedCalls, 1);

    openSheet(view->photoButton());
    press("Camera roll");
    // "Camera roll" maps to SavedPhotosAlbum. The second pick must replace the first attachment,
    // not add to it: there is still one image, now blue, and a single thumbnail label no taller
    // than 35.
    EXPECT_EQ(picker->requests.at(1).source, MediaPicker::SourceType::SavedPhotosAlbum);
    picker->pickImage(picture(Qt::blue));
    settleUi();
    ASSERT_EQ(input()->imageAttachments()->size(), 1);
    EXPECT_EQ(input()->imageAttachments()->first().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(thumbnailColor(view), QColor(Qt::blue));
    EXPECT_EQ(view->imageStackView()->findChildren<QLabel *>().size(), 1) << "one thumbnail at a time";
    EXPECT_EQ(imageSelectedCalls, 2);
    EXPECT_LE(view->thumbnail()->height(), 35);
}

TEST_F(PeloraSelectImageViewTest, ClearOnARowWithoutPictureStillWritesEmptyAndTells)
{
    PeloraSelectImageView *view = showImageRow(row(PeloraRowInputTypes::ImagePicker, "Photo"));
    openSheet(view->photoButton());
    press("Clear Image");
    // Clear opens no picker. On a row that never had a picture it still stores "" and an empty
    // list (not nullopt), and calls the hook once.
    EXPECT_TRUE(picker->requests.isEmpty());
    EXPECT_EQ(input()->checkedInValue(), "");
    EXPECT_EQ(input()->imageAttachments(), QList<QImage>());
    EXPECT_EQ(imageSelectedCalls, 1);

    // And with a picture: the thumbnail goes too.
    openSheet(view->photoButton());
    press("Photo library");
    picker->pickImage(picture(Qt::red));
    settleUi();
    ASSERT_TRUE(thumbnailColor(view).has_value());
    openSheet(view->photoButton());
    press("Clear Image");
    EXPECT_FALSE(thumbnailColor(view).has_value());
    EXPECT_EQ(input()->checkedInValue(), "");
    EXPECT_TRUE(input()->imageAttachments()->isEmpty());
    // Three hook calls in total: the first clear, the pick and the second clear.
    EXPECT_EQ(imageSelectedCalls, 3);
}

TEST_F(PeloraSelectImageViewTest, AReopenedFormShowsTheFirstStoredPicture)
{
    auto saved = row(PeloraRowInputTypes::ImagePicker, "Photo");
    saved->inputType()->setCheckedInValue(QStringLiteral("Image added"));
    // Of the two stored pictures, the row must show the first. Showing the row must not call the
    // hook.
    saved->inputType()->setImageAttachments(QList<QImage>{picture(Qt::green), picture(Qt::red)});
    PeloraSelectImageView *view = showImageRow(saved);
    EXPECT_EQ(thumbnailColor(view), QColor(Qt::green));
    EXPECT_EQ(imageSelectedCalls, 0);
}

TEST_F(PeloraSelectImageViewTest, CancelChangesNothing)
{
    struct Case {
        const char *name;
        std::optional<QString> value;
        std::optional<QList<QImage>> attachments;
    };
    // Three starting states: nothing set, a value with no attachments, and a stored picture. Each
    // goes through a cancelled picker, then a cancelled sheet.
    const Case cases[] = {
        {"never set", std::nullopt, std::nullopt},
        {"a value but no pictures", QStringLiteral("from the template"), std::nullopt},
        {"a picture", QStringLiteral("Image added"), QList<QImage>{picture(Qt::red)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = row(PeloraRowInputTypes::ImagePicker, "Photo");
        model->inputType()->setCheckedInValue(c.value);
        model->inputType()->setImageAttachments(c.attachments);
        PeloraSelectImageView *view = showImageRow(model);
        const std::optional<QColor> before = thumbnailColor(view);
        // The hook count is reset in each case so that only this case's calls are checked.
        imageSelectedCalls = 0;

        openSheet(view->photoButton());
        press("Photo library");
        picker->cancel();
        settleUi();
        openSheet(view->photoButton());
        press("Cancel");

        EXPECT_EQ(input()->checkedInValue(), c.value);
        EXPECT_EQ(input()->imageAttachments().has_value(), c.attachments.has_value());
        if (c.attachments) {
            EXPECT_EQ(input()->imageAttachments()->size(), c.attachments->size());
        }
        EXPECT_EQ(thumbnailColor(view), before);
        EXPECT_EQ(imageSelectedCalls, 0);
        // The case's form is removed and deleted so that the next showImageRow builds a new one.
        layout->removeWidget(form);
        delete form;
    }
}

TEST_F(PeloraSelectImageViewTest, AFileWithoutAPictureIsReportedAndTheRowStays)
{
    auto model = row(PeloraRowInputTypes::ImagePicker, "Photo");
    model->inputType()->setCheckedInValue(QStringLiteral("Image added"));
    model->inputType()->setImageAttachments(QList<QImage>{picture(Qt::red)});
    PeloraSelectImageView *view = showImageRow(model);
    openSheet(view->photoButton());
    press("Photo library");
    MediaPicker::Info unreadable;
    unreadable.failure = QStringLiteral("\"notes.png\" holds no picture this app can read.");
    // A result whose failure text is set stands for a file that holds no picture. It must bring an
    // "Image not added" alert naming the file, with only OK, and leave the stored value and
    // thumbnail as they were.
    picker->finishWith(unreadable);
    settleUi();

    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Image not added");
    EXPECT_TRUE(alert->message().contains("notes.png"));
    EXPECT_EQ(titles(alert), QStringList{"OK"});
    press("OK");
    EXPECT_EQ(input()->checkedInValue(), "Image added");
    EXPECT_EQ(thumbnailColor(view), QColor(Qt::red));
    EXPECT_EQ(imageSelectedCalls, 0);
}

TEST_F(PeloraSelectImageViewTest, TheCameraOpensAccordingToItsPermission)
{
    picker->hasCamera = true;
    PeloraSelectImageView *view = showImageRow(row(PeloraRowInputTypes::ImagePicker, "Photo"));

    // Authorised: straight to the camera.
    openSheet(view->photoButton());
    // With authorisation granted, "Take photo" opens a camera request at once.
    press("Take photo");
    ASSERT_EQ(picker->requests.size(), 1);
    EXPECT_EQ(picker->requests.at(0).source, MediaPicker::SourceType::Camera);
    picker->pickImage(picture(Qt::yellow));
    settleUi();
    EXPECT_EQ(input()->checkedInValue(), "Image added");

    // Denied or restricted: the alert, and no camera.
    for (MediaPicker::AuthorizationStatus refused :
         {MediaPicker::AuthorizationStatus::Denied, MediaPicker::AuthorizationStatus::Restricted}) {
        picker->authorization = refused;
        openSheet(view->photoButton());
        press("Take photo");
        EXPECT_EQ(AlertController::presentedAlert(), nullptr) << "the alert comes on a later turn";
        // The denied alert is posted for a later turn, and advancing the scheduler by zero runs
        // it. Pressing Settings opens the settings and no camera, so the request count stays 1
        // while settingsOpened reaches 2 after both refusals.
        MainScheduler::advance(0);
        settleUi();
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Camera permission is needed");
        EXPECT_EQ(alert->message(), "For using camera to capture image and use in forms, you need to enable camera "
                                    "permisson in settings");
        EXPECT_EQ(titles(alert), (QStringList{"Settings", "Cancel"}));
        press("Settings");
        EXPECT_EQ(picker->requests.size(), 1);
    }
    EXPECT_EQ(picker->settingsOpened, 2);

    // Not yet asked: asks, opens the camera at once, and a refusal still
    // brings the alert.
    picker->authorization = MediaPicker::AuthorizationStatus::NotDetermined;
    // When permission has not been asked yet, access is requested once and the camera request is
    // made at once (the second request). After the camera is cancelled and a turn passes, the
    // refusal still brings the permission alert.
    picker->grantsAccess = false;
    openSheet(view->photoButton());
    press("Take photo");
    EXPECT_EQ(picker->accessRequests, 1);
    EXPECT_EQ(picker->requests.size(), 2);
    picker->cancel();
    settleUi();
    MainScheduler::advance(0);
    settleUi();
    ASSERT_NE(AlertController::presentedAlert(), nullptr);
    EXPECT_EQ(AlertController::presentedAlert()->alertTitle(), "Camera permission is needed");
}

TEST_F(PeloraSelectImageViewTest, ARowOutsideAnyScreenPresentsNothing)
{
    auto model = std::make_shared<PeloraFormRowInputModel>(PeloraRowInputTypes::ImagePicker);
    // This row is built straight from a model with no form or screen around it. A click must show
    // no alert, and its picker exists but has no presentation controller.
    PeloraSelectImageView loose(model);
    loose.show();
    settleUi();
    QTest::mouseClick(loose.photoButton(), Qt::LeftButton);
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    ASSERT_NE(loose.imagePicker(), nullptr);
    EXPECT_EQ(loose.imagePicker()->presentationController(), nullptr);
}

TEST_F(PeloraSelectImageViewTest, TheNearestScreenHoldsTheRow)
{
    PeloraSelectImageView *view = showImageRow(row(PeloraRowInputTypes::ImagePicker, "Photo"));
    EXPECT_EQ(parentViewController(view), screen);
    auto *inner = new ViewController;
    screen->addChildViewController(inner);
    auto *nested = new QWidget(inner);
    // The nearest ViewController that holds a widget is returned: a widget inside inner gives
    // inner. Asking for inner itself gives its parent, the screen, and nullptr gives nullptr.
    EXPECT_EQ(parentViewController(nested), inner);
    EXPECT_EQ(parentViewController(inner), screen) << "the screen itself is not counted";
    EXPECT_EQ(parentViewController(nullptr), nullptr);
}
