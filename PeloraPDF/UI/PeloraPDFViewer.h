#pragma once

#include <QUrl>
#include <QWidget>

class QPdfDocument;
class QPdfView;

// A minimal screen that shows one PDF file, titled "Preview". The PDF view is
// built once, when the screen first loads (first shown, or loadViewIfNeeded),
// with the size the screen has then; a file that will not open leaves the
// screen empty.
class PeloraPDFViewer : public QWidget {
    Q_OBJECT
public:
    explicit PeloraPDFViewer(const QUrl &fileURL, QWidget *parent = nullptr);
    ~PeloraPDFViewer() override;

    QUrl fileUrl() const { return m_fileUrl; }
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    // Null until loaded, and when the file would not open.
    QPdfView *pdfView() const { return m_pdfView; }

protected:
    virtual void viewDidLoad();
    void showEvent(QShowEvent *event) override;

private:
    void buildPDFView();

    const QUrl m_fileUrl;
    bool m_loaded = false;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_pdfView = nullptr;
};
