#pragma once

#include "BarcodeScanViewController.h"
#include "CaptureTestSupport.h"
#include "DocumentCameraViewController.h"
#include "FakeTextRecognizer.h"
#include "FakeVideoFrameSource.h"
#include "FreeTextScanViewController.h"
#include "KuvButton.h"
#include "PeloraBarcodeScanTextView.h"
#include "PeloraDoneToolbar.h"
#include "PeloraScanTextView.h"
#include "RecordingSystemSound.h"

#include <QToolButton>

// The scanning rows on a form, with fake text recognition, a fake camera and
// a counted beep: scans are driven as a person would, through the rows'
// scan buttons, the document camera and the result sheets.
class ScanFormTest : public CaptureFormTest {
public:
    // The visible screen of that class on the window, or null.
    template <class Screen> Screen *shown() const
    {
        for (Screen *s : window->findChildren<Screen *>())
            if (s->isPresented() && s->isVisible())
                return s;
        return nullptr;
    }

    // Clicks into the box, as a person starting to edit it.
    static void startEditing(QTextEdit *view)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton);
        settleUi();
    }
    // The leading button of the box's Done bar, while it is edited.
    static QToolButton *scanButton(QWidget *view)
    {
        PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(view);
        return bar ? bar->leadingButton() : nullptr;
    }
    // Edits the box and presses its scan button.
    static void pressScan(QTextEdit *view)
    {
        startEditing(view);
        QToolButton *button = scanButton(view);
        ASSERT_NE(button, nullptr) << "no Done bar with a scan button";
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
    }

    // Adds pictures to the document camera as chosen files, then saves.
    void savePages(const QList<QImage> &pages)
    {
        DocumentCameraViewController *camera = shown<DocumentCameraViewController>();
        ASSERT_NE(camera, nullptr) << "no document camera up";
        for (const QImage &page : pages) {
            QTest::mouseClick(camera->addPictureButton(), Qt::LeftButton);
            settleUi();
            picker->pickImage(page);
            settleUi();
        }
        QTest::mouseClick(camera->saveButton(), Qt::LeftButton);
        settleUi();
    }
    // A text scan of that many pages, up to the recognition.
    void scanPages(PeloraScanTextView *view, int pages = 1)
    {
        pressScan(view);
        QList<QImage> pictures;
        for (int i = 0; i < pages; ++i)
            pictures.append(picture(Qt::white, QSize(60 + i, 80)));
        savePages(pictures);
    }

protected:
    std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>();
    ScopedSharedService<TextRecognizer> installedRecognizer{recognizer};
    std::shared_ptr<RecordingSystemSound> sound = std::make_shared<RecordingSystemSound>();
    ScopedSharedService<SystemSound> installedSound{sound};
    ScopedFakeCamera camera;
};
