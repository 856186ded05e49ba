#pragma once

#include "CoordinateableView.h"
#include "PeloraPDFViewCoordinatorDelegate.h"
#include "ViewController.h"

#include <QBuffer>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>

class CustomNavigationBar;
class QPdfDocument;
class QPdfView;

// Shows the throw-away preview document the PDF screen writes, titled
// "Preview PDF" in its own bar, and deletes the file as soon as it has read
// it, when it lies in the app's private preview folder (a file anywhere else
// is only shown). The document is read into memory first and stays shown. A
// file that will not open leaves only the bar, and is deleted all the same.
// The bar's back button dismisses the viewer.
class PeloraPDFViewController : public ViewController, public CoordinateableView<PeloraPDFViewCoordinatorDelegate> {
    Q_OBJECT
public:
    // For a view coordinator; set the inputs before the screen loads.
    explicit PeloraPDFViewController(QWidget *parent = nullptr);
    PeloraPDFViewController(const QUrl &fileUrl, const QString &fileName, const QString &fileTemplate,
                            QWidget *parent = nullptr);
    ~PeloraPDFViewController() override;

    QUrl fileUrl() const { return m_fileUrl; }
    void setFileUrl(const QUrl &url) { m_fileUrl = url; }
    // The form id whose preview is shown.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    // The template the previewed form belongs to.
    QString fileTemplate() const { return m_fileTemplate; }
    void setFileTemplate(const QString &folder) { m_fileTemplate = folder; }

    QPdfView *pdfView() const { return m_pdfView; }
    // The document shown; null before loading and when the file would not open.
    QPdfDocument *document() const { return m_document; }
    CustomNavigationBar *navigationBar();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void configureNavigationBar();
    void openDocument();
    void deletePreviewFile();

    QUrl m_fileUrl;
    QString m_fileName;
    QString m_fileTemplate;
    QByteArray m_data;
    QBuffer m_buffer;
    QPdfView *m_pdfView;
    QPdfDocument *m_document = nullptr;
    CustomNavigationBar *m_navigationBar = nullptr;
};
