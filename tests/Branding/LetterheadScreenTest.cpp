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
#include "PDFTableLayout.h"
#include "PDFTextBlock.h"
#include "PDFTools.h"
#include "UnavailableDatabase.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfSearchModel>
#include <QTextLayout>
#include <QThreadPool>

#include <algorithm>
#include <climits>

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
    QString nextPDF(const QList<PDFModel> &rows = {PDFModel(QStringLiteral("Room"), QStringLiteral("Kitchen"))})
    {
        const PDFGenerationInputs inputs = PDFGenerationJob::snapshot(
            rows, QStringLiteral("Visit"), QStringLiteral("Inspection"), std::nullopt, std::nullopt);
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

namespace {

// Types text into a row key by key, as a keyboard of any script does.
void typeKeys(CompanyViewRow *row, const QString &text)
{
    QLineEdit *field = row->textField();
    typeInto(row, QString());
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    EXPECT_EQ(field->text(), text);
}

bool hasRightToLeftLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}

// Which columns of area hold ink, the text's colour over white.
QList<bool> inkColumns(const QImage &picture, const QRect &area)
{
    QList<bool> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool ink = false;
        for (int y = area.top(); y <= area.bottom() && !ink; ++y)
            ink = qGray(picture.pixel(x, y)) < 160;
        columns.append(ink);
    }
    return columns;
}

std::pair<int, int> inkExtent(const QList<bool> &columns)
{
    return {int(columns.indexOf(true)), int(columns.lastIndexOf(true))};
}

// The text drawn by itself, left to right, in font and colour, from x 0 of
// a canvas far wider than it.
QImage drawnAlone(const QString &text, const QFont &font, const QColor &colour, int height)
{
    QImage canvas(2000, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, canvas.width(), height), int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine, text);
    return canvas;
}

// How often QtPdf's search, the preview's, finds text in the document.
int searchFinds(QPdfDocument &document, const QString &text, int atLeast)
{
    QPdfSearchModel search;
    search.setDocument(&document);
    search.setSearchString(text);
    // Pages are searched in turns of the event loop.
    (void)QTest::qWaitFor([&] { return search.rowCount({}) >= atLeast; }, 3000);
    return search.rowCount({});
}

} // namespace

