/*
 * Support for picker tests. PickerForm builds a PeloraForm from row models, hooks each input
 * model's selectedValue so reported values collect in reported, and keeps MainScheduler on its
 * test clock while it lives. Tests reach a row's control by index through control, read or set the
 * value held on the row's input model, and act through clickTitleLine and clickItem. Each of these
 * ends with settleUi, so the UI has caught up before the next step.
 */
#pragma once

#include "MainScheduler.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormRowInputModel.h"
#include "UiTestSupport.h"

#include <QListWidget>
#include <QTest>

#include <memory>
#include <optional>

// A form of picker rows, shown at phone size, with a record of every value
// the rows' models report through selectedValue.
struct PickerForm {
    // Kept so value and setValue reach the models by the same index as the form's rows.
    PeloraForm::Rows rows;
    std::unique_ptr<PeloraForm> form;
    // Appended in call order, nullopt included.
    QList<std::optional<QString>> reported;

    // A given value is set on the input model before any form sees the model.
    static std::shared_ptr<PeloraFormModel> row(PeloraRowInputTypes kind, const QString &title,
                                                std::optional<QStringList> options = std::nullopt,
                                                std::optional<QString> value = std::nullopt)
    {
        auto model = std::make_shared<PeloraFormModel>(kind, title, options);
        if (value)
            model->inputType()->setCheckedInValue(value);
        return model;
    }

    explicit PickerForm(PeloraForm::Rows formRows, QWidget *parent = nullptr) : rows(std::move(formRows))
    {
        // On before the form is built; the destructor turns it off only after the queued test
        // tasks are cleared.
        MainScheduler::useTestClock(true);
        for (const auto &r : rows) {
            // Rows whose input model is not a PeloraFormRowInputModel are skipped and never add to
            // reported.
            if (auto *input = dynamic_cast<PeloraFormRowInputModel *>(r->inputType().get()))
                input->setSelectedValue([this](const std::optional<QString> &value) { reported.append(value); });
        }
        form = std::make_unique<PeloraForm>(rows, false, parent);
        form->resize(390, 844);
        // With a parent, showing is left to the caller.
        if (!parent)
            form->show();
        settleUi();
    }
    ~PickerForm()
    {
        form.reset();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
    }

    template <typename Control> Control *control(int index) const
    {
        // Gives nullptr when the row's control is of another type.
        return dynamic_cast<Control *>(form->formRows().at(index)->rowInputView()->control());
    }
    std::optional<QString> value(int index) const { return rows.at(index)->inputType()->checkedInValue(); }
    void setValue(int index, std::optional<QString> value) { rows.at(index)->inputType()->setCheckedInValue(value); }

    // A person's click on the row's title line.
    static void clickTitleLine(QWidget *row)
    {
        // Clicks a third of the way across at y 22, for example at x 130 on a row 390 wide.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, 22));
        settleUi();
    }
};

// Clicks the listed item showing `text`; false when none shows it.
inline bool clickItem(QListWidget *list, const QString &text)
{
    // When several items match, the first one found is clicked.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Scrolled first so the item's rect lies inside the viewport that receives the click.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    settleUi();
    return true;
}

// Texts of all items in list order, so a list's contents can be compared in one expectation.
inline QStringList listed(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}
