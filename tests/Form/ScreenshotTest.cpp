#include "GreenButtonText.h"
#include "KuvButton.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRowHeaderModel.h"
#include "PeloraFormView.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "TxtBlueButton.h"
#include "TxtGreenButton.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Pictures of the form engine for people to look at: written only when
// PELORA_SCREENSHOT_DIR names a folder.
namespace {

void save(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
    }
}

} // namespace

TEST(Screenshot, AFormWithOneRowOfEachKind)
{
    PeloraForm::Rows rows;
    int i = 0;
    for (PeloraRowInputTypes kind : allPeloraRowInputTypes()) {
        const bool mandatory = i++ % 3 == 0;
        auto model = std::make_shared<PeloraFormModel>(kind, std::nullopt, QStringList{"A", "B"}, std::nullopt,
                                                       std::nullopt, mandatory ? "Yes" : "No");
        rows.append(model);
    }
    auto subtitled = std::make_shared<PeloraFormModel>(
        PeloraRowInputTypes::SimpleTextField, QStringLiteral("A title long enough to end in an ellipsis on a phone"));
    subtitled->setRowHeader(std::make_shared<PeloraFormRowHeaderModel>(
        PeloraRowHeaderType::WithSubtitle, QStringLiteral("Inspector"), QStringLiteral("Who checked the dock"), "Yes"));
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
    swatches->addStretch();
    column->addLayout(swatches);
    column->addStretch();
    page.resize(390, 420);
    page.show();
    settleUi();
    save(page, QStringLiteral("form-parts.png"));
}
