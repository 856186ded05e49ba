// Where the preview shows a search result: in view across and down, at any
// zoom, after "Fit", and after the marks are written with "Done".
#include "PreviewTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// Four pages, each with "west N" at the left margin and "east N" at the right
// one, lower on every page.
constexpr qreal wordX[] = {40, 530};
// Page 0 gives 150 and page 3 gives 510, so a result on each page sits at a different height.
qreal wordY(int page)
{
    return 150 + page * 120;
}

class PreviewSearchView : public PreviewTest {
protected:
    QString makeEastWestPDF()
    {
        // 612 by 792 points is a US Letter page.
        PDFRendererContext context(QSizeF(612, 792));
        for (int page = 0; page < 4; ++page) {
            context.beginPage();
            QPainter &painter = context.painter();
            painter.setFont(PDFTypefaces::regular(12));
            painter.drawText(QPointF(wordX[0], wordY(page)), QStringLiteral("west %1").arg(page + 1));
            painter.drawText(QPointF(wordX[1], wordY(page)), QStringLiteral("east %1").arg(page + 1));
        }
        // Written under the documents root's PDF folder, so open("Site checks", "Compass.pdf")
        // finds it.
        const QString path = root.documents() + QStringLiteral("/PDF/Site checks/Compass.pdf");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(context.finish());
        return path;
    }
    PeloraPDFPreviewViewController *openCompass()
    {
        makeEastWestPDF();
        auto *screen = open(QStringLiteral("Site checks"), QStringLiteral("Compass.pdf"));
        EXPECT_TRUE(drawn(screen));
        return screen;
    }
    // Steps the zoom to percent with the buttons.
    void zoomTo(int percent)
    {
        const auto shown = [&] { return find<QLabel>("previewZoomLabel")->text().chopped(2).toInt(); };
        // Stops after 12 presses, so a zoom that never hits percent exactly ends in the assertion
        // instead of looping.
        for (int i = 0; i < 12 && shown() != percent; ++i)
            press(shown() < percent ? "previewZoomIn" : "previewZoomOut");
        ASSERT_EQ(find<QLabel>("previewZoomLabel")->text(), QStringLiteral("%1 %").arg(percent));
    }
    void search(const QString &text, const QString &count)
    {
        auto *field = find<QLineEdit>("previewSearch");
        // Clearing first means the count waited for belongs to this text alone.
        field->clear();
        QTest::keyClicks(field, text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return find<QLabel>("previewSearchCount")->text() == count; }, 5000))
            << find<QLabel>("previewSearchCount")->text().toStdString();
        settleUi();
    }
    // Whether the word at (side, page) lies wholly in the view.
    static bool inView(PeloraPDFPreviewViewController *screen, int side, int page)
    {
        PDFMarkupView *view = screen->markupView();
        // The box runs from 10 points above the baseline to 3 below and is 40 points wide, enough
        // to hold the 12-point word. For "east 3" on page 2 that is x 530 to 570 and y 380 to 393,
        // mapped to viewport coordinates.
        const QRectF word(view->toViewport(page, QPointF(wordX[side], wordY(page) - 10)),
                          view->toViewport(page, QPointF(wordX[side] + 40, wordY(page) + 3)));
        return QRectF(view->viewport()->rect()).contains(word);
    }
    QString pageLabel() { return find<QLabel>("previewPageLabel")->text(); }
};

TEST_F(PreviewSearchView, AtOneHundredAndFiftyPercentAResultIsScrolledIntoViewAcrossAndDown)
{
    auto *screen = openCompass();
    zoomTo(150);
    // At 150 % the page must be wider than the view, so reaching an east word needs a horizontal
    // scroll.
    ASSERT_GT(screen->markupView()->horizontalScrollBar()->maximum(), 0); // wider than the view
    const struct {
        const char *text;
        int side;
        int page;
    } cases[] = {{"east 3", 1, 2}, {"west 4", 0, 3}, {"east 1", 1, 0}, {"west 2", 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        search(QString::fromLatin1(c.text), QStringLiteral("1 / 1"));
        EXPECT_TRUE(inView(screen, c.side, c.page));
        EXPECT_EQ(pageLabel(), QStringLiteral("%1 / 4").arg(c.page + 1));
    }
}

TEST_F(PreviewSearchView, AfterFitThePageCounterShowsThePageOfTheResultInView)
{
    auto *screen = openCompass();
    zoomTo(150);
    search(QStringLiteral("east 3"), QStringLiteral("1 / 1"));
    for (const char *fit : {"previewFitWidth", "previewFitPage"}) {
        SCOPED_TRACE(fit);
        press(QString::fromLatin1(fit));
        EXPECT_TRUE(inView(screen, 1, 2));
        EXPECT_EQ(pageLabel(), QStringLiteral("3 / 4"));
        EXPECT_EQ(find<QLabel>("previewSearchCount")->text(), QStringLiteral("1 / 1"));
        // Puts the zoom back to 150 % so the next fit also starts from a view that is scrolled
        // across.
        zoomTo(150);
    }
}

TEST_F(PreviewSearchView, DoneInMarkupKeepsThePageAndTheResultShown)
{
    auto *screen = openCompass();
    // "east" is printed once on each page, which gives four results.
    search(QStringLiteral("east"), QStringLiteral("1 / 4"));
    press("previewSearchNext");
    press("previewSearchNext");
    ASSERT_EQ(find<QLabel>("previewSearchCount")->text(), QStringLiteral("3 / 4"));
    ASSERT_EQ(pageLabel(), QStringLiteral("3 / 4"));

    press("previewMarkup");
    ASSERT_TRUE(screen->isMarkingUp());
    // The stroke goes on page 2, where the third result is shown.
    drag(screen->markupView()->viewport(),
         {at(screen, 2, QPointF(100, 300)), at(screen, 2, QPointF(200, 320)), at(screen, 2, QPointF(300, 300))});
    press("previewMarkupDone");
    ASSERT_FALSE(screen->isMarkingUp());
    // The file is read again with the mark in it, and searched again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QLabel>("previewSearchCount")->text() == "3 / 4"; }, 5000))
        << find<QLabel>("previewSearchCount")->text().toStdString();
    settleUi();
    EXPECT_EQ(pageLabel(), QStringLiteral("3 / 4"));
    EXPECT_TRUE(inView(screen, 1, 2));
    // The stroke reached the file as a single /Ink annotation.
    EXPECT_EQ(countSubtype(writtenAnnotations(screen->previewItemPath().value()), QStringLiteral("/Ink")), 1);
}

} // namespace
