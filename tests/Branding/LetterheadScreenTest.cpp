// The company letterhead screen driven as a person does, and what its save
// means for the next PDF.
#include "BrandingTestSupport.h"
#include "CompanyNameLocalStore.h"
#include "CompanyNameView.h"
#include "CompanyNameViewModel.h"
#include "CompanyViewUI.h"
#include "FormsUtility.h"
#include "ObjectQuery.h"
#include "PDFCreator.h"
#include "PDFGenerationJob.h"
#include "PDFTools.h"
#include "UnavailableDatabase.h"

#include <QBuffer>
#include <QLabel>
#include <QImageReader>
#include <QThreadPool>

using namespace branding;

namespace {

class Letterhead : public EditorFixture {
protected:
    CompanyNameView *open() { return push(new CompanyNameView(std::make_shared<CompanyNameViewModel>())); }
    static QStringList fields(CompanyNameView *screen)
    {
        QStringList texts;
        for (CompanyViewRow *row : screen->rows())
            texts.append(row->textField()->text());
        return texts;
    }
    static std::optional<CompanyName> stored() { return CompanyNameLocalStore().read(std::nullopt); }
    static void store(const CompanyName &record) { ASSERT_FALSE(CompanyNameLocalStore().write(record)); }
};

} // namespace

TEST_F(Letterhead, FirstOpenShowsFourEmptyRowsWithTheirPlaceholdersAndABluePreview)
{
    CompanyNameView *screen = open();
    EXPECT_EQ(top()->title(), "Company letterhead");
    QStringList placeholders;
    for (CompanyViewRow *row : screen->rows())
        placeholders.append(row->textField()->placeholderText());
    EXPECT_EQ(placeholders, QStringList({"Company Name", "Company Detail 1", "Company Detail 2", "Company Contact"}));
    EXPECT_EQ(fields(screen), QStringList({"", "", "", ""}));
    QStringList swatches;
    for (ThemeSwatchButton *button : screen->swatches())
        swatches.append(button->objectName());
    EXPECT_EQ(swatches, QStringList({"TxtBlueSwatch", "TxtBlackSwatch", "TxtGreenSwatch", "TxtGraySwatch"}));
    EXPECT_EQ(screen->preview()->theme(), Themeable::txtBlue());
    EXPECT_EQ(screen->viewModel()->companyTheme.value(), "TxtBlue");
    EXPECT_FALSE(stored());
}

TEST_F(Letterhead, TypingChangesTheMatchingPreviewLineAtOnce)
{
    CompanyNameView *screen = open();
    typeInto(screen->rows().at(0), "Acme");
    EXPECT_EQ(screen->preview()->texts(), QStringList({"Acme", "", "", ""}));
    typeInto(screen->rows().at(3), "+44 1");
    EXPECT_EQ(screen->preview()->texts(), QStringList({"Acme", "", "", "+44 1"}));
    EXPECT_FALSE(stored()); // nothing until "Save company"
}

