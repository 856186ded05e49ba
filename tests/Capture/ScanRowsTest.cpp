/*
 * Drives the two scanning row kinds, text and barcode, through a shown form as a person would:
 * typing, pressing the scan button on the Done bar, taking a scan up to its result sheet and then
 * confirming, retrying or leaving it. Each test builds its row with showRow, which keeps the row's
 * model in the fixture so that value() reads what that row stored. Most tests loop over both kinds
 * under SCOPED_TRACE. They remove and delete the form at the end of each pass, before the next
 * showRow shows another.
 */
#include "ScanTestSupport.h"

#include "PeloraButton.h"
#include "PeloraFormRowInputFactory.h"
#include "PeloraMultilineTextView.h"
#include "PeloraTextView.h"

namespace {

// Pairs each scanning row kind with the title its scan button must show on the Done bar.
struct ScanRow {
    PeloraRowInputTypes kind;
    const char *scanTitle;
};
const ScanRow scanRows[] = {
    {PeloraRowInputTypes::ScanText, "Scan Text"},
    {PeloraRowInputTypes::ScanBarcode, "Scan Barcode"},
};

class ScanRowsTest : public ScanFormTest {
public:
    // Builds a single row titled Scanned, with a value already stored if one is given, and shows
    // it as the only row of a form. It returns the control at index 0 and keeps the model so later
    // checks read that same model.
    PeloraScanningTextView *showRow(PeloraRowInputTypes kind, std::optional<QString> value = std::nullopt)
    {
        model = row(kind, QStringLiteral("Scanned"));
        if (value)
            model->inputType()->setCheckedInValue(value);
        showForm({model});
        return control<PeloraScanningTextView>(0);
    }
    // nullopt means nothing is stored, which the tests keep apart from a stored empty string.
    std::optional<QString> value() const { return model->inputType()->checkedInValue(); }

    // One whole scan through the row's scanner, up to its result sheet.
    void scanUpToTheSheet(PeloraScanningTextView *view, const QString &result)
    {
        pressScan(view);
        // A text row goes through the document camera and the fake recognizer, which answers with
        // the one line result. A barcode row gets the result straight from its scanner's capture
        // output.
        if (qobject_cast<PeloraScanTextView *>(view)) {
            savePages({picture(Qt::white)});
            recognizer->answerLines({{result}});
        } else {
            BarcodeScanViewController *scanner = shown<BarcodeScanViewController>();
            // A failing ASSERT here only leaves this helper, so the test that called it goes on
            // with its next step.
            ASSERT_NE(scanner, nullptr);
            scanner->captureOutput({result});
        }
        settleUi();
        // Both paths must end on the result sheet, presented as an alert, so that the caller can
        // press OK or Retry on it.
        ASSERT_NE(AlertController::presentedAlert(), nullptr) << "no result sheet";
    }

    std::shared_ptr<PeloraFormModel> model;
};

} // namespace

TEST_F(ScanRowsTest, EachScanRowIsAFreeTextBoxWhoseDoneBarLeadsWithItsScanButton)
{
    for (const ScanRow &r : scanRows) {
        SCOPED_TRACE(r.scanTitle);
        PeloraScanningTextView *view = showRow(r.kind);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->inputTemplate(), model->inputType());
        // An empty row shows the placeholder in the box itself, yet stores nothing.
        EXPECT_EQ(view->toPlainText(), "Enter Text");
        EXPECT_TRUE(view->isShowingPlaceholder());
        EXPECT_FALSE(value().has_value()) << "nothing stored until the person types or scans";

        startEditing(view);
        ASSERT_NE(scanButton(view), nullptr);
        EXPECT_TRUE(scanButton(view)->isVisible());
        EXPECT_EQ(scanButton(view)->text(), r.scanTitle);
        PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(view);
        // The scan button leads: it sits to the left of Done.
        EXPECT_LT(bar->leadingButton()->x(), bar->doneButton()->x());
        QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
        settleUi();
        EXPECT_EQ(PeloraDoneToolbar::shownFor(view), nullptr);
        layout->removeWidget(form);
        delete form;
    }
}

