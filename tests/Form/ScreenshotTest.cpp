/*
 * Renders the form engine at phone width, 390 px, and saves screenshots through checkScreenshot.
 * One test builds a form with a row of every input kind, plus a subtitled header and a long title.
 * Another lays out containers, buttons and colour swatches on a white page. The third fills text,
 * toggle, counter, bullet list and master-detail rows under the app's own style. Form shots are
 * taken at 844 px high and again at the form view's size-hint height, so every row appears.
 */
#include "GreenButtonText.h"
#include "KuvButton.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowHeaderModel.h"
#include "PeloraFormRowInput.h"
#include "PeloraFormView.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "PeloraStepper.h"
#include "PeloraStepperView.h"
#include "ScreenshotCheck.h"
#include "TxtBlueButton.h"
#include "TxtGreenButton.h"
#include "UiAppearance.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

// Pictures of the form engine for people to look at: written only when
// PELORA_SCREENSHOT_DIR names a folder.
namespace {

void save(QWidget &widget, const QString &name)
{
    checkScreenshot(widget, name);
}

} // namespace

TEST(Screenshot, AFormWithOneRowOfEachKind)
{
    PeloraForm::Rows rows;
    int i = 0;
    for (PeloraRowInputTypes kind : allPeloraRowInputTypes()) {
        // Every third kind starting with the first is mandatory: i of 0, 3 and 6 give "Yes", the
        // others "No".
        const bool mandatory = i++ % 3 == 0;
        // Every row has no title and options A and B, whatever its kind.
        auto model = std::make_shared<PeloraFormModel>(kind, std::nullopt, QStringList{"A", "B"}, std::nullopt,
                                                       std::nullopt, mandatory ? "Yes" : "No");
        rows.append(model);
    }
    auto subtitled = std::make_shared<PeloraFormModel>(
        PeloraRowInputTypes::SimpleTextField, QStringLiteral("A title long enough to end in an ellipsis on a phone"));
    // A WithSubtitle header is set on this row after it is built; the RowHeader tests show that
    // such a header never carries the mark.
    subtitled->setRowHeader(std::make_shared<PeloraFormRowHeaderModel>(
        PeloraRowHeaderType::WithSubtitle, QStringLiteral("Inspector"), QStringLiteral("Who checked the dock"), "Yes"));
    // Inserting at 1 and then at 2 puts both long-title rows right after the first kind's row,
    // near the top of the first shot.
    rows.insert(1, subtitled);
    rows.insert(
        2, std::make_shared<PeloraFormModel>(PeloraRowInputTypes::SimpleTextField,
                                             QStringLiteral("A title long enough to end in an ellipsis on a phone")));
    PeloraForm form(rows, true);
    form.titleLabel()->setText(QStringLiteral("Site inspection"));
    form.resize(390, 844);
    form.show();
    settleUi();
    save(form, QStringLiteral("form-screen.png"));
    // The whole content, top to bottom.
    form.resize(390, form.peloraFormView()->sizeHint().height());
    settleUi();
    save(form, QStringLiteral("form-all-rows.png"));
}

TEST(Screenshot, ContainersButtonsAndSwatches)
{
    QWidget page;
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    // Needed for the white palette to be painted behind the parts.
    page.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&page);
    column->setSpacing(15);
    column->setContentsMargins(10, 10, 10, 10);
    auto *box = new PeloraHStackView;
    box->setFixedHeight(44);
    auto *label = new PeloraLabel;
    label->setText(QStringLiteral("Counter"));
    auto *value = new PeloraLabel;
    value->setText(QStringLiteral("0"));
    value->setStyleSheet(QStringLiteral("color: grey"));
    box->hStack()->addArrangedSubview(label);
    box->hStack()->addArrangedSubview(value);
    column->addWidget(box);
    auto *empty = new PeloraHStackView;
    // The stack is reached but nothing is added, so the shot shows an empty stack.
    empty->hStack();
    empty->setFixedHeight(44);
    column->addWidget(empty);
    auto *submit = new PeloraButton;
    submit->setFixedHeight(44);
    column->addWidget(submit);
    auto *kuv = new KuvButton(QStringLiteral("Continue"));
    kuv->setFixedHeight(56);
    column->addWidget(kuv);
    auto *swatches = new QHBoxLayout;
    swatches->addWidget(new TxtBlueButton);
    swatches->addWidget(new GreenButtonText);
    swatches->addWidget(new TxtGreenButton);
    // The stretch keeps the swatches at their own width, packed to the left.
    swatches->addStretch();
    column->addLayout(swatches);
    // Pushes every part to the top of the 420 px page.
    column->addStretch();
    page.resize(390, 420);
    page.show();
    settleUi();
    save(page, QStringLiteral("form-parts.png"));
}

