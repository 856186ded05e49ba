/*
 * Shared fixture, fakes and file helpers for the preview tests. PreviewTest switches the scheduler
 * to a test clock, makes US English the default locale and points PDFCreator at a temporary
 * Documents root. It also makes every synthesizer a RecordingSpeechSynthesizer that writes to one
 * shared SpeechLog, then builds a window whose navigation stack the preview is pushed onto.
 * TearDown destroys the window first and then undoes each setting. Helpers write form and text
 * PDFs into Documents/PDF/folder, push and pop a preview screen, wait for pages, press buttons by
 * object name and drag. writtenAnnotations reads a written file's annotations from qpdf's JSON
 * output.
 */
#pragma once

#include "AppWindow.h"
#include "MainScheduler.h"
#include "NavigationController.h"
#include "ObjectDatabase.h"
#include "PDFCreator.h"
#include "PDFMarkupView.h"
#include "PDFRendererContext.h"
#include "PDFTools.h"
#include "PDFTypefaces.h"
#include "PeloraPDFPreviewViewController.h"
#include "SpeechSynthesizer.h"
#include "TempRoot.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <memory>

// What the speech fakes were asked, kept beyond the fakes themselves (the
// screen deletes its synthesizer when reading stops).
struct SpeechLog {
    // Every utterance passed to speak, in order, across all synthesizers the factory made.
    QList<SpeechSynthesizer::Utterance> spoken;
    // Counts only stops that interrupted speech that was still going.
    int stops = 0;
};

class RecordingSpeechSynthesizer : public SpeechSynthesizer {
public:
    // The log is shared with the fixture, so it outlives this fake when the screen deletes it.
    explicit RecordingSpeechSynthesizer(std::shared_ptr<SpeechLog> log) : m_log(std::move(log)) {}
    void speak(const Utterance &utterance) override
    {
        m_log->spoken.append(utterance);
        m_speaking = true;
    }
    void stopSpeaking() override
    {
        // Stopping when already silent, for example after finishSpeaking, is not counted.
        if (m_speaking)
            ++m_log->stops;
        m_speaking = false;
    }
    bool isSpeaking() const override { return m_speaking; }
    // Ends as the voice would at the end of the text.
    void finishSpeaking()
    {
        m_speaking = false;
        // Emits finished as a real voice would, so the screen reacts as it does when speech runs
        // out.
        Q_EMIT finished();
    }

private:
    std::shared_ptr<SpeechLog> m_log;
    bool m_speaking = false;
};

// One annotation of a written PDF, as qpdf --json shows it.
struct WrittenAnnotation {
    QString subtype;
    QJsonObject dict;
    // True when the annotation's /AP /N entry refers to an object that has a stream.
    bool appearanceIsStream = false;
    QJsonObject appearance; // the /N stream's dictionary
};

inline QList<WrittenAnnotation> writtenAnnotations(const QString &path, const QString &password = QString())
{
    // --json-key=qpdf limits the output to the objects section.
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("--json-key=qpdf")};
    if (!password.isEmpty())
        arguments << QStringLiteral("--password=") + password;
    arguments << path;
    const PDFTools::Result r = PDFTools::run(QStringLiteral("qpdf"), arguments);
    // The second element of the "qpdf" array maps object keys such as "obj:..." to their values.
    const QJsonObject objects = QJsonDocument::fromJson(r.out).object().value("qpdf").toArray().at(1).toObject();
    QList<WrittenAnnotation> found;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject dict = it.value().toObject().value("value").toObject();
        // Objects that are not annotations are skipped.
        if (dict.value("/Type").toString() != "/Annot")
            continue;
        WrittenAnnotation a;
        a.subtype = dict.value("/Subtype").toString();
        a.dict = dict;
        // /N is read as a reference string; when it is a dictionary rather than a reference,
        // toString gives an empty string, the lookup finds nothing and appearanceIsStream stays
        // false.
        const QString normal = dict.value("/AP").toObject().value("/N").toString();
        const QJsonObject target = objects.value("obj:" + normal).toObject();
        a.appearanceIsStream = target.contains("stream");
        a.appearance = target.value("stream").toObject().value("dict").toObject();
        found.append(a);
    }
    return found;
}

inline int countSubtype(const QList<WrittenAnnotation> &annotations, const QString &subtype)
{
    // Counts annotations whose /Subtype string matches exactly, as in "/Stamp".
    return int(std::count_if(annotations.cbegin(), annotations.cend(),
                             [&](const WrittenAnnotation &a) { return a.subtype == subtype; }));
}

