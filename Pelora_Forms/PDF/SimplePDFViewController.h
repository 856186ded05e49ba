#pragma once

#include "CoordinateableView.h"
#include "SimplePDFViewCoordinatorDelegate.h"
#include "ViewController.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class QPdfDocument;
class QPdfView;

// Shows one PDF read-only over the whole screen: the user guide, a document
// of the app ("qrc:" URL) or a local file. The document is read anew each
// time the screen comes into view and shown from its top; a missing or
// unreadable one leaves the screen white.
class SimplePDFViewController : public ViewController, public CoordinateableView<SimplePDFViewCoordinatorDelegate> {
    Q_OBJECT
public:
    explicit SimplePDFViewController(QWidget *parent = nullptr);
    ~SimplePDFViewController() override;

    const std::optional<QUrl> &fileUrl() const { return m_fileUrl; }
    void setFileUrl(const std::optional<QUrl> &url) { m_fileUrl = url; }
    // Also the screen's title (empty without one).
    const std::optional<QString> &titleText() const { return m_titleText; }
    void setTitleText(const std::optional<QString> &text);

    QPdfView *pdfView() const { return m_pdfView; }
    // The document shown; null when there is none.
    QPdfDocument *document() const { return m_document; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

private:
    void unloadDocument();

    std::optional<QUrl> m_fileUrl;
    std::optional<QString> m_titleText;
    QByteArray m_data;
    QBuffer m_buffer;
    QPdfView *m_pdfView;
    QPdfDocument *m_document = nullptr;
};
