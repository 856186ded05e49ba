/*
 * Drives the preview screen's markup tools with simulated mouse and key input, then checks what
 * reaches the form's PDF: annotation dictionaries, Poppler renders, extracted and searched text,
 * and encryption. The fixture extends PreviewTest with openForMarkup, which opens a form's PDF and
 * brings the tools out, and typeTextBox, which places and commits one text box. Marks live in
 * screen->session() until "previewMarkupDone" or leave() writes them, and several tests check both
 * that nothing is written before that and what is written after. The line helper turns page
 * segments into drag paths, and decrypted gives tools an unlocked copy of a locked file.
 */
#include "PreviewTestSupport.h"

#include "AlertController.h"
#include "DocumentsHandler.h"
#include "PDFMarkupToolbar.h"
#include "PDFTestSupport.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSearchModel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Renders are searched for this colour with a tolerance of 70 to find the stroke drawn after
// "markupColor:red".
const QColor red(215, 0, 21);

// Points along a line on page 0, in viewport coordinates.
QList<QPoint> line(PeloraPDFPreviewViewController *screen, QPointF from, QPointF to, int steps = 20)
{
    QList<QPoint> points;
    // Gives steps + 1 points, both ends included: 20 steps over 120 to 320 puts one point every 10
    // page units, each mapped from page 0 into the viewport and rounded.
    for (int i = 0; i <= steps; ++i)
        points.append(screen->markupView()->toViewport(0, from + (to - from) * (double(i) / steps)).toPoint());
    return points;
}

// A decrypted copy of a locked file, for the tools that cannot open it.
QString decrypted(const QString &path, const QString &password, const QTemporaryDir &dir)
{
    const QString copy = dir.filePath("decrypted.pdf");
    // The copy is written inside dir, so it lasts only as long as the caller's QTemporaryDir.
    PDFTools::run("qpdf", {"--password=" + password, "--decrypt", path, copy});
    return copy;
}

class PreviewMarkupTest : public PreviewTest {
protected:
    // Opens the form's PDF with the markup tools out.
    PeloraPDFPreviewViewController *openForMarkup(const QString &file = "Site visit 1.pdf")
    {
        // EXPECT rather than ASSERT here because gtest's ASSERT macros can only be used in
        // functions returning void.
        auto *screen = open("Site checks", file);
        EXPECT_TRUE(drawn(screen));
        press("previewMarkup");
        EXPECT_TRUE(screen->isMarkingUp());
        return screen;
    }
    QWidget *viewport(PeloraPDFPreviewViewController *screen) { return screen->markupView()->viewport(); }

    void typeTextBox(PeloraPDFPreviewViewController *screen, QPointF where, const QString &text)
    {
        // The text tool must be chosen first; the click at the page point then opens the field
        // that is fetched below.
        press("markupText");
        QTest::mouseClick(viewport(screen), Qt::LeftButton, Qt::NoModifier, at(screen, 0, where));
        QLineEdit *field = screen->markupView()->textField();
        ASSERT_NE(field, nullptr);
        // Letter by letter as a keyboard of any script sends them.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // Return commits the box; settleUi lets that commit be processed before callers read the
        // session.
        QTest::keyClick(field, Qt::Key_Return);
        settleUi();
    }
};

