#pragma once

#include "MainScheduler.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

// What the input control tests share: a form shown in an active, phone-sized
// window, and a person's clicks, typing and pasting.
namespace InputTest {

inline std::shared_ptr<PeloraFormModel> row(PeloraRowInputTypes kind, std::optional<QString> value = std::nullopt,
                                            std::optional<QStringList> options = std::nullopt,
                                            std::optional<QString> placeholder = std::nullopt)
{
    auto model = std::make_shared<PeloraFormModel>(kind, std::nullopt, options, std::nullopt, placeholder);
    if (value)
        model->inputType()->setCheckedInValue(value);
    return model;
}

inline std::unique_ptr<PeloraForm> showForm(PeloraForm::Rows rows, int height = 844)
{
    auto form = std::make_unique<PeloraForm>(std::move(rows));
    form->resize(390, height);
    form->show();
    form->activateWindow();
    settleUi();
    // Qt hands the first field the focus with the window; a form starts
    // with nothing being edited, as on a phone.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    settleUi();
    return form;
}

// The control the form shows for its row number index.
template <typename Control> Control *control(PeloraForm &form, int index)
{
    return dynamic_cast<Control *>(form.formRows().at(index)->rowInputView()->control());
}

// Clicks where a person would, into the text of a scroll area.
inline void click(QWidget *widget, QPoint at = QPoint(-1, -1))
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        widget = area->viewport();
    if (at == QPoint(-1, -1))
        at = QPoint(widget->width() / 2, widget->height() / 2);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    settleUi();
}

inline void type(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
    settleUi();
}

inline void key(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
    settleUi();
}

inline void paste(QWidget *widget, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    key(widget, Qt::Key_V, Qt::ControlModifier);
}

// Select everything and delete it.
inline void clearAll(QWidget *widget)
{
    key(widget, Qt::Key_A, Qt::ControlModifier);
    key(widget, Qt::Key_Backspace);
}

// Test clock for the form buttons' shrink, cleared after each test.
class InputControlTest : public ::testing::Test {
protected:
    void SetUp() override { MainScheduler::useTestClock(true); }
    void TearDown() override
    {
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }
};

} // namespace InputTest
