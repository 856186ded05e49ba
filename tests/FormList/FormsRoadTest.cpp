// The forms tab's main road as a person walks it: a template's tile, its
// list, a new form filled and saved, back in the list with its progress;
// then search, copy, rename, delete, the list of all forms and the Excel
// export.
#include "CustomNavigationBar.h"
#include "FormListTestSupport.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormViewController.h"
#include "PeloraSimpleTextField.h"
#include "UpdateNameViewController.h"

#include "../ExportData/WorkbookReader.h"

#include <QDir>

using namespace formlist;

namespace {

// Pictures for people to look at: written only when PELORA_SCREENSHOT_DIR
// names a folder.
void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        // As a person sees it: after the screen's fade-in.
        advance(0.3);
        EXPECT_TRUE(widget->grab().save(QDir(dir).filePath(name)));
    }
}

class FormsRoad : public FormsTabFixture {
protected:
    PeloraFormViewController *formScreen() const
    {
        return qobject_cast<PeloraFormViewController *>(navigation()->topViewController());
    }
    PeloraSimpleTextField *textField(int index) const
    {
        PeloraFormRow *row = formScreen()->form()->formRows().value(index);
        return row ? dynamic_cast<PeloraSimpleTextField *>(row->rowInputView()->control()) : nullptr;
    }
    void type(int index, const QString &text)
    {
        PeloraSimpleTextField *field = textField(index);
        ASSERT_NE(field, nullptr) << "row " << index;
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTest::keyClicks(field, text);
        settleUi();
    }
    // "Save" on the form: it shrinks for 0.15 s before it acts; the list
    // then shows the rows it reads as it comes back.
    void save()
    {
        QTest::mouseClick(formScreen()->form()->auxilarySubmitButton(), Qt::LeftButton);
        advance(0.15);
        advance(0);
    }
    UpdateNameViewController *renameDialog() const
    {
        return qobject_cast<UpdateNameViewController *>(list()->presentedViewController());
    }
    void rename(const QString &name, const QString &newName)
    {
        swipe(name, "Rename");
        UpdateNameViewController *dialog = renameDialog();
        ASSERT_NE(dialog, nullptr);
        auto *field = qobject_cast<QLineEdit *>(dialog->form()->formRows().first()->rowInputView()->control());
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, newName);
        QTest::mouseClick(dialog->form()->submitButton(), Qt::LeftButton);
        advance(0.15);
        advance(0.35);
        advance(0);
        advance(0.25);
    }
    double progressOf(const QString &name) const
    {
        for (const Tavrix::ListUIModelPtr &row : *list()->listView()->data()) {
            if (row->formName == name)
                return row->progress.value_or(-1);
        }
        return -1;
    }
};

} // namespace

