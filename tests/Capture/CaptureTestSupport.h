/*
 * A fixture base for capture-row tests. Each test gets a window showing one screen with a vertical
 * layout, a recording media picker installed as the shared MediaPicker, and a temporary root.
 * Tests call showForm to put rows on the screen, reach a row's control with control<T>, raise its
 * sheet with openSheet, and choose an action with press. The members are built in declaration
 * order before SetUp runs. TearDown forgets the form pointer before the window is destroyed.
 */
#pragma once

#include "AlertController.h"
#include "AppWindow.h"
#include "MainScheduler.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormRowInputModel.h"
#include "RecordingMediaPicker.h"
#include "ScopedSharedService.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "ViewController.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// A form on a screen in the window, with the fake media picker installed and
// the scheduler's test clock on: the rows are driven as a person would.
class CaptureFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        settleUi();
    }
    void TearDown() override
    {
        // Cleared first, so no test code can reach the form through this pointer once the window
        // is gone.
        form = nullptr;
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        // Queued tasks are dropped before the real clock returns.
        MainScheduler::useTestClock(false);
    }

    static std::shared_ptr<PeloraFormModel> row(PeloraRowInputTypes kind, const QString &title)
    {
        return std::make_shared<PeloraFormModel>(kind, title);
    }

    // Shows a form of rows on the screen; its image hook counts.
    void showForm(PeloraForm::Rows rows)
    {
        // Each call adds a new form below any already in the layout and points form at the newest
        // one.
        form = new PeloraForm(std::move(rows), false, screen);
        form->imageSelected = [this] { ++imageSelectedCalls; };
        layout->addWidget(form);
        settleUi();
    }
    template <class Control> Control *control(int index) const
    {
        // Gives null when the row's control is not a Control.
        return qobject_cast<Control *>(form->formRows().at(index)->rowInputView()->control());
    }

    // Presses the row's button and returns the sheet it raised.
    static AlertController *openSheet(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
        // May be null when the click raised no sheet.
        return AlertController::presentedAlert();
    }
    static QStringList titles(const AlertController *alert)
    {
        QStringList out;
        // A null alert gives an empty list, so a comparison with expected titles fails with a
        // readable difference instead of crashing.
        if (alert) {
            for (const AlertAction &a : alert->actions())
                out << a.title;
        }
        return out;
    }
    static void press(const QString &title)
    {
        AlertController *alert = AlertController::presentedAlert();
        ASSERT_NE(alert, nullptr) << "no alert up to press " << title.toStdString();
        // A failed ASSERT here returns only from press; the caller carries on.
        ASSERT_TRUE(alert->pressAction(title)) << title.toStdString();
        settleUi();
    }

    static QImage picture(const QColor &color, const QSize &size = QSize(80, 60))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    TempRoot tempRoot;
    std::shared_ptr<RecordingMediaPicker> picker = std::make_shared<RecordingMediaPicker>();
    // Declared after picker because it is initialised from it, and members are built in
    // declaration order.
    ScopedSharedService<MediaPicker> installed{picker};
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    ViewController *screen = new ViewController;
    QVBoxLayout *layout = new QVBoxLayout(screen);
    PeloraForm *form = nullptr;
    int imageSelectedCalls = 0;
};
