#pragma once

#include "ViewController.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The app's preview of a PDF held in memory: the pages one under another,
// buttons for the previous and next page with "page / pages" between them,
// zoom out, in (the zoom shown between them, also while the page is fitted)
// and fit to width, and in the bar "Done" and "Open with…"
// (a copy goes to the desktop's default application; objectNames
// "previewDone", "previewOpenWith"). A document locked with
// a password asks for it in a row above the pages.
//
// The bytes are the screen's own: QtPdf reads pages when it draws them, and
// the file they came from may be gone by then.
//
// Screens that grow from this one (a preview with more tools) start without
// bytes, hand them over with setData() whenever they read their file, and
// may supply their own page view, password prompt and texts.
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
    // How large the shown page is drawn, 1 for its size at the screen's
    // resolution; also while it is fitted to the view.
    double shownZoom() const;
    // Tries the password; false when it does not open the document.
    bool unlock(const QString &password);
    void openWith();
    void close();

    void viewDidLoad() override;
    QWidget *initialFocusWidget() override;

protected:
    // Escape is "Done", as on every presented screen.
    void keyPressEvent(QKeyEvent *event) override;
    // A fitted page's zoom follows the view's size.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Starts with nothing shown, until setData().
    explicit DocumentPreviewViewController(const QString &fileName, QWidget *parent = nullptr);

    // Shows these bytes from now on (loaded at once when the view is); the
    // password given before is tried first.
    void setData(QByteArray data);
    // Shows nothing.
    void clearData();
    bool hasData() const { return !m_waitingForData; }

    // The page view, made once when the view loads; by default a PeloraPDFView
    // (a view of their own should grow from it too, so that it settles).
    virtual QPdfView *makePdfView();
    // The document needs a password; passwordTried: one was given and does
    // not open it. By default a row above the pages asks for it.
    virtual void passwordRequired(bool passwordTried);
    // Shown when the bytes are no PDF that can be shown; empty: nothing.
    virtual QString unreadableText() const;
    // After every load, whether the document could be shown or not.
    virtual void documentDidLoad() {}

    // From the top: the message row, the password row, the page view and the
    // toolbar of page and zoom buttons.
    QVBoxLayout *contentLayout() const { return m_layout; }
    QWidget *toolbar() const { return m_toolbar; }
    QHBoxLayout *toolbarLayout() const { return m_toolbarLayout; }
    QLabel *messageLabel() const { return m_message; }
    void setZoom(double factor);

private:
    void load();
    void refresh();
    void finish();

    QByteArray m_data;
    QBuffer m_buffer;
    QString m_fileName;
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    // The view's viewport, whose size a fitted zoom follows.
    QObject *m_viewport = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_toolbar = nullptr;
    QHBoxLayout *m_toolbarLayout = nullptr;
    QWidget *m_passwordRow = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    std::function<void()> m_dismissed;
    int m_shownPage = 0;
    bool m_waitingForData = false;
};