// The window with a navigation stack the preview is pushed onto, a Documents
// folder of its own, English as the language and recording speech.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test clock is switched on first, before any widget or timer is made.
        MainScheduler::useTestClock(true);
        // The locale and Documents root are saved before they are changed, so TearDown can put
        // them back.
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_previousDocuments = PDFCreator::documentsRoot();
        PDFCreator::setDocumentsRoot(root.documents());
        // Each synthesizer made captures the same shared log, so speech stays recorded after the
        // screen deletes its synthesizer.
        SpeechSynthesizer::setFactory([log = speech] { return std::make_unique<RecordingSpeechSynthesizer>(log); });
        window = std::make_unique<AppWindow>();
        window->resize(390, 844);
        home = new ViewController;
        navigation = new NavigationController(home);
        window->setRootViewController(navigation);
        window->show();
        settleUi();
    }
    void TearDown() override
    {
        // The window and screens go first, while the fake factory and the Documents root are still
        // in place for any stop they make on the way out.
        window.reset();
        settleUi();
        SpeechSynthesizer::setFactory(nullptr);
        PDFCreator::setDocumentsRoot(m_previousDocuments);
        QLocale::setDefault(m_previousLocale);
        // Closes this thread's database connections so nothing stays open on the temporary root.
        ObjectDatabase::closeThreadConnections();
        MainScheduler::useTestClock(false);
    }

    // A filled form's PDF in Documents/PDF/folder, as the generation screen
    // writes it (rows as a table, Subject from the rows).
    QString makeFormPDF(const QString &folder, const QString &title, int rowCount = 6)
    {
        QList<PDFModel> rows;
        for (int i = 0; i < rowCount; ++i)
            rows.append(PDFModel(QStringLiteral("Question %1").arg(i + 1), QStringLiteral("Answer %1").arg(i + 1)));
        // Written through PDFCreator as a form is; insertSearchText then adds the text, which the
        // read-aloud tests expect as the file's Subject.
        PDFCreator creator(rows, title, folder, PDFFont::large, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        creator.insertSearchText();
        return root.documents() + "/PDF/" + folder + "/" + title + ".pdf";
    }

    // A plain document of lines of text, page after page, in Documents/PDF/folder.
    QString makeTextPDF(const QString &folder, const QString &title, int pages, int linesPerPage = 30)
    {
        // A letter page in points; each line falls 20 points below the last, starting at 72.
        PDFRendererContext context(QSizeF(612, 792));
        for (int page = 0; page < pages; ++page) {
            context.beginPage();
            QPainter &painter = context.painter();
            painter.setFont(PDFTypefaces::regular(12));
            for (int line = 0; line < linesPerPage; ++line)
                painter.drawText(QPointF(72, 72 + line * 20),
                                 QStringLiteral("Page %1 line %2").arg(page + 1).arg(line + 1));
        }
        const QString path = root.documents() + "/PDF/" + folder + "/" + title + ".pdf";
        // The folder may not exist yet, because this file is written outside PDFCreator.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(context.finish());
        return path;
    }

    // Folder and file are optional so a screen can be opened without either.
    PeloraPDFPreviewViewController *open(const std::optional<QString> &folder, const std::optional<QString> &file)
    {
        auto *screen = new PeloraPDFPreviewViewController;
        screen->setTemplateName(folder);
        screen->setFormId(file);
        navigation->pushViewController(screen, false);
        settleUi();
        return screen;
    }
    // Waits (bounded) for QtPdf's worker to deliver the page.
    static bool drawn(PeloraPDFPreviewViewController *screen, int page = 0)
    {
        // Gives up after 5 seconds and returns false, so callers can assert on the result.
        return QTest::qWaitFor([&] { return screen->markupView()->isPageDrawn(page); }, 5000);
    }
    void leave()
    {
        navigation->popViewController(false);
        settleUi();
    }
    template <class T> T *find(const QString &name) const
    {
        // Settling first lets widgets made by pending UI work exist before the search.
        settleUi();
        return window->findChild<T *>(name);
    }
    void press(const QString &objectName)
    {
        auto *button = find<QAbstractButton>(objectName);
        // Stops only this helper on failure; the calling test goes on.
        ASSERT_NE(button, nullptr) << objectName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settleUi();
    }

    // A drag with the left button through the points (viewport coordinates).
    static void drag(QWidget *viewport, const QList<QPoint> &points)
    {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, points.first());
        for (qsizetype i = 1; i < points.size(); ++i) {
            // Each move event carries the left button as held, so the view sees a drag and not a
            // hover.
            QMouseEvent move(QEvent::MouseMove, points[i], viewport->mapToGlobal(points[i]), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, points.last());
    }
    // The viewport point of a page point.
    static QPoint at(PeloraPDFPreviewViewController *screen, int page, const QPointF &point)
    {
        return screen->markupView()->toViewport(page, point).toPoint();
    }

    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        // An unreadable or missing file gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A temporary folder tree for this test; its documents() path is the root given to PDFCreator.
    TempRoot root;
    std::unique_ptr<AppWindow> window;
    ViewController *home = nullptr;
    NavigationController *navigation = nullptr;
    // Shared with the synthesizer factory, and read by the tests after speech stops.
    std::shared_ptr<SpeechLog> speech = std::make_shared<SpeechLog>();

private:
    QLocale m_previousLocale;
    QString m_previousDocuments;
};