TEST_F(Letterhead, TheBlackSwatchSavedComesBackBlackAndIsStoredByName)
{
    CompanyNameView *screen = open();
    typeInto(screen->rows().at(0), "Acme Inspections");
    typeInto(screen->rows().at(1), "Harbour Road 1");
    click(swatch(screen, "TxtBlack"));
    EXPECT_EQ(screen->preview()->theme(), Themeable::txtBlack());
    EXPECT_EQ(selectedTheme(), Themeable::txtBlack());
    // The preview's first line is drawn black now.
    const QImage drawn = screen->preview()->grab().toImage();
    bool black = false;
    const QRect line = screen->preview()->lineRects().at(0);
    for (int x = line.left(); x <= line.right() && !black; ++x)
        black = drawn.pixelColor(x, line.center().y()) == QColor(Qt::black);
    EXPECT_TRUE(black);

    save(screen);
    EXPECT_FALSE(isShown(screen)); // closed
    const std::optional<CompanyName> record = stored();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->primaryId, "Id");
    EXPECT_EQ(record->companyTheme, "TxtBlack");
    EXPECT_EQ(record->companyName, "Acme Inspections");
    EXPECT_EQ(record->companyDetail_1, "Harbour Road 1");
    // Empty rows are stored as empty texts, not left out.
    EXPECT_EQ(record->companyDetail_2, "");
    EXPECT_EQ(record->companyContact, "");
    // The rendered block, 350 x 180, as JPEG.
    ASSERT_TRUE(record->companyImage);
    QByteArray bytes = *record->companyImage;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.read().size(), QSize(350, 180));

    CompanyNameView *again = open();
    EXPECT_EQ(again->preview()->theme(), Themeable::txtBlack());
    EXPECT_EQ(again->viewModel()->companyTheme.value(), "TxtBlack");
    EXPECT_EQ(fields(again), QStringList({"Acme Inspections", "Harbour Road 1", "", ""}));
}

TEST_F(Letterhead, BackAfterEditingStoresNothingAndTheNextOpenShowsTheStoredValues)
{
    CompanyName record;
    record.companyName = "Acme";
    record.companyTheme = "TxtGreen";
    store(record);
    CompanyNameView *screen = open();
    typeInto(screen->rows().at(0), "Other Ltd");
    click(swatch(screen, "TxtGray"));
    back();
    EXPECT_EQ(stored(), record);
    CompanyNameView *again = open();
    EXPECT_EQ(fields(again), QStringList({"Acme", "", "", ""}));
    EXPECT_EQ(again->preview()->theme(), Themeable::txtGreen());
}

TEST_F(Letterhead, AStoredThemeNameIsTakenOnlyWhenItNamesALetterheadThemeExactly)
{
    const struct {
        std::optional<QString> stored;
        QString shownName;
        Themeable theme;
    } cases[] = {
        {std::nullopt, "", Themeable::txtBlue()},     {"TxtGreen", "TxtGreen", Themeable::txtGreen()},
        {"TxtGray", "TxtGray", Themeable::txtGray()}, {"txtblack", "txtblack", Themeable::txtBlue()}, // case counts
        {"TxtGrey", "TxtGrey", Themeable::txtBlue()}, {"Red", "Red", Themeable::txtBlue()},           // a stamp theme
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.value_or("<absent>").toStdString());
        CompanyName record;
        record.companyName = "Acme";
        record.companyTheme = c.stored;
        store(record);
        CompanyNameView *screen = open();
        EXPECT_EQ(screen->viewModel()->companyTheme.value(), c.shownName);
        EXPECT_EQ(screen->preview()->theme(), c.theme);
        back();
    }
    // Saving without a swatch keeps the name as it was read.
    CompanyNameView *screen = open();
    save(screen);
    EXPECT_EQ(stored()->companyTheme, "Red");
}

TEST_F(Letterhead, SavingTwiceLeavesOneRecordHoldingTheSecondSave)
{
    CompanyNameView *screen = open();
    typeInto(screen->rows().at(0), "First");
    save(screen);
    screen = open();
    typeInto(screen->rows().at(0), "Second");
    save(screen);
    const std::optional<QList<CompanyName>> all =
        RealmDBHandler::shared().database()->objects<CompanyName>(ObjectQuery<CompanyName>());
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1);
    EXPECT_EQ(all->first().primaryId, "Id");
    EXPECT_EQ(all->first().companyName, "Second");
}

TEST_F(Letterhead, AFailedWriteShowsErrorAndKeepsTheScreenWithWhatWasTyped)
{
    CompanyNameView *screen = open();
    typeInto(screen->rows().at(0), "Acme");
    {
        UnavailableDatabase unavailable;
        ASSERT_TRUE(unavailable.isInPlace());
        save(screen);
        EXPECT_TRUE(alertText().startsWith("Error / ")) << alertText().toStdString();
        EXPECT_NE(alertText(), "Error / ");
        pressAlert("OK");
    }
    ASSERT_TRUE(isShown(screen));
    EXPECT_EQ(fields(screen).first(), "Acme");
    EXPECT_FALSE(stored());
    // Once it can be stored, the same tap stores and closes.
    save(screen);
    EXPECT_FALSE(isShown(screen));
    EXPECT_EQ(stored()->companyName, "Acme");
}

