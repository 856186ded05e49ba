/*
 * Shows a PDF preview that it reads fully into memory and then deletes from disk when the file
 * sits in the app's preview folder. viewDidLoad runs the steps in a fixed order: background,
 * navigation bar, openDocument, deletePreviewFile, layout. openDocument copies the file's bytes
 * into m_data, serves them through m_buffer, and loads the QPdfDocument from that buffer. Because
 * of this, removing the file afterwards does not affect the pages drawn later. The PDF view stays
 * hidden unless the document reaches Ready, and viewDidLayoutSubviews stacks it under the bar.
 */
#include "PeloraPDFViewController.h"

#include "AppPaths.h"
#include "Constants.h"
#include "CustomNavigationBar.h"
#include "LocalizationTable.h"
#include "PDFFileReader.h"
#include "PDFGenerationJob.h"
#include "PeloraPDFView.h"
#include "UiAppearance.h"

#include <QAccessible>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPushButton>

#include <cmath>

// An empty URL is not a local file, so openDocument and deletePreviewFile both do nothing unless
// setFileUrl is called before viewDidLoad.
PeloraPDFViewController::PeloraPDFViewController(QWidget *parent)
    : PeloraPDFViewController(QUrl(), QString(), QString(), parent)
{
}

PeloraPDFViewController::PeloraPDFViewController(const QUrl &fileUrl, const QString &fileName,
                                                 const QString &fileTemplate, QWidget *parent)
    : ViewController(parent), m_fileUrl(fileUrl), m_fileName(fileName), m_fileTemplate(fileTemplate),
      m_pdfView(new PeloraPDFView(this))
{
    setObjectName(QStringLiteral("PeloraPDFViewController"));
    setTitle(QStringLiteral("Preview"));
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    // The pages are read as one document, by the form's name.
    m_pdfView->setProperty("accessibleRole", static_cast<int>(QAccessible::Document));
    // With no file name, screen readers fall back to the localized title.
    m_pdfView->setAccessibleName(fileName.isEmpty() ? localizedString(QStringLiteral("Preview PDF")) : fileName);
    // Stays hidden until openDocument gets a Ready document, so a file that fails to open shows
    // only the bar.
    m_pdfView->hide();
}

PeloraPDFViewController::~PeloraPDFViewController()
{
    // The document goes before the bytes it reads from.
    m_pdfView->setDocument(nullptr);
    // As a QObject child it would be deleted only by the base destructor, which runs after
    // m_buffer and m_data are already destroyed.
    delete m_document;
}

CustomNavigationBar *PeloraPDFViewController::navigationBar()
{
    // Created lazily on first use with this as parent, so configureNavigationBar and layout share
    // one bar.
    if (!m_navigationBar) {
        m_navigationBar = new CustomNavigationBar(this);
        m_navigationBar->setObjectName(QStringLiteral("previewNavigationBar"));
    }
    return m_navigationBar;
}

void PeloraPDFViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    configureNavigationBar();
    // Must run before deletePreviewFile: the bytes have to be in memory before the file is
    // removed.
    openDocument();
    deletePreviewFile();
    layoutContent();
}

void PeloraPDFViewController::configureNavigationBar()
{
    CustomNavigationBar *bar = navigationBar();
    bar->setTitleText(localizedString(QStringLiteral("Preview PDF")));
    bar->rightButton()->hide();
    UiAppearance::fillBackground(bar, Qt::white);
    // The bar can outlive this controller, so the guarded pointer turns a late back tap into a
    // no-op.
    QPointer<PeloraPDFViewController> self = this;
    bar->backAction = [self] {
        if (self)
            self->dismissSelf();
    };
    bar->show();
}

void PeloraPDFViewController::openDocument()
{
    if (!m_fileUrl.isLocalFile())
        return;
    // Read whole: QtPdf reads pages only when it draws them, and the file
    // goes right after.
    QString error;
    // Returns no value on failure and fills error; the view then stays hidden.
    std::optional<QByteArray> data = PDFFileReader::read(m_fileUrl.toLocalFile(), &error);
    if (!data) {
        qWarning().noquote() << "Preview:" << error;
        return;
    }
    m_data = std::move(*data);
    // The buffer points at m_data, so m_data must not be reassigned while the document is loaded.
    m_buffer.setBuffer(&m_data);
    m_buffer.open(QIODevice::ReadOnly);
    auto *document = new QPdfDocument(this);
    document->load(&m_buffer);
    // Anything but Ready is discarded, and m_document stays null.
    if (document->status() != QPdfDocument::Status::Ready) {
        delete document;
        m_buffer.close();
        return;
    }
    m_document = document;
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setDocument(m_document);
    m_pdfView->show();
}

void PeloraPDFViewController::deletePreviewFile()
{
    // Only a preview of the private preview folder goes, never a file of the
    // PDF folder the URL might name.
    if (!m_fileUrl.isLocalFile())
        return;
    const QFileInfo file(m_fileUrl.toLocalFile());
    // Compares the resolved parent folder with the resolved preview folder, so links or ".." in
    // the URL cannot match by spelling alone; isFile keeps folders from being removed.
    if (QFileInfo(file.absolutePath()).canonicalFilePath() == QFileInfo(AppPaths::previews()).canonicalFilePath() &&
        file.isFile())
        QFile::remove(file.absoluteFilePath());
}

void PeloraPDFViewController::viewDidLayoutSubviews()
{
    if (!m_navigationBar)
        return;
    // The view takes what is left below the bar, never less than zero: a height of 600 with offset
    // 20 and bar 44 leaves 536.
    const int top = int(std::lround(Constants::NavBar::topOffset()));
    const int barHeight = int(std::lround(Constants::NavBar::height()));
    m_navigationBar->setGeometry(0, top, width(), barHeight);
    m_pdfView->setGeometry(0, top + barHeight, width(), std::max(0, height() - top - barHeight));
}