TEST_F(ScanRowsTest, ThePlainTextRowAfterAScanRowGetsADoneBarWithoutScanButton)
{
    auto scanned = row(PeloraRowInputTypes::ScanText, QStringLiteral("Scanned"));
    auto plain = row(PeloraRowInputTypes::InfiniteText, QStringLiteral("Plain"));
    showForm({scanned, plain});
    // The scan row is edited first, so the Done bar has already shown a scan button before the
    // plain row asks for one. The plain row must not carry that button over.
    startEditing(control<PeloraScanTextView>(0));
    auto *text = control<PeloraTextView>(1);
    startEditing(text);
    PeloraDoneToolbar *bar = PeloraDoneToolbar::shownFor(text);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->leadingButton()->isVisible());
    EXPECT_TRUE(bar->doneButton()->isVisible());
}

TEST_F(ScanRowsTest, ARowFilledThenEmptiedStoresEmptyText)
{
    for (const ScanRow &r : scanRows) {
        SCOPED_TRACE(r.scanTitle);
        // Starting from old, the typed abc lands after it, giving oldabc.
        PeloraScanningTextView *view = showRow(r.kind, QStringLiteral("old"));
        startEditing(view);
        QTest::keyClicks(view, QStringLiteral("abc"));
        settleUi();
        EXPECT_EQ(value(), "oldabc");
        view->selectAll();
        // Select all then Backspace empties the box, and the row then stores an empty string, not
        // nullopt.
        QTest::keyClick(view, Qt::Key_Backspace);
        settleUi();
        EXPECT_EQ(value(), QString(""));
        // Leaving shows the placeholder again; the value stays emptied.
        form->submitButton()->setFocus(Qt::TabFocusReason);
        settleUi();
        EXPECT_TRUE(view->isShowingPlaceholder());
        EXPECT_EQ(value(), QString(""));
        layout->removeWidget(form);
        delete form;
    }
}

TEST_F(ScanRowsTest, AConfirmedScanReplacesTheWholeTextInBlack)
{
    for (const ScanRow &r : scanRows) {
        // Each kind runs twice, over the placeholder (nullopt) and over a stored value, so the
        // scan must replace the text in both cases rather than append to it.
        for (const std::optional<QString> &before : {std::optional<QString>(), std::optional<QString>("old text")}) {
            SCOPED_TRACE(std::string(r.scanTitle) + (before ? " over a value" : " over the placeholder"));
            PeloraScanningTextView *view = showRow(r.kind, before);
            scanUpToTheSheet(view, QStringLiteral("4006381333931"));
            press("OK");
            // The whole text is now the scan result, with no trace of the old text or the
            // placeholder.
            EXPECT_EQ(view->toPlainText(), "4006381333931");
            EXPECT_FALSE(view->isShowingPlaceholder());
            EXPECT_EQ(view->shownTextColor(), QColor(Qt::black));
            EXPECT_EQ(value(), "4006381333931");
            // After OK, no scanner screen is left up.
            EXPECT_EQ(shown<FreeTextScanViewController>(), nullptr);
            EXPECT_EQ(shown<BarcodeScanViewController>(), nullptr);
            layout->removeWidget(form);
            delete form;
        }
    }
}