// Each line of the letterhead is a paragraph of its own and reads in the
// direction of its own first strong character, in the preview and in the
// PDF alike: a phone number under a Hebrew street reads as typed, a Hebrew or
// Arabic sentence ends with its full stop at its left end, and the preview
// shows every line whole. The same PDF's cells follow the same rule, and the
// preview's search finds each line as typed.
TEST_F(LetterheadPDF, EachLineReadsAsTypedInThePreviewAndInThePDF)
{
    const struct {
        const char *what;
        QStringList lines;
    } cases[] = {
        {"a street above a phone number", {"Acme", "1 Road", "רחוב הנמל", "+44 23 9200 1234 office@acme.example"}},
        {"a long name above them",
         {"Acme Inspections and Facility Services", "1 Road", "רחוב הנמל", "+44 23 9200 1234 office@acme.example"}},
        {"a Hebrew sentence alone", {"שלום עולם.", "", "", ""}},
        {"a Hebrew sentence above a Hebrew line", {"שלום עולם.", "חברה בעמ", "", ""}},
        {"an Arabic sentence above a number", {"Acme", "مرحبا بالعالم.", "", "+971 4 123 4567"}},
    };
    const QList<PDFModel> rows = {PDFModel(QStringLiteral("Address"), QString::fromUtf8("רחוב הנמל\n+44 23 9200 1234")),
                                  PDFModel(QStringLiteral("Note"), QString::fromUtf8("זה משפט בעברית.")),
                                  PDFModel(QStringLiteral("Arabic"), QString::fromUtf8("هذه جملة بالعربية."))};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CompanyNameView *screen = open();
        for (int i = 0; i < 4; ++i)
            typeKeys(screen->rows().at(i), c.lines.at(i));
        settleUi();

        // The preview: each line whole in its frame, a left-to-right line in
        // the order typed, a right-to-left sentence's full stop at its left.
        CompanyViewUI *preview = screen->preview();
        const QImage picture = preview->grab().toImage();
        const QStringList pieces = preview->shownPieces();
        ASSERT_EQ(pieces, c.lines); // each line fits the letterhead's width
        const QList<QRect> rects = preview->lineRects();
        const QList<QFont> fonts = preview->shownFonts();
        const QColor colour = preview->theme().gradientStart;
        for (int i = 0; i < 4; ++i) {
            if (pieces.at(i).isEmpty())
                continue;
            SCOPED_TRACE(pieces.at(i).toStdString());
            const QRect &frame = rects.at(i);
            const QList<bool> shown = inkColumns(picture, frame);
            const QImage alone = drawnAlone(pieces.at(i), fonts.at(i), colour, frame.height());
            const QList<bool> whole = inkColumns(alone, alone.rect());
            const auto [shownLeft, shownRight] = inkExtent(shown);
            const auto [wholeLeft, wholeRight] = inkExtent(whole);
            ASSERT_GE(shownLeft, 0);
            EXPECT_LT(shownRight, frame.width() - 1) << "the line runs into its frame's right edge";
            EXPECT_NEAR(shownRight - shownLeft, wholeRight - wholeLeft, 2) << "the line is not shown whole";
            if (!hasRightToLeftLetters(pieces.at(i))) {
                int differ = 0;
                for (int x = 0; x <= wholeRight - wholeLeft; ++x)
                    differ += shown.value(shownLeft + x) != whole.value(wholeLeft + x) ? 1 : 0;
                EXPECT_LE(differ, 3) << "not in the order typed";
            } else if (pieces.at(i).endsWith(QLatin1Char('.'))) {
                // A full stop: a few columns of ink apart from the rest, none above the middle.
                const int middle = frame.top() + frame.height() / 2;
                const auto fullStopFrom = [&](int from, int step) {
                    int width = 0;
                    for (int x = from; x >= 0 && x < shown.size() && shown.at(x); x += step, ++width)
                        for (int y = frame.top(); y < middle; ++y)
                            if (qGray(picture.pixel(frame.left() + x, y)) < 160)
                                return false;
                    return width <= 5;
                };
                EXPECT_TRUE(fullStopFrom(shownLeft, 1)) << "no full stop at the left end";
                EXPECT_FALSE(fullStopFrom(shownRight, -1)) << "a full stop at the right end";
            }
        }
        save(screen);

        // The PDF: what the preview's search and pdftotext read.
        const QString path = nextPDF(rows);
        const QString copied = QString::fromUtf8(PDFTools::run(QStringLiteral("pdftotext"), {path, "-"}).out);
        const QList<PDFTools::Word> words = PDFTools::words(path);
        QPdfDocument document;
        ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
        for (const QString &line : c.lines) {
            if (line.isEmpty())
                continue;
            SCOPED_TRACE(line.toStdString());
            EXPECT_GE(searchFinds(document, line, 1), 1);
            if (!hasRightToLeftLetters(line)) {
                EXPECT_TRUE(copied.contains(line)) << copied.toStdString();
            } else if (line.endsWith(QLatin1Char('.'))) {
                // The full stop left of every other glyph of its line (the
                // glyphs of a word listed from left to right).
                const auto stop = std::find_if(words.begin(), words.end(), [](const PDFTools::Word &w) {
                    return w.page == 1 && w.text.startsWith(QLatin1Char('.')) && w.box.top() < 140;
                });
                ASSERT_NE(stop, words.end());
                for (const PDFTools::Word &w : words)
                    if (w.page == 1 && qAbs(w.box.top() - stop->box.top()) < 2 && &w != &*stop) {
                        EXPECT_GT(w.box.left(), stop->box.left()) << w.text.toStdString();
                    }
            }
        }
        // The cells: found as typed, the phone number as often as it is printed.
        const int phones = c.lines.last().startsWith(QLatin1String("+44 23 9200 1234")) ? 2 : 1;
        EXPECT_EQ(searchFinds(document, QStringLiteral("+44 23 9200 1234"), phones), phones);
        EXPECT_EQ(searchFinds(document, QString::fromUtf8("עברית."), 1), 1);
        EXPECT_EQ(searchFinds(document, QString::fromUtf8("بالعربية."), 1), 1);
    }
}

namespace {

// A paint device that keeps the text drawn on it as a reader would take it:
// each run of glyphs with the characters they stand for, their outlines as
// filled (in device pixels) and the clip they were drawn through.
class TextRecorder : public QPaintDevice {
public:
    struct Run {
        QString text;
        QFont font;
        QPainterPath outline;
        QRectF clip;
    };

    explicit TextRecorder(const QSize &size) : m_size(size), m_engine(this) {}
    ~TextRecorder() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<Run> &runs() const { return m_engine.runs; }
    void clear() { m_engine.runs.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            QPainter *painter = this->painter();
            const QRectF clip = painter->hasClipping()
                                    ? painter->combinedTransform().mapRect(painter->clipBoundingRect())
                                    : QRectF(QPointF(0, 0), QSizeF(m_device->m_size));
            m_outline = QPainterPath();
            m_capturing = true;
            // Qt's own fallback fills the glyphs' outlines, through drawPath.
            QPaintEngine::drawTextItem(p, item);
            m_capturing = false;
            runs.append(Run{item.text(), item.font(), m_outline, clip});
        }
        void drawPath(const QPainterPath &path) override
        {
            if (m_capturing)
                m_outline.addPath(painter()->combinedTransform().map(path));
        }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