namespace {

// The next PDF of a form, made as the PDF screen makes it.
class LetterheadPDF : public Letterhead {
protected:
    void SetUp() override
    {
        Letterhead::SetUp();
        m_previousDocuments = PDFCreator::documentsRoot();
        PDFCreator::setDocumentsRoot(root.documents());
    }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone(30000);
        PDFCreator::setDocumentsRoot(m_previousDocuments);
        Letterhead::TearDown();
    }
    QString nextPDF()
    {
        const PDFGenerationInputs inputs = PDFGenerationJob::snapshot(
            {PDFModel(QStringLiteral("Room"), QStringLiteral("Kitchen"))}, QStringLiteral("Visit"),
            QStringLiteral("Inspection"), std::nullopt, std::nullopt);
        const PDFResult result = PDFGenerationJob::makeFinalPDF(inputs);
        EXPECT_TRUE(result.isWritten()) << result.reason().toStdString();
        return result.path();
    }
    QString nextPDFText()
    {
        return QString::fromUtf8(PDFTools::run(QStringLiteral("pdftotext"), {nextPDF(), QStringLiteral("-")}).out);
    }

private:
    QString m_previousDocuments;
};

} // namespace

TEST_F(LetterheadPDF, TheNextPDFPrintsTheFourSavedLinesInOrder)
{
    CompanyNameView *screen = open();
    const QStringList lines = {"Acme Inspections", "Harbour Road 1", "Dock 7", "info@acme.example"};
    for (int i = 0; i < 4; ++i)
        typeInto(screen->rows().at(i), lines.at(i));
    save(screen);
    const QString text = nextPDFText();
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = text.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString() << " in:\n" << text.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(text.contains("Kitchen"));
}

TEST_F(LetterheadPDF, FourEmptyLinesPrintNoLetterheadText)
{
    CompanyNameView *screen = open();
    save(screen); // the only way to take the letterhead off the PDFs
    ASSERT_EQ(FormsUtility::companyText(), "\n\n\n");
    const QString text = nextPDFText();
    // Only the form's own words: its template's name, the table's header and its row.
    QStringList words = text.simplified().split(' ', Qt::SkipEmptyParts);
    words.sort();
    EXPECT_EQ(words, QStringList({"Field", "Inspection", "Kitchen", "Room", "Value"})) << text.toStdString();
}