TEST_F(PreviewMarkupTest, StrokesAndATextBoxDrawnWithTheMouseGoIntoTheFileWhenTheScreenIsLeft)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    // Rendered before any markup, so the table area can be compared pixel for pixel once the marks
    // are written.
    const QImage before = PDFTools::render(path, 1);
    // Where the marks go is blank before.
    ASSERT_EQ(PDFTools::darkPixels(before, QRect(100, 560, 412, 200)), 0);

    auto *screen = openForMarkup();
    // Drawn before any colour or width is chosen, so it uses the defaults, which the render below
    // expects to be black.
    drag(viewport(screen), line(screen, {120, 600}, {320, 600}));
    press("markupColor:red");
    press("markupWidth:thick");
    drag(viewport(screen), line(screen, {360, 580}, {480, 680}));
    press("markupColor:black");
    typeTextBox(screen, {120, 700}, "Checked by Ann");
    // Two ink strokes plus one text box.
    ASSERT_EQ(screen->session().marks().size(), 3);
    // Nothing is written while the screen is open.
    EXPECT_EQ(writtenAnnotations(path).size(), 0);

    leave();
    const QList<WrittenAnnotation> annotations = writtenAnnotations(path);
    EXPECT_EQ(countSubtype(annotations, "/Ink"), 2);
    EXPECT_EQ(countSubtype(annotations, "/FreeText"), 1);
    for (const WrittenAnnotation &a : annotations) {
        SCOPED_TRACE(a.subtype.toStdString());
        // Each annotation brings its own /Form appearance stream with a bounding box.
        EXPECT_TRUE(a.appearanceIsStream);
        EXPECT_EQ(a.appearance.value("/Subtype").toString(), "/Form");
        EXPECT_TRUE(a.appearance.contains("/BBox"));
        if (a.subtype == "/FreeText") {
            EXPECT_EQ(a.dict.value("/Contents").toString(), "u:Checked by Ann");
        } else {
            // Each stroke is its own /Ink annotation holding a single path.
            EXPECT_EQ(a.dict.value("/InkList").toArray().size(), 1);
        }
    }
    EXPECT_EQ(PDFTools::qpdfCheck(path), "");

    // Poppler draws the marks where the mouse went.
    const QImage page = PDFTools::render(path, 1);
    // A band 140 wide along y 600, inside the 120 to 320 stroke with its ends left out.
    EXPECT_GT(PDFTools::countNear(page, QRect(150, 597, 140, 7), Qt::black, 80), 150);
    // The red line from (360, 580) to (480, 680) passes (420, 630), inside this 20 by 20 square.
    EXPECT_GT(PDFTools::countNear(page, QRect(410, 615, 20, 20), red, 70), 40);
    // The colour change applies only to strokes drawn after it: the first stroke holds no red.
    EXPECT_EQ(PDFTools::countNear(page, QRect(150, 597, 140, 7), red, 70), 0);
    EXPECT_GT(PDFTools::darkPixels(page, QRect(120, 690, 110, 20)), 40);
    // The table itself is untouched.
    EXPECT_EQ(page.copy(0, 0, 612, 400), before.copy(0, 0, 612, 400));
}