TEST_F(ScanRowsTest, RetryCloseAndCancelKeepTheRow)
{
    // Each case is one way out of a scan without confirming it; leave drives it, starting from the
    // row's own scan button.
    struct Case {
        const char *name;
        PeloraRowInputTypes kind;
        std::function<void(ScanRowsTest &, PeloraScanningTextView *)> leave;
    };
    const Case cases[] = {
        {"Retry on the text sheet", PeloraRowInputTypes::ScanText,
         [](ScanRowsTest &t, PeloraScanningTextView *view) {
             t.scanUpToTheSheet(view, QStringLiteral("other"));
             press("Retry");
         }},
        {"Cancel in the document camera", PeloraRowInputTypes::ScanText,
         [](ScanRowsTest &t, PeloraScanningTextView *view) {
             pressScan(view);
             DocumentCameraViewController *camera = t.shown<DocumentCameraViewController>();
             ASSERT_NE(camera, nullptr);
             QTest::mouseClick(camera->cancelButton(), Qt::LeftButton);
             settleUi();
         }},
        {"Retry on the barcode sheet", PeloraRowInputTypes::ScanBarcode,
         [](ScanRowsTest &t, PeloraScanningTextView *view) {
             t.scanUpToTheSheet(view, QStringLiteral("other"));
             press("Retry");
         }},
        {"Close on the barcode scanner", PeloraRowInputTypes::ScanBarcode,
         [](ScanRowsTest &t, PeloraScanningTextView *view) {
             pressScan(view);
             BarcodeScanViewController *scanner = t.shown<BarcodeScanViewController>();
             ASSERT_NE(scanner, nullptr);
             // On the barcode scanner this button closes it without a result, since no code has
             // been fed to it.
             QTest::mouseClick(scanner->scanButton(), Qt::LeftButton);
             settleUi();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts with kept stored, so any change made on the way out shows up in the
        // checks below.
        PeloraScanningTextView *view = showRow(c.kind, QStringLiteral("kept"));
        c.leave(*this, view);
        EXPECT_EQ(value(), "kept");
        EXPECT_EQ(view->toPlainText(), "kept");
        EXPECT_EQ(AlertController::presentedAlert(), nullptr);
        EXPECT_EQ(shown<FreeTextScanViewController>(), nullptr);
        EXPECT_EQ(shown<DocumentCameraViewController>(), nullptr);
        EXPECT_EQ(shown<BarcodeScanViewController>(), nullptr);
        layout->removeWidget(form);
        delete form;
    }
}

TEST_F(ScanRowsTest, TheTextRowKeepsOneScannerWhileTheBarcodeRowMakesOnePerScan)
{
    auto *text = qobject_cast<PeloraScanTextView *>(showRow(PeloraRowInputTypes::ScanText));
    ASSERT_NE(text, nullptr);
    scanUpToTheSheet(text, QStringLiteral("first"));
    press("Retry");
    // The controller the text row holds after one scan and a Retry; the second scan must reuse it.
    FreeTextScanViewController *first = text->freeTextScanViewController();
    scanUpToTheSheet(text, QStringLiteral("second"));
    EXPECT_EQ(AlertController::presentedAlert()->message(), "second") << "a new scan starts with no text";
    press("OK");
    EXPECT_EQ(text->freeTextScanViewController(), first);
    EXPECT_EQ(value(), "second");

    layout->removeWidget(form);
    delete form;
    PeloraScanningTextView *barcode = showRow(PeloraRowInputTypes::ScanBarcode);
    pressScan(barcode);
    // A QPointer turns null when the scanner is deleted, which is how the test sees the closed
    // scanner go.
    QPointer<BarcodeScanViewController> one = shown<BarcodeScanViewController>();
    ASSERT_NE(one, nullptr);
    QTest::mouseClick(one->scanButton(), Qt::LeftButton);
    settleUi();
    EXPECT_TRUE(one.isNull()) << "a closed scanner goes";
    pressScan(barcode);
    // A fresh scan after the close must bring a scanner up again, and it can only be a new one,
    // since the old one is gone.
    EXPECT_NE(shown<BarcodeScanViewController>(), nullptr);
}

TEST_F(ScanRowsTest, AnEmptyMandatoryScanRowHoldsTheFormBackUntilFilled)
{
    const QString yes = QStringLiteral("Yes");
    // Yes in the last place marks the row mandatory: with it, an empty row holds submit back
    // below.
    auto text = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::ScanText, QStringLiteral("Text"), std::nullopt,
                                                  std::nullopt, std::nullopt, yes);
    auto code = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::ScanBarcode, QStringLiteral("Code"),
                                                  std::nullopt, std::nullopt, std::nullopt, yes);
    showForm({text, code});
    int alerts = 0;
    int submits = 0;
    // Both callbacks only count, so each submit() shows whether the form was held back (an alert)
    // or sent (a submit).
    form->showMandatoyAlert = [&alerts] { ++alerts; };
    form->submitAction = [&submits](const std::optional<QList<PDFModel>> &) { ++submits; };

    // With both rows empty there is one alert, not one per row, and nothing is sent.
    form->submit();
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(submits, 0);

    auto *textView = control<PeloraScanTextView>(0);
    scanUpToTheSheet(textView, QStringLiteral("read"));
    press("OK");
    form->submit();
    EXPECT_EQ(alerts, 2) << "the barcode row is still empty";

    auto *codeView = control<PeloraBarcodeScanTextView>(1);
    // The barcode row is filled by typing rather than scanning, and it still counts as filled.
    startEditing(codeView);
    QTest::keyClicks(codeView, QStringLiteral("12345"));
    settleUi();
    form->submit();
    EXPECT_EQ(alerts, 2);
    ASSERT_EQ(submits, 1);
    // The PDF model keeps the rows' order: the text row's scan is at 0 and the typed code is at 1.
    ASSERT_TRUE(form->peloraPDFModel().has_value());
    EXPECT_EQ(form->peloraPDFModel()->at(0).body, "read");
    EXPECT_EQ(form->peloraPDFModel()->at(1).body, "12345");
}
