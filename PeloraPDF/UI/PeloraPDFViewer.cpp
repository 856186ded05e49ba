/*
 * Builds the page view lazily: the first show, or a call to loadViewIfNeeded, runs viewDidLoad
 * once, which opens the local PDF and lays a multi-page, fit-to-width view over the screen.
 */
#include "PeloraPDFViewer.h"

#include "PeloraPDFView.h"

#include <QPdfDocument>
#include <QShowEvent>

PeloraPDFViewer::PeloraPDFViewer(const QUrl &fileURL, QWidget *parent) : QWidget(parent), m_fileUrl(fileURL)
{
    setWindowTitle(QStringLiteral("Preview"));
}

PeloraPDFViewer::~PeloraPDFViewer() = default;

void PeloraPDFViewer::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // The flag is set before viewDidLoad, so a nested call cannot build the view twice.
    m_loaded = true;
    viewDidLoad();
}

void PeloraPDFViewer::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void PeloraPDFViewer::viewDidLoad()
{
    buildPDFView();
}

void PeloraPDFViewer::buildPDFView()
{
    // A non-local URL or a failed load returns with both pointers null, leaving the screen blank;
    // a document that failed to load is deleted at once.
    if (!m_fileUrl.isLocalFile())
        return;
    auto *document = new QPdfDocument(this);
    if (document->load(m_fileUrl.toLocalFile()) != QPdfDocument::Error::None) {
        delete document;
        return;
    }
    m_document = document;
    // The view keeps the frame the screen had when it loaded.
    m_pdfView = new PeloraPDFView(this);
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    // Sized once to the screen's rect at load time; nothing here resizes it later.
    m_pdfView->setGeometry(rect());
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->show();
    m_pdfView->setDocument(m_document);
}