// The preview shows the letterhead in the lines the PDF prints it in, says
// when it is too long for its place above the form's title, and the PDF
// then prints all of it above the title.
TEST_F(LetterheadPDF, ThePreviewWrapsAsThePDFDoesAndALongLetterheadStaysAboveTheTitle)
{
    CompanyNameView *screen = open();
    const QStringList lines = {"Northwind Facility Services Ltd., Harbour Boulevard 1200, Building 7",
                               "Suite 400, Oslo, Norway and Gothenburg, Sweden, since 1987, for all of your sites",
                               "Org. no. 912 345 678", "+47 22 00 00 00"};
    typeInto(screen->rows().at(0), lines.at(0));
    EXPECT_FALSE(screen->fitNote()->isVisible()); // two lines and two empty ones still fit
    for (int i = 1; i < 4; ++i)
        typeInto(screen->rows().at(i), lines.at(i));
    settleUi();
    ASSERT_TRUE(screen->fitNote()->isVisible());
    EXPECT_TRUE(screen->fitNote()->text().contains("will not fit above the form's title"))
        << screen->fitNote()->text().toStdString();
    const QStringList pieces = screen->preview()->shownPieces();
    EXPECT_EQ(pieces.join(' ').simplified(), lines.join(' ').simplified()); // nothing cut off
    // Smaller text rather than "…" when a line is wider than the card.
    for (const QString &piece : pieces)
        EXPECT_FALSE(piece.contains(QChar(0x2026)));
    save(screen);

    // The PDF's lines above the heading, as pdftotext reads them.
    const QList<PDFTools::Word> words = PDFTools::words(nextPDF());
    const PDFTools::Word *heading = nullptr;
    for (const PDFTools::Word &w : words)
        if (!heading && w.text == QLatin1String("Inspection"))
            heading = &w;
    ASSERT_TRUE(heading);
    QStringList printed;
    qreal lineTop = -1;
    for (const PDFTools::Word &w : words) {
        if (w.page != 1 || w.box.top() >= heading->box.top())
            continue;
        EXPECT_LE(w.box.bottom(), heading->box.top() + 0.5) << w.text.toStdString();
        if (printed.isEmpty() || qAbs(w.box.top() - lineTop) > 2)
            printed.append(w.text);
        else
            printed.last() += QLatin1Char(' ') + w.text;
        lineTop = w.box.top();
    }
    EXPECT_EQ(printed, pieces);
}

// A right-to-left line's full stop stands in the preview where the PDF puts
// it, which sets the four lines as one text: at the line's left end when the
// next line is right-to-left too, at its right end when no line follows.
TEST_F(LetterheadPDF, ARightToLeftLineEndsInThePreviewWhereItEndsInThePDF)
{
    const struct {
        const char *what;
        QStringList lines;
        bool stopAtLeft;
    } cases[] = {
        {"a right-to-left line follows", {"שלום עולם.", "חברה בעמ", "", ""}, true},
        {"no line follows", {"שלום עולם.", "", "", ""}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CompanyNameView *screen = open();
        for (int i = 0; i < 4; ++i) {
            // A Hebrew keyboard's keys, one character each.
            QLineEdit *field = screen->rows().at(i)->textField();
            typeInto(screen->rows().at(i), QString());
            for (const QChar letter : c.lines.at(i))
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(letter), Qt::NoModifier);
            ASSERT_EQ(field->text(), c.lines.at(i));
        }
        settleUi();
        // The preview: which end of the first line has ink only low down, a full stop's.
        CompanyViewUI *preview = screen->preview();
        const QImage picture = preview->grab().toImage();
        const QRect line = preview->lineRects().at(0);
        int left = line.right(), right = line.left(), top = line.bottom();
        const auto ink = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 160; };
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                if (ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
        ASSERT_LT(left, right);
        const auto inkTopBetween = [&](int from, int to) {
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = from; x <= to; ++x)
                    if (ink(x, y))
                        return y;
            return line.bottom();
        };
        const int middle = (top + line.bottom()) / 2;
        EXPECT_EQ(inkTopBetween(left, left + 2) > middle, c.stopAtLeft);
        EXPECT_EQ(inkTopBetween(right - 2, right) > middle, !c.stopAtLeft);
        save(screen);

        // The PDF: the full stop's place among the first line's letters.
        const QList<PDFTools::Word> words = PDFTools::words(nextPDF());
        const auto stop = std::find_if(words.begin(), words.end(),
                                       [](const PDFTools::Word &w) { return w.text == QLatin1String("."); });
        ASSERT_NE(stop, words.end());
        bool leftmost = true, rightmost = true;
        for (const PDFTools::Word &w : words)
            if (w.page == 1 && qAbs(w.box.top() - stop->box.top()) < 2 && &w != &*stop) {
                leftmost = leftmost && w.box.left() > stop->box.left();
                rightmost = rightmost && w.box.right() < stop->box.right();
            }
        EXPECT_EQ(leftmost, c.stopAtLeft);
        EXPECT_EQ(rightmost, !c.stopAtLeft);
    }
}