TEST_F(FormsRoad, ANewFormIsFilledSavedAndListedWithItsProgressThenCopiedRenamedAndDeleted)
{
    storeTemplate("Visit", {"Form name", "Inspector", "Notes"});
    storeForm("Visit_old", QStringLiteral("Lab report"), QStringLiteral("Visit"),
              {{"Form name", QStringLiteral("Lab report")}, {"Inspector", QStringLiteral("Grace")}});
    storeForm("Visit_abc", QStringLiteral("Weekly"), QStringLiteral("Visit")); // "ab" only in its id
    start();
    saveScreenshot(window.get(), "formsroad-dashboard.png");

    // The tile "Visit" (after "All Forms"), its list, "+".
    openTile(1);
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->title(), "Visit");
    tapPlus();
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formTemplate(), "Visit");
    ASSERT_EQ(formScreen()->form()->formRows().size(), 3);
    type(0, "ABC");
    type(1, "Ada");
    saveScreenshot(window.get(), "formsroad-new-form.png");
    save();

    // Back in the list, the new form first, two of its three rows filled.
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(storedForms().size(), 3);
    const QStringList names = shownNames();
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names.mid(1), QStringList({"Weekly", "Lab report"}));
    const QString newId = shownIds().first();
    EXPECT_TRUE(newId.startsWith("Visit_")) << newId.toStdString();
    EXPECT_NEAR(progressOf(names.first()), 2.0 / 3.0, 1e-9);
    EXPECT_EQ(children(), 2u);
    saveScreenshot(window.get(), "formsroad-list.png");

    // Search: names only, any case.
    search("ab");
    EXPECT_EQ(shownNames(), QStringList({"Lab report"}));
    search("");
    // The new form is named after its id: name it.
    rename(names.first(), "ABC");
    EXPECT_EQ(shownNames().first(), "ABC");
    EXPECT_EQ(shownIds().first(), newId);
    search("ab");
    EXPECT_EQ(shownNames(), QStringList({"ABC", "Lab report"}));
    saveScreenshot(window.get(), "formsroad-search.png");
    search("");

    // Rename: the form's "Form name" row follows.
    rename("Lab report", "Lab report 2");
    EXPECT_TRUE(shownNames().contains("Lab report 2"));
    const std::optional<PeloraFormEntity> renamed = storedForm("Visit_old");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->formName, "Lab report 2");
    EXPECT_EQ(renamed->rowEntities.first().checkedInValue, "Lab report 2");
    tapRow("Lab report 2");
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(textField(0)->text(), "Lab report 2");
    back();

    // Names that cannot be the form's are refused over the dialog, which
    // stays with what was typed; blanks around a name are dropped.
    const struct {
        const char *typed;
        const char *alertTitle; // none: renamed
        const char *stored;
    } renames[] = {
        {"   ", "Please enter name", "Lab report 2"},
        {"/x", "Error", "Lab report 2"},
        {"  Lab report 3 ", nullptr, "Lab report 3"},
    };
    QString current = QStringLiteral("Lab report 2");
    for (const auto &n : renames) {
        SCOPED_TRACE(n.typed);
        rename(current, QString::fromUtf8(n.typed));
        UpdateNameViewController *dialog = renameDialog();
        if (n.alertTitle) {
            EXPECT_EQ(alertText().section(" / ", 0, 0), n.alertTitle);
            pressAlert("OK");
            ASSERT_NE(dialog, nullptr) << "the dialog stays";
            EXPECT_EQ(dialog->formModel().first()->inputType()->checkedInValue(), QString::fromUtf8(n.typed));
            QTest::mouseClick(dialog->navigationBar()->backButton(), Qt::LeftButton);
            advance(0.35);
        } else {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        }
        EXPECT_EQ(storedForm("Visit_old")->formName, n.stored);
        EXPECT_TRUE(shownNames().contains(n.stored));
        current = QString::fromUtf8(n.stored);
    }

    // Copy, then delete the copy.
    swipe("Lab report 3", "Copy");
    advance(0);
    EXPECT_EQ(shownIds().size(), 4);
    const QString copyId = shownIds().first();
    EXPECT_NE(copyId, "Visit_old");
    EXPECT_EQ(storedForm(copyId)->rowEntities.value(1).checkedInValue, "Grace");
    swipe(copyId, "Delete");
    advance(0);
    EXPECT_FALSE(storedForm(copyId));
    EXPECT_EQ(shownIds().size(), 3);

    // The tile counts the forms when the dashboard shows again.
    back();
    EXPECT_EQ(children(), 1u);
}

TEST_F(FormsRoad, AllFormsAsksForATemplateThenStartsAFormOfIt)
{
    storeTemplate("Visit", {"Form name", "Notes"});
    storeTemplate("Audit", {"Form name"});
    start();
    openTile(0);
    EXPECT_EQ(list()->title(), "All Forms");
    tapBarButton("plusButton");
    auto *picker = qobject_cast<SelectTemplateViewController *>(navigation()->presentedViewController());
    ASSERT_NE(picker, nullptr);
    chooseTemplate(picker, "Visit");
    saveScreenshot(window.get(), "formsroad-picker.png");
    QTest::mouseClick(picker->form()->submitButton(), Qt::LeftButton);
    advance(0.15);
    advance(0.35);
    ASSERT_NE(formScreen(), nullptr);
    EXPECT_EQ(formScreen()->formTemplate(), "Visit");
    type(1, "sunny");
    save();

    // The list of all forms shows it, half filled.
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(shownNames().size(), 1);
    EXPECT_DOUBLE_EQ(progressOf(shownNames().first()), 0.5);
    EXPECT_EQ(storedForms().first().template_, "Visit");
}

TEST_F(FormsRoad, ExcelOfATemplateOpensInTheDesktopsReaderAndGoesWhenTheListLeaves)
{
    storeTemplate("Visit", {"Form name", "Notes"});
    storeForm("Visit_1", QStringLiteral("First"), QStringLiteral("Visit"),
              {{"Form name", QStringLiteral("First")}, {"Notes", QStringLiteral("dry")}});
    storeForm("Audit_1", QStringLiteral("Other"), QStringLiteral("Audit"), {{"Form name", QStringLiteral("Other")}});
    start();
    openTile(2);
    ASSERT_EQ(list()->title(), "Visit");
    tapBarButton("excelButton");
    list()->excelExport().waitForFinished();
    settleUi();
    ASSERT_EQ(preview->paths.size(), 1);
    const QString path = preview->paths.first();
    const workbook::Sheet sheet = workbook::sheet(path);
    EXPECT_EQ(sheet.rowText(1), (QStringList{"Form name", "Form name", "Notes"}));
    EXPECT_EQ(sheet.rowText(2), (QStringList{"First", "First", "dry"}));
    EXPECT_TRUE(sheet.rowText(3).isEmpty());
    back();
    EXPECT_FALSE(QFile::exists(path));
}
