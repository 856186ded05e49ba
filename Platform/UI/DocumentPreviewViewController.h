#pragma once

#include "ViewController.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>

class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QWidget;

// The app's preview of a PDF held in memory: the pages one under another,
// buttons for the previous and next page with "page / pages" between them,
// zoom out, in and fit to width, and in the bar "Done" and "Open with…"
// (a copy goes to the desktop's default application; objectNames
// "previewDone", "previewOpenWith"). A document locked with
// a password asks for it in a row above the pages.
//
// The bytes are the screen's own: QtPdf reads pages when it draws them, and
// the file they came from may be gone by then.
class DocumentPreviewViewController : public ViewController {
    Q_OBJECT
public:
    DocumentPreviewViewController(QByteArray data, const QString &fileName, QWidget *parent = nullptr);
    ~DocumentPreviewViewController() override;

    // Runs once, when the preview is closed (or goes away).
    void setDismissed(std::function<void()> dismissed) { m_dismissed = std::move(dismissed); }

    QPdfDocument *document() const { return m_document; }
    QPdfView *pdfView() const { return m_view; }
    QString fileName() const { return m_fileName; }
    int currentPage() const; // from 0
    int pageCount() const;

    void showPage(int page);
    void nextPage() { showPage(currentPage() + 1); }
    void previousPage() { showPage(currentPage() - 1); }
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    // Tries the password; false when it does not open the document.
    bool unlock(const QString &password);
    void openWith();
    void close();

    void viewDidLoad() override;

private:
    void load();
    void refresh();
    void setZoom(double factor);
    void finish();

    QByteArray m_data;
    QBuffer m_buffer;
    QString m_fileName;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QWidget *m_passwordRow = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    std::function<void()> m_dismissed;
    int m_shownPage = 0;
};
