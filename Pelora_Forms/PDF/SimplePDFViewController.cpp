/*
 * Loads one PDF into memory each time the screen appears and shows it in a PeloraPDFView.
 * viewWillAppear reads the bytes through BundleResource into m_data, wraps them in m_buffer and
 * loads a QPdfDocument from that buffer. viewDidAppear scrolls to the top and reveals the view.
 * unloadDocument takes all of this down in reverse order, and the view stays hidden whenever no
 * document is loaded.
 */
#include "SimplePDFViewController.h"

#include "BundleResource.h"
#include "UiAppearance.h"

#include "PeloraPDFView.h"

#include <QAccessible>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QScrollBar>

SimplePDFViewController::SimplePDFViewController(QWidget *parent)
    : ViewController(parent), m_pdfView(new PeloraPDFView(this))
{
    setObjectName(QStringLiteral("SimplePDFViewController"));
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    // Pages are pictures to a screen reader: it reads the document by its
    // title and its text.
    m_pdfView->setProperty("accessibleRole", static_cast<int>(QAccessible::Document));
    m_pdfView->hide();
}

SimplePDFViewController::~SimplePDFViewController()
{
    unloadDocument();
}

void SimplePDFViewController::setTitleText(const std::optional<QString> &text)
{
    m_titleText = text;
    setTitle(text.value_or(QString()));
    // The accessible name follows the title, so it is empty when the text is absent.
    m_pdfView->setAccessibleName(title());
}

void SimplePDFViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::white);
    m_pdfView->hide();
}

void SimplePDFViewController::viewWillAppear(bool)
{
    // Read anew at every appearance: the file may have changed meanwhile.
    unloadDocument();
    m_pdfView->hide();
    if (!m_fileUrl)
        return;
    const std::optional<QByteArray> data = BundleResource::read(*m_fileUrl);
    if (!data)
        return;
    m_data = *data;
    // The buffer reads m_data in place, so m_data must stay unchanged while the document is
    // loaded; unloadDocument detaches the view and deletes the document before it closes the
    // buffer and clears the bytes.
    m_buffer.setBuffer(&m_data);
    m_buffer.open(QIODevice::ReadOnly);
    auto *document = new QPdfDocument(this);
    document->load(&m_buffer);
    // A document that did not reach Ready is deleted at once, and the view stays hidden.
    if (document->status() != QPdfDocument::Status::Ready) {
        delete document;
        m_buffer.close();
        return;
    }
    m_document = document;
    pinToContent(m_pdfView, QMargins());
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setDocument(m_document);
    QStringList pages;
    // Each page's text is trimmed and the pages are joined with a blank line between them, giving
    // screen readers the whole text.
    for (int page = 0; page < m_document->pageCount(); ++page)
        pages.append(m_document->getAllText(page).text().trimmed());
    m_pdfView->setAccessibleDescription(pages.join(QStringLiteral("\n\n")));
}

void SimplePDFViewController::viewDidAppear(bool)
{
    if (!m_document)
        return;
    // From the top of the first page, a little of the margin above it showing.
    m_pdfView->verticalScrollBar()->setValue(m_pdfView->verticalScrollBar()->minimum());
    m_pdfView->show();
}

void SimplePDFViewController::viewWillDisappear(bool removingFromParent)
{
    // Hiding under another screen is not a close; only removal from the parent tells the delegate.
    if (!removingFromParent)
        return;
    if (const auto delegate = coordinatorDelegate())
        delegate->close(coordinator());
}

void SimplePDFViewController::unloadDocument()
{
    m_pdfView->setDocument(nullptr);
    delete m_document;
    m_document = nullptr;
    m_buffer.close();
    m_data.clear();
}