        QList<Run> runs;

    private:
        TextRecorder *m_device;
        QPainterPath m_outline;
        bool m_capturing = false;
    };

    QSize m_size;
    mutable Engine m_engine;
};

// The runs of one drawn line: their characters in the order drawn and their
// outlines, moved so that the line's ink starts at 0, 0.
struct DrawnLine {
    QStringList texts;
    QList<QPainterPath> outlines;
};

DrawnLine drawnLine(const QList<TextRecorder::Run> &runs)
{
    QRectF ink;
    for (const TextRecorder::Run &run : runs)
        ink |= run.outline.boundingRect();
    DrawnLine line;
    for (const TextRecorder::Run &run : runs) {
        line.texts.append(run.text);
        line.outlines.append(run.outline.translated(-ink.topLeft()));
    }
    return line;
}

// Where two outlines differ by more than a tenth of a pixel; empty when they
// are the same glyphs in the same places.
QString outlineDifference(const QPainterPath &drawn, const QPainterPath &expected)
{
    if (drawn.elementCount() != expected.elementCount())
        return QStringLiteral("%1 outline points, expected %2").arg(drawn.elementCount()).arg(expected.elementCount());
    for (int i = 0; i < drawn.elementCount(); ++i) {
        const QPointF a = drawn.elementAt(i);
        const QPointF b = expected.elementAt(i);
        if (drawn.elementAt(i).type != expected.elementAt(i).type || QLineF(a, b).length() > 0.1)
            return QStringLiteral("outline point %1 at %2, %3, expected %4, %5")
                .arg(i)
                .arg(a.x())
                .arg(a.y())
                .arg(b.x())
                .arg(b.y());
    }
    return {};
}

QString withoutSpaces(const QString &text)
{
    QString letters;
    for (const QChar c : text)
        if (!c.isSpace())
            letters += c;
    std::sort(letters.begin(), letters.end());
    return letters;
}

} // namespace

