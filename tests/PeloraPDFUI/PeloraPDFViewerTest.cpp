/*
 * Tests PeloraPDFViewer. It loads its view only when first shown, and then shows the file in a
 * single QPdfView fitted to the width. The view keeps the frame the viewer had at that moment. A
 * missing file or one that is not a PDF gives a loaded screen with no view. Each test writes its
 * PDFs into a temporary folder that is removed with the fixture.
 */
#include "PeloraPDFViewer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

class PeloraPDFViewerTest : public ::testing::Test {
protected:
    // QPdfWriter starts on a first page, so newPage is called only before each page after it. Each
    // page carries its number as text.
    QString writePDF(int pages)
    {
        const QString path = m_dir.path() + QStringLiteral("/shown.pdf");
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(i + 1));
        }
        return path;
    }
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir m_dir;
};

TEST_F(PeloraPDFViewerTest, ShowsTheFileFittedInTheFrameItLoadedWith)
{
    PeloraPDFViewer viewer(QUrl::fromLocalFile(writePDF(2)));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Preview"));
    // Nothing is loaded before the first show; resizing alone does not load it.
    EXPECT_FALSE(viewer.isViewLoaded());
    viewer.resize(390, 700);
    viewer.show();
    ASSERT_TRUE(viewer.isViewLoaded());
    QPdfView *view = viewer.pdfView();
    ASSERT_NE(view, nullptr);
    // The view can be found by its object name "pdfView" as a child of the viewer.
    EXPECT_EQ(viewer.findChild<QPdfView *>(QStringLiteral("pdfView")), view);
    ASSERT_NE(view->document(), nullptr);
    EXPECT_EQ(view->document()->pageCount(), 2);
    EXPECT_EQ(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 390, 700));

    viewer.resize(800, 900); // the view keeps the frame it got
    EXPECT_EQ(view->geometry(), QRect(0, 0, 390, 700));
    // A second loadViewIfNeeded after loading adds no second view.
    viewer.loadViewIfNeeded();
    EXPECT_EQ(viewer.findChildren<QPdfView *>().size(), 1);
}

TEST_F(PeloraPDFViewerTest, AFileThatWillNotOpenLeavesTheScreenEmpty)
{
    QFile junk(path("junk.pdf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no pdf");
    junk.close();
    // The missing file and the file that is not a PDF are expected to behave alike. The viewer
    // still keeps the URL it was given.
    for (const QString &file : {path("missing.pdf"), path("junk.pdf")}) {
        PeloraPDFViewer viewer(QUrl::fromLocalFile(file));
        viewer.resize(390, 700);
        viewer.show();
        EXPECT_TRUE(viewer.isViewLoaded());
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Preview"));
        EXPECT_EQ(viewer.pdfView(), nullptr) << file.toStdString();
        EXPECT_TRUE(viewer.findChildren<QPdfView *>().isEmpty()) << file.toStdString();
        EXPECT_EQ(viewer.fileUrl(), QUrl::fromLocalFile(file));
    }
}

} // namespace