TEST(Screenshot, TextToggleCounterAndMasterDetailRowsFilled)
{
    // The app's own look, as its window pins it; put back afterwards.
    const QString style = QApplication::style()->name();
    // Style name and palette are saved before install so the guard can put them back for later
    // tests in the same process.
    const QPalette palette = QApplication::palette();
    UiAppearance::install();
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(QStyleFactory::create(style));
        QApplication::setPalette(palette);
    });
    // A given value is set on the input model before the form exists; nullopt leaves the model's
    // own value.
    const auto make = [](PeloraRowInputTypes kind, const QString &title, std::optional<QString> value,
                         std::optional<QStringList> options = std::nullopt,
                         std::optional<QString> placeholder = std::nullopt) {
        auto model = std::make_shared<PeloraFormModel>(kind, title, options, std::nullopt, placeholder);
        if (value)
            model->inputType()->setCheckedInValue(value);
        return model;
    };
    const PeloraForm::Rows rows{
        make(PeloraRowInputTypes::SimpleTextField, "Site", "Dock 4, north gate"),
        make(PeloraRowInputTypes::NumericTextField, "Load (t)", "3.5"),
        make(PeloraRowInputTypes::FormBuilderPwdTextField, "PDF password", "open sesame"),
        make(PeloraRowInputTypes::Switch, "Safe to enter", "Yes"),
        make(PeloraRowInputTypes::Stepper, "Workers on site", std::nullopt),
        make(PeloraRowInputTypes::InfiniteText, "Notes", "Gate chain replaced.\nRamp needs a new edge strip."),
        make(PeloraRowInputTypes::SimpleBulletList, "Checked", std::nullopt),
        make(PeloraRowInputTypes::FormBuilderOptionsTextView, "Options", std::nullopt,
             QStringList{"Red", "Green", "Blue"}),
        make(PeloraRowInputTypes::InfiniteText, "Remarks", std::nullopt),
        make(PeloraRowInputTypes::MasterDetail, "Stamps", std::nullopt),
        make(PeloraRowInputTypes::MasterDetailSimple, "Version", std::nullopt, std::nullopt, "Version 3.4.2"),
    };
    PeloraForm form(rows);
    form.titleLabel()->setText(QStringLiteral("Dock inspection"));
    form.resize(390, 844);
    form.show();
    form.activateWindow();
    settleUi();
    // Filled as a person would: three presses of plus, a bullet list typed.
    auto *counter = dynamic_cast<PeloraStepper *>(form.formRows().at(4)->rowInputView()->control());
    ASSERT_NE(counter, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(counter->peloraStepperView()->plusButton(), Qt::LeftButton);
    QWidget *bullets = form.formRows().at(6)->rowInputView()->control();
    // The bullet list control must be a scroll area; the click goes to its viewport, where the
    // text is, before typing.
    auto *bulletView = qobject_cast<QAbstractScrollArea *>(bullets);
    ASSERT_NE(bulletView, nullptr);
    QTest::mouseClick(bulletView->viewport(), Qt::LeftButton);
    QTest::keyClicks(bullets, QStringLiteral("Fire exits"));
    // Return starts a second line, so "Fire exits" and "Ramp" show as two lines.
    QTest::keyClick(bullets, Qt::Key_Return);
    QTest::keyClicks(bullets, QStringLiteral("Ramp"));
    settleUi();
    // The site field is being edited: its Done bar shows at the bottom.
    form.formRows().at(0)->rowInputView()->control()->setFocus(Qt::MouseFocusReason);
    settleUi();
    // Giving focus can scroll the form, so the scroll bar goes back to the top and the shot starts
    // at the first row.
    form.verticalScrollBar()->setValue(0);
    settleUi();
    save(form, QStringLiteral("input-controls.png"));
    // The whole content, top to bottom, with nothing being edited.
    QApplication::focusWidget()->clearFocus();
    form.resize(390, form.peloraFormView()->sizeHint().height());
    settleUi();
    save(form, QStringLiteral("input-controls-all.png"));
}
