#pragma once

// A person at the PDF screen: the app's window with the forms tab's
// navigation stack, the screen pushed on it with the form's rows, the
// stores holding what the settings screens would have saved, and a document
// preview that records what it was asked to show.
#include "AlertController.h"
#include "AppPaths.h"
#include "AppWindow.h"
#include "CompanyNameLocalStore.h"
#include "ConsoleLog.h"
#include "DocumentPresenter.h"
#include "FileTree.h"
#include "MainScheduler.h"
#include "NavigationBar.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFCreator.h"
#include "PDFSettingsLocalStore.h"
#include "PDFTools.h"
#include "PeloraButton.h"
#include "PeloraForm.h"
#include "RecordingDocumentPresenter.h"
#include "ScopedSharedService.h"
#include "SignViewController.h"
#include "StampListLocalStore.h"
#include "TempRoot.h"
#include "UiTestSupport.h"
#include "VerifiedFileReplace.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>
#include <QToolButton>

namespace pdftest {

// Records the screen's reports.
class RecordingSignDelegate : public SignViewViewCoordinatorDelegate {
public:
    void close(const std::shared_ptr<CoordinatorClient> &coordinator) override { closed.push_back(coordinator); }
    void showPDFFile(const std::shared_ptr<CoordinatorClient> &, const QUrl &url) override { shown.append(url); }

    std::vector<std::shared_ptr<CoordinatorClient>> closed;
    QList<QUrl> shown;
};

inline QByteArray jpeg(const QColor &colour, int width = 190, int height = 110)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

inline QImage solid(const QColor &colour, int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The rows a filled form hands over: text answers, and pictures where given.
inline QList<PDFModel> formRows(int count, const QString &prefix = QStringLiteral("Field"))
{
    QList<PDFModel> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(PDFModel(QStringLiteral("%1 %2").arg(prefix).arg(i), QStringLiteral("Answer %1").arg(i)));
    return rows;
}

inline void storeStamp(const QString &name, const QColor &colour)
{
    Stamp stamp;
    stamp.stampName = name;
    stamp.stampImage = jpeg(colour);
    ASSERT_FALSE(StampListLocalStore().save(stamp));
}

inline void storeBranding(const std::optional<QString> &watermark, const std::optional<QColor> &logo = std::nullopt)
{
    PDFSettings settings;
    settings.watermark = watermark;
    if (logo)
        settings.logoImage = jpeg(*logo, 80, 80);
    ASSERT_FALSE(PDFSettingsLocalStore().save(settings));
    CompanyName letterhead;
    letterhead.companyName = QStringLiteral("Acme Inspections");
    letterhead.companyDetail_1 = QStringLiteral("Harbour Road 1");
    ASSERT_FALSE(CompanyNameLocalStore().save(letterhead));
}

// pdftoppm at a resolution where a drawn signature's thin strokes show.
inline QImage renderPage(const QString &path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    PDFTools::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                               QString::number(page), QStringLiteral("-l"), QString::number(page),
                                               QStringLiteral("-singlefile"), QStringLiteral("-png"), path, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Pixels darker than paper in a rectangle given in points.
inline int inkIn(const QImage &page, const QRectF &points, double scale, int threshold = 200)
{
    const QRect r = QRectF(points.topLeft() * scale, points.size() * scale).toRect() & page.rect();
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(line[x]) < threshold ? 1 : 0;
    }
    return ink;
}

// The watermark's strokes on page 1.
inline int watermarkInk(const QString &path)
{
    return PDFTools::watermarkPatches(renderPage(path, 1, 72));
}

inline QString allText(const QString &path)
{
    return QString::fromUtf8(PDFTools::run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).out);
}

// The texts of the caption annotations of one page (from 1), as qpdf's JSON
// shows the document's objects.
inline QStringList captions(const QString &path, int page)
{
    const PDFTools::Result r =
        PDFTools::run(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"),
                                               QStringLiteral("--json-key=qpdf"), path});
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    const QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    const QJsonObject objects = root.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    // A value, or what the reference standing in its place points to.
    const auto resolve = [&objects](const QJsonValue &value) {
        const QString text = value.toString();
        if (!text.endsWith(QLatin1String(" R")))
            return value;
        return objects.value(QStringLiteral("obj:") + text).toObject().value(QStringLiteral("value"));
    };
    QStringList texts;
    if (page < 1 || page > pages.size())
        return texts;
    const QJsonObject pageObject = resolve(pages.at(page - 1).toObject().value(QStringLiteral("object"))).toObject();
    for (const QJsonValue &annotation : resolve(pageObject.value(QStringLiteral("/Annots"))).toArray()) {
        const QJsonObject value = resolve(annotation).toObject();
        if (value.value(QStringLiteral("/Subtype")).toString() == QLatin1String("/FreeText"))
            texts.append(resolve(value.value(QStringLiteral("/Contents"))).toString().mid(2)); // "u:" text
    }
    return texts;
}

class SignScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainScheduler::useTestClock(true);
        m_previousDocuments = PDFCreator::documentsRoot();
        PDFCreator::setDocumentsRoot(root.documents());
        VerifiedFileReplace::setTemporaryRoot(AppPaths::temporaries());
        window->resize(AppWindow::defaultWidth, AppWindow::defaultHeight);
    }
    void TearDown() override
    {
        // A job still running must not outlive the temporary folder.
        QThreadPool::globalInstance()->waitForDone(30000);
        window.reset();
        settleUi();
        MainScheduler::clearTestTasks();
        MainScheduler::useTestClock(false);
        PDFCreator::setDocumentsRoot(m_previousDocuments);
        VerifiedFileReplace::setTemporaryRoot(QString());
        ObjectDatabase::closeThreadConnections();
    }

    // The forms tab pushes the screen with the form's inputs.
    SignViewController *open(const std::optional<QList<PDFModel>> &rows,
                             const std::optional<QString> &formId = QStringLiteral("Site visit"),
                             const std::optional<QString> &templateName = QStringLiteral("Inspection"))
    {
        auto *screen = new SignViewController;
        screen->setTemplateName(templateName);
        screen->setFormId(formId);
        screen->setPdfModel(rows);
        screen->setCoordinatorDelegate(delegate);
        navigation = new NavigationController(new ViewController);
        window->setRootViewController(navigation);
        window->show();
        settleUi();
        navigation->pushViewController(screen);
        settleUi();
        return screen;
    }

    QToolButton *barButton(const QString &name) const
    {
        return navigation->navigationBar()->findChild<QToolButton *>(name);
    }

    // Strokes across the left part of the pad, close together, so the
    // signature shows as ink at the foot of the PDF.
    void drawSignature(SignViewController *screen)
    {
        QWidget *pad = screen->findChild<QWidget *>(QStringLiteral("peloraSign"));
        ASSERT_NE(pad, nullptr);
        ASSERT_GT(pad->height(), 100);
        for (int y = 20; y < pad->height() - 20; y += 4) {
            QTest::mousePress(pad, Qt::LeftButton, Qt::NoModifier, QPoint(15, y));
            for (int x = 15; x <= pad->width() / 2; x += 20)
                QTest::mouseMove(pad, QPoint(x, y + (x / 20) % 2));
            QTest::mouseRelease(pad, Qt::LeftButton, Qt::NoModifier, QPoint(pad->width() / 2, y));
        }
    }

    // A person's press on the form's button: it acts when its shrink ends.
    static void press(PeloraButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        MainScheduler::advance(0.15);
    }

    void pickStamp(const QString &name)
    {
        QToolButton *stamp = barButton(QStringLiteral("stampButton"));
        ASSERT_NE(stamp, nullptr);
        QTest::mouseClick(stamp, Qt::LeftButton);
        settleUi();
        AlertController *sheet = AlertController::presentedAlert();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->pressAction(name));
        settleUi();
    }

    // Waits (bounded) until the worker's outcome has reached the screen.
    static bool waitUntilDone(SignViewController *screen)
    {
        return QTest::qWaitFor([screen] { return !screen->isGenerating(); }, 30000);
    }

    QString pdfPath(const QString &folder, const QString &name) const
    {
        return root.documents() + QStringLiteral("/PDF/") + folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    }
    // Where a form's throw-away preview is written: the app's private cache.
    QString previewPath(const QString &formId) const
    {
        return AppPaths::previews() + QStringLiteral("/Preview_") + formId + QStringLiteral(".pdf");
    }

    TempRoot root;
    ConsoleLog::Capture console;
    std::shared_ptr<RecordingDocumentPresenter> presenter = std::make_shared<RecordingDocumentPresenter>();
    ScopedSharedService<DocumentPresenter> installed{presenter};
    std::shared_ptr<RecordingSignDelegate> delegate = std::make_shared<RecordingSignDelegate>();
    std::unique_ptr<AppWindow> window = std::make_unique<AppWindow>();
    NavigationController *navigation = nullptr;

private:
    QString m_previousDocuments;
};

} // namespace pdftest