// What text boxes typed in the preview say reads back as typed once the file
// is flattened (as printing and other viewers' flattening do), in QtPdf (the
// preview's own reader: its text and its search) and in pdftotext:
// right-to-left words in brackets of every kind, alone, with a number after
// them, and brackets standing apart from the letters.
TEST_F(PreviewMarkupTest, TextBoxesReadAsTypedOnceFlattenedWithTheirBrackets)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    const QStringList typed{
        QString::fromUtf8("שלום (עולם)"),   QString::fromUtf8("(חשובה)"),
        QString::fromUtf8("ملاحظة [مهمة] 7"), QString::fromUtf8("הערה {דחוף} 12"),
        QString::fromUtf8("ملاحظة <مهمة>"),  QString::fromUtf8("שלום ( עולם )"),
    };
    auto *screen = openForMarkup();
    // Boxes start at y 560, 590, 620 and so on, 30 apart, so each sits on its own line.
    for (qsizetype i = 0; i < typed.size(); ++i)
        typeTextBox(screen, {120, 560 + 30.0 * qreal(i)}, typed[i]);
    const QList<PDFMark> marks = screen->session().marks();
    ASSERT_EQ(marks.size(), typed.size());
    // Done writes the marks while the screen stays open.
    press("previewMarkupDone");
    ASSERT_EQ(countSubtype(writtenAnnotations(path), "/FreeText"), typed.size());

    QTemporaryDir dir;
    const QString flat = dir.filePath("flat.pdf");
    ASSERT_EQ(PDFTools::run("qpdf", {"--flatten-annotations=all", path, flat}).exitCode, 0);
    QPdfDocument reader;
    ASSERT_EQ(reader.load(flat), QPdfDocument::Error::None);
    const QString shown = reader.getAllText(0).text();
    // QtPdf's search passes over spaces: "(עולם)" is found in "( עולם )" too.
    const QString all = typed.join(QString()).remove(QLatin1Char(' '));
    for (qsizetype i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(typed[i].toStdString());
        const QRectF box = marks[i].rect;
        const QString copied = QString::fromUtf8(
            PDFTools::run("pdftotext", {"-f", "1", "-l", "1", "-x", QString::number(int(box.x()) - 2), "-y",
                                        QString::number(int(box.y()) - 2), "-W", QString::number(int(box.width()) + 4),
                                        "-H", QString::number(int(box.height()) + 4), "-enc", "UTF-8", flat, "-"})
                .out);
        // Readers mark a right-to-left line with embedding controls: no characters of the text.
        EXPECT_EQ(copied.trimmed().remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]"))), typed[i])
            << "pdftotext";
        EXPECT_EQ(shown.count(typed[i]), 1) << "QtPdf: " << shown.toStdString();
        // Each word is found, with its brackets and without, as often as the boxes show it.
        QStringList words = typed[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : typed[i].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            words.append(QString(word).remove(QRegularExpression(QStringLiteral("[()\\[\\]{}<>]"))));
        words.removeDuplicates();
        for (const QString &word : words) {
            // Skips entries with no letter, such as "7", "12", or a lone bracket stripped to
            // nothing.
            if (!std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
                continue;
            QPdfSearchModel search;
            search.setDocument(&reader);
            search.setSearchString(word);
            const int wanted = int(all.count(word));
            (void)QTest::qWaitFor([&] { return search.rowCount({}) == wanted; }, 3000);
            EXPECT_EQ(search.rowCount({}), wanted) << "QtPdf's search for " << word.toStdString();
        }
    }
}

TEST_F(PreviewMarkupTest, DoneWritesTheMarksAndTheViewShowsThemFromTheFile)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    auto *screen = openForMarkup();
    drag(viewport(screen), line(screen, {120, 600}, {320, 600}));
    press("previewMarkupDone");
    EXPECT_FALSE(screen->isMarkingUp());
    // The session is emptied once its marks are in the file.
    EXPECT_TRUE(screen->session().isEmpty());
    EXPECT_EQ(countSubtype(writtenAnnotations(path), "/Ink"), 1);

    // The page comes back from the file with the annotation drawn in it.
    ASSERT_TRUE(drawn(screen));
    settleUi();
    const QImage shown = screen->markupView()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // at() gives logical viewport coordinates, while the grabbed image is in device pixels, hence
    // the scale by the device pixel ratio.
    const QPoint middle = at(screen, 0, {220, 600}) * shown.devicePixelRatio();
    EXPECT_GT(PDFTools::darkPixels(shown, QRect(middle - QPoint(3, 3), QSize(7, 7))), 5);
}

TEST_F(PreviewMarkupTest, UndoTakesTheLastStrokeBackBeforeItIsSavedAndRedoBringsItAgain)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    auto *screen = openForMarkup();
    auto *undo = find<QAbstractButton>("markupUndo");
    auto *redo = find<QAbstractButton>("markupRedo");
    EXPECT_FALSE(undo->isEnabled());
    drag(viewport(screen), line(screen, {120, 580}, {320, 580}));
    drag(viewport(screen), line(screen, {120, 640}, {320, 640}));
    drag(viewport(screen), line(screen, {120, 700}, {320, 700}));
    EXPECT_TRUE(undo->isEnabled());
    press("markupUndo");
    press("markupUndo");
    // Three strokes less two undos leaves one; redo brings back the second.
    EXPECT_EQ(screen->session().marks().size(), 1);
    EXPECT_TRUE(redo->isEnabled());
    press("markupRedo");
    EXPECT_EQ(screen->session().marks().size(), 2);
    press("markupUndo");
    // A new stroke ends what could be redone.
    drag(viewport(screen), line(screen, {400, 580}, {500, 580}));
    EXPECT_FALSE(redo->isEnabled());
    leave();

    const QImage page = PDFTools::render(path, 1);
    EXPECT_EQ(countSubtype(writtenAnnotations(path), "/Ink"), 2);
    // The kept strokes are the first one at y 580 and the new one from x 400 to 500; the ones at
    // 640 and 700 are gone.
    EXPECT_GT(PDFTools::darkPixels(page, QRect(150, 577, 140, 7)), 100);
    EXPECT_EQ(PDFTools::darkPixels(page, QRect(150, 637, 140, 7)), 0);
    EXPECT_EQ(PDFTools::darkPixels(page, QRect(150, 697, 140, 7)), 0);
    EXPECT_GT(PDFTools::darkPixels(page, QRect(420, 577, 60, 7)), 30);
}

