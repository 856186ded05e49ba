// The forms tab opening the PDF screen on "Export PDF" and closing it again.
#include "SignScreenFixture.h"

#include "MainCoordinatorDecorator.h"
#include "PeloraPDFViewController.h"
#include "TabOneCoordinator.h"

#include <QPdfDocument>

using namespace pdftest;

namespace {

// The tab is started per test through startTab rather than in SetUp.
class FormsTabPDFTest : public SignScreenTest {
protected:
    // The decorator is set before start(), and its navigation controller becomes the window's
    // root.
    void startTab()
    {
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        tab->start();
        navigation = tab->coordinator()->navigationController();
        window->setRootViewController(navigation);
        window->show();
        settleUi();
    }
    size_t children() const { return tab->coordinator()->childCoordinators().size(); }

    std::shared_ptr<TabOneCoordinator> tab = std::make_shared<TabOneCoordinator>();
};

} // namespace

TEST_F(FormsTabPDFTest, ExportPDFPushesThePDFScreenWithTheFormsInputsAndItsClosingRemovesIt)
{
    startTab();
    ASSERT_EQ(children(), 1u);
    // Two rows go in, so the screen's PDF model holds two; the push adds a second child.
    tab->showPDF(nullptr, QStringLiteral("Site visit"), formRows(2), QStringLiteral("Inspection"));
    settleUi();
    auto *screen = qobject_cast<SignViewController *>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->formId(), "Site visit");
    EXPECT_EQ(screen->templateName(), "Inspection");
    ASSERT_TRUE(screen->pdfModel().has_value());
    EXPECT_EQ(screen->pdfModel()->size(), 2);
    ASSERT_EQ(children(), 2u);
    EXPECT_EQ(screen->coordinator(), tab->coordinator()->childCoordinators().back());
    EXPECT_EQ(screen->coordinatorDelegate(), std::dynamic_pointer_cast<SignViewViewCoordinatorDelegate>(tab));

    // The whole road's end: the PDF written where the form's names say, then shown.
    press(screen->form()->submitButton());
    // After the screen finishes, the presenter holds one path built from the template name and the
    // form id.
    ASSERT_TRUE(waitUntilDone(screen));
    EXPECT_EQ(presenter->paths, QStringList({pdfPath("Inspection", "Site visit")}));
    // Producing the PDF does not release the screen's child.
    EXPECT_EQ(children(), 2u);

    // Popping the screen on its own releases its child, leaving the tab's first one.
    navigation->popViewController();
    settleUi();
    EXPECT_EQ(children(), 1u);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

TEST_F(FormsTabPDFTest, APDFFileAskedForIsPresentedInTheViewerAndItsCloseTakesItDown)
{
    startTab();
    const QString file = pdfPath("Inspection", "Preview_Site visit");
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A one-row PDF written ahead, so the viewer has a real one-page file.
    out.write(PDFCreator::renderTablePDF(formRows(1), std::nullopt, std::nullopt, std::nullopt,
                                         QStringLiteral("Inspection"), std::nullopt));
    out.close();

    tab->showPDFFile(nullptr, QUrl::fromLocalFile(file));
    settleUi();
    // The viewer is presented rather than pushed, so it is found under the window instead of as
    // the top screen.
    auto *viewer = window->findChild<PeloraPDFViewController *>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->fileUrl(), QUrl::fromLocalFile(file));
    ASSERT_NE(viewer->document(), nullptr);
    EXPECT_EQ(viewer->document()->pageCount(), 1);
    ASSERT_EQ(children(), 2u);

    // The viewer may be destroyed once closed; the QPointer turns null instead of dangling.
    QPointer<PeloraPDFViewController> guard = viewer;
    tab->close(tab->coordinator()->childCoordinators().back());
    settleUi();
    // Advances the test clock so the close work queued on the scheduler runs.
    MainScheduler::advance(1.0);
    settleUi();
    EXPECT_EQ(children(), 1u);
    EXPECT_TRUE(guard.isNull() || !guard->isPresented());
}