// The preview draws every letter typed, each line with the glyphs the PDF
// sets on it, where right-to-left lines wrap: read from the glyphs drawn and
// the characters they stand for, in both window sizes. The PDF maker's line
// breaking is the reference: each expected line is laid out as a line of its
// paragraph, the paragraph broken by line separators where the PDF breaks it
// and set in the direction the PDF gives it, in the font the preview drew it
// in; its runs of glyphs are compared with those drawn, outline by outline.
TEST_F(Letterhead, ThePreviewDrawsEveryLetterOfRightToLeftLinesThatWrapAsThePDFSetsThem)
{
    const QStringList cases[] = {
        {QString::fromUtf8("مؤسسة الأمل للاستشارات الهندسية والاستيراد والتصدير واللوجستيات فرع حيفا الشمالي"),
         QString::fromUtf8("شارع الاستقلال ٤٥، الطابق الثالث، مكتب رقم ١٢ بجانب البنك العربي للاستثمار"), QString(),
         QString::fromUtf8("هاتف +972 4 851 2345 · البريد info@alamal.example · أهلا وسهلا مرحبا بكم.")},
        {QString::fromUtf8("Haifa Harbour Services Ltd · מרכז שירות הלקוחות · ברוכים הבאים לחיפה"),
         QString::fromUtf8("רחוב הנמל 12, קומה 3, חיפה 3303123 · office@haifa-harbour.example · ברוכים הבאים לחיפה"),
         QString::fromUtf8("שעות פעילות: א׳–ה׳ 08:00–17:00, ו׳ 08:00–12:00 · טלפון 04-8512345"), QString()},
        {QString::fromUtf8("شركة الخليج للخدمات البحرية واللوجستية المحدودة"),
         QString::fromUtf8("نرحب بكم في مكاتبنا في دبي وأبوظبي والشارقة، ونسعد بخدمتكم طوال أيام الأسبوع، "
                           "أهلا وسهلا بكم دائما، مرحبا بكم."),
         QString::fromUtf8("Dubai Maritime City, Building 7, Office 1204, P.O. Box 123456"),
         QString::fromUtf8("+971 4 123 4567 · gulf@marine.example")},
    };
    for (const QSize &size : {QSize(390, 844), QSize(320, 480)}) {
        window->resize(size);
        settleUi();
        for (const QStringList &typed : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1 x %2, %3").arg(size.width()).arg(size.height()).arg(typed.first()).toStdString());
            CompanyNameView *screen = open();
            for (int i = 0; i < 4; ++i)
                typeKeys(screen->rows().at(i), typed.at(i));
            settleUi();
            CompanyViewUI *preview = screen->preview();
            SCOPED_TRACE(QStringLiteral("card %1 wide").arg(preview->cardRect().width()).toStdString());

            // The lines the PDF prints, each as part of its paragraph: the
            // paragraph with a line separator wherever the PDF breaks it.
            struct Expected {
                QString line;
                QString paragraph;
                int index;
                bool rightToLeft;
            };
            QList<Expected> expected;
            bool wraps = false;
            for (const QString &text : typed) {
                const PDFTextBlock block = PDFTableLayout::letterheadBlock(text);
                for (int first = 0, last = 0; first < block.lineCount(); first = last) {
                    last = first + 1;
                    while (last < block.lineCount() && block.paragraphStart(last) == block.paragraphStart(first))
                        ++last;
                    // The spaces a line ends in hang past its end, as
                    // the separator does.
                    QString broken;
                    for (int i = first; i < last; ++i) {
                        QString line = text.mid(block.lineStart(i),
                                                std::min(block.lineEnd(i), block.paragraphEnd(i)) - block.lineStart(i));
                        while (i + 1 < last && !line.isEmpty() && line.back().isSpace())
                            line.chop(1);
                        broken += (i > first ? QString(QChar::LineSeparator) : QString()) + line;
                    }
                    wraps = wraps || (last - first > 1 && block.isRightToLeft(first));
                    for (int i = first; i < last; ++i) {
                        const QString line =
                            text.mid(block.lineStart(i), block.lineEnd(i) - block.lineStart(i)).trimmed();
                        if (!line.isEmpty())
                            expected.append(Expected{line, broken, i - first, block.isRightToLeft(i)});
                    }
                }
            }
            ASSERT_TRUE(wraps) << "a right-to-left paragraph of the case wraps";

            // What the preview draws, a line a clip.
            TextRecorder recorder(preview->size());
            preview->render(&recorder);
            QList<QList<TextRecorder::Run>> lines;
            for (const TextRecorder::Run &run : recorder.runs()) {
                if (lines.isEmpty() || lines.last().first().clip != run.clip)
                    lines.append(QList<TextRecorder::Run>());
                lines.last().append(run);
                // Nothing of a glyph lies left or right of the frame it is
                // drawn in (a line taller than its frame is cut at its top
                // and bottom).
                const QRectF ink = run.outline.boundingRect();
                if (run.outline.isEmpty())
                    continue;
                EXPECT_GE(ink.left(), run.clip.left() - 1) << run.text.toStdString() << " is cut";
                EXPECT_LE(ink.right(), run.clip.right() + 1) << run.text.toStdString() << " is cut";
            }
            QString drawnLetters;
            for (const TextRecorder::Run &run : recorder.runs())
                drawnLetters += run.text;
            EXPECT_EQ(withoutSpaces(drawnLetters).toStdString(), withoutSpaces(typed.join(QString())).toStdString())
                << "not every letter typed is drawn, once";
            ASSERT_EQ(lines.size(), expected.size());

            for (qsizetype i = 0; i < lines.size(); ++i) {
                const Expected &e = expected.at(i);
                SCOPED_TRACE(e.line.toStdString());
                const QFont font = lines.at(i).first().font;
                // The expected line in its paragraph, drawn through the same device.
                QTextLayout layout(e.paragraph, font, &recorder);
                QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
                option.setTextDirection(e.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
                layout.setTextOption(option);
                layout.beginLayout();
                while (layout.createLine().isValid())
                    ;
                layout.endLayout();
                ASSERT_GT(layout.lineCount(), e.index);
                recorder.clear();
                {
                    QPainter painter(&recorder);
                    layout.lineAt(e.index).draw(&painter, QPointF(0, 0));
                }
                const DrawnLine want = drawnLine(recorder.runs());
                const DrawnLine shown = drawnLine(lines.at(i));
                EXPECT_EQ(shown.texts.join(QLatin1Char('|')).toStdString(),
                          want.texts.join(QLatin1Char('|')).toStdString());
                if (shown.outlines.size() != want.outlines.size())
                    continue;
                for (qsizetype r = 0; r < shown.outlines.size(); ++r)
                    EXPECT_EQ(outlineDifference(shown.outlines.at(r), want.outlines.at(r)).toStdString(), "")
                        << "run " << r << " (" << shown.texts.at(r).toStdString() << ")";
            }
            back();
        }
    }
}