TEST_F(PreviewMarkupTest, NothingIsWrittenWhenNothingWasMarked)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    const QByteArray original = bytes(path);
    // The modification time is checked too, so a rewrite with identical bytes would still fail the
    // test.
    const QDateTime modified = QFileInfo(path).lastModified();
    auto *screen = openForMarkup();
    // A text box left empty is no mark; a stroke undone is none either.
    typeTextBox(screen, {120, 700}, "");
    drag(viewport(screen), line(screen, {120, 600}, {320, 600}));
    press("markupUndo");
    press("previewMarkupDone");
    leave();
    EXPECT_EQ(bytes(path), original);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
}

TEST_F(PreviewMarkupTest, TheHighlighterCoversTheTextDraggedOver)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    const QList<PDFTools::Word> words = PDFTools::words(path);
    const auto word =
        std::find_if(words.cbegin(), words.cend(), [](const PDFTools::Word &w) { return w.text == "Question"; });
    ASSERT_NE(word, words.cend());
    const QRectF box = word->box;
    auto *screen = openForMarkup();
    press("markupHighlighter");
    // Inset by one unit at each end and kept at the word's vertical centre, in 8 steps.
    drag(viewport(screen), line(screen, {box.left() + 1, box.center().y()}, {box.right() - 1, box.center().y()}, 8));
    ASSERT_EQ(screen->session().marks().size(), 1);
    leave();

    const QList<WrittenAnnotation> annotations = writtenAnnotations(path);
    ASSERT_EQ(countSubtype(annotations, "/Highlight"), 1);
    const QJsonArray quad = annotations.first().dict.value("/QuadPoints").toArray();
    // One quadrilateral: four corners given as x, y pairs.
    ASSERT_EQ(quad.size(), 8);
    // The quad lies over the word (page space: y upwards from the bottom).
    const double pageHeight = 792;
    EXPECT_NEAR(quad.at(0).toDouble(), box.left(), 3);
    EXPECT_NEAR(quad.at(2).toDouble(), box.right(), 3);
    // Index 1 is the first corner's y and index 5 the third's; subtracting from 792 turns them
    // back into top and bottom.
    EXPECT_NEAR(pageHeight - quad.at(1).toDouble(), box.top(), 4);
    EXPECT_NEAR(pageHeight - quad.at(5).toDouble(), box.bottom(), 4);
    EXPECT_EQ(PDFTools::qpdfCheck(path), "");
    // Drawn multiplied: yellow around the glyphs, the glyphs still dark.
    const QImage page = PDFTools::render(path, 1);
    const QRect inside = box.toRect().adjusted(1, 1, -1, -1);
    // More than a third of the inner pixels must be the highlight yellow.
    EXPECT_GT(PDFTools::countNear(page, inside, QColor(255, 221, 0), 40), inside.width() * inside.height() / 3);
    EXPECT_GT(PDFTools::darkPixels(page, inside), 10);
}

TEST_F(PreviewMarkupTest, ALockedFileAsksItsPasswordAgainUntilRightAndStaysLockedAfterMarkup)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Site visit 1.pdf"), QStringLiteral("Site checks"),
                                           QStringLiteral("s3cret")));
    auto *screen = open("Site checks", "Site visit 1.pdf");
    AlertController *prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->alertTitle(), "Enter the PDF password");
    EXPECT_EQ(prompt->message(), "");
    ASSERT_EQ(prompt->textFields().size(), 1);
    EXPECT_EQ(prompt->textFields().first()->echoMode(), QLineEdit::Password);
    // No pages load until the password is given.
    EXPECT_EQ(screen->pageCount(), 0);

    QTest::keyClicks(prompt->textFields().first(), "wrong");
    prompt->pressAction("Submit");
    settleUi();
    // A wrong password loads nothing and a fresh prompt is presented.
    EXPECT_EQ(screen->pageCount(), 0);
    prompt = AlertController::presentedAlert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->alertTitle(), "Enter the PDF password");
    QTest::keyClicks(prompt->textFields().first(), "s3cret");
    // Return submits the prompt, like the Submit action.
    QTest::keyClick(prompt->textFields().first(), Qt::Key_Return);
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_EQ(screen->pageCount(), 1);
    ASSERT_TRUE(drawn(screen));

    press("previewMarkup");
    drag(viewport(screen), line(screen, {120, 600}, {320, 600}));
    // Done writes and reads the file again without asking once more.
    press("previewMarkupDone");
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    // The page is read back from the file without a new prompt.
    EXPECT_EQ(screen->pageCount(), 1);
    press("previewMarkup");
    drag(viewport(screen), line(screen, {120, 640}, {320, 640}));
    leave();

    // Still AES-256 with the same password, and with the strokes.
    EXPECT_TRUE(DocumentsHandler::isEncryptedFile(path));
    EXPECT_NE(PDFTools::run("qpdf", {"--check", path}).exitCode, 0);
    EXPECT_NE(PDFTools::run("qpdf", {"--check", "--password=wrong", path}).exitCode, 0);
    EXPECT_EQ(PDFTools::run("qpdf", {"--check", "--password=s3cret", path}).exitCode, 0);
    const QString encryption =
        QString::fromUtf8(PDFTools::run("qpdf", {"--show-encryption", "--password=s3cret", path}).out);
    // Revision 6 with AESv3 is how qpdf reports 256-bit AES encryption.
    EXPECT_TRUE(encryption.contains("R = 6")) << encryption.toStdString();
    EXPECT_TRUE(encryption.contains("AESv3")) << encryption.toStdString();
    EXPECT_EQ(countSubtype(writtenAnnotations(path, "s3cret"), "/Ink"), 2);
    QTemporaryDir dir;
    // The render goes through a decrypted copy, since it is given no password.
    const QImage page = PDFTools::render(decrypted(path, "s3cret", dir), 1);
    EXPECT_GT(PDFTools::darkPixels(page, QRect(150, 597, 140, 7)), 100);
    EXPECT_GT(PDFTools::darkPixels(page, QRect(150, 637, 140, 7)), 100);
}

TEST_F(PreviewMarkupTest, CancellingThePasswordLeavesTheScreenEmpty)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    ASSERT_FALSE(DocumentsHandler::lockPDF(QStringLiteral("Site visit 1.pdf"), QStringLiteral("Site checks"),
                                           QStringLiteral("s3cret")));
    const QByteArray locked = bytes(path);
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_NE(AlertController::presentedAlert(), nullptr);
    AlertController::presentedAlert()->pressAction("Cancel");
    settleUi();
    EXPECT_EQ(AlertController::presentedAlert(), nullptr);
    EXPECT_EQ(screen->pageCount(), 0);
    // Cancelling shows no message in place of the pages.
    EXPECT_FALSE(find<QWidget>("previewMessage")->isVisible());
    // Markup cannot start with no pages loaded.
    EXPECT_FALSE(screen->setMarkingUp(true));
    leave();
    EXPECT_EQ(bytes(path), locked);
}

TEST_F(PreviewMarkupTest, AFailedWriteLeavesTheOriginalByteForByteAndSaysWhy)
{
    const QString path = makeFormPDF("Site checks", "Site visit 1");
    const QByteArray original = bytes(path);
    auto *screen = openForMarkup();
    drag(viewport(screen), line(screen, {120, 600}, {320, 600}));
    {
        // Files may not grow past 1 KB: the new version cannot be written.
        FileSizeLimit limit(1024);
        press("previewMarkupDone");
    }
    AlertController *error = AlertController::presentedAlert();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->alertTitle(), "Error");
    EXPECT_TRUE(error->message().contains("not enough space")) << error->message().toStdString();
    EXPECT_EQ(bytes(path), original);
    // The marks are kept and the tools stay out, to try again.
    EXPECT_TRUE(screen->isMarkingUp());
    EXPECT_EQ(screen->session().marks().size(), 1);
    error->pressAction("OK");
    settleUi();

    {
        FileSizeLimit limit(1024);
        // Leaving tries to write the kept marks again and, under the same limit, fails the same
        // way.
        leave();
    }
    error = AlertController::presentedAlert();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->alertTitle(), "Error");
    EXPECT_EQ(bytes(path), original);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Site visit 1.pdf"});
}

} // namespace
