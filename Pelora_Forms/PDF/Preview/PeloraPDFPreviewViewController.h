#pragma once

#include "CoordinateableView.h"
#include "DocumentPreviewViewController.h"
#include "PDFMarkupSession.h"
#include "PDFMarkupView.h"
#include "PeloraPDFPreviewViewCoordinatorDelegate.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class PDFMarkupToolbar;
class QPdfLink;
class PDFSearchBar;
class QPushButton;
class SpeechSynthesizer;

// One PDF of the PDF folder tree, shown with the tools of a document preview
// and written back into the same file:
// - pages, page and zoom buttons (fit width, fit page, + and −, Ctrl + wheel)
//   and text search;
// - "Share" hands the file to the share sheet;
// - "Markup" shows the markup tools (pen in three colours and two widths,
//   highlighter, text box, undo and redo); "Done", or leaving the screen,
//   writes the marks into the file as PDF annotations. Nothing is written
//   when nothing was marked; a failed write leaves the file as it was and
//   says why;
// - the stamp button puts a stored stamp on the last form page;
// - " Read PDF" reads the form's rows (the document's Subject) aloud.
// A locked file asks for its password; it is kept in memory for this
// screen only, to write the file back locked the same way.
//
// The file is Documents/"PDF"/templateName/formId, built afresh each time the
// screen reads it; without both names the screen shows nothing.
class PeloraPDFPreviewViewController : public DocumentPreviewViewController,
                                       public CoordinateableView<PeloraPDFPreviewViewCoordinatorDelegate> {
    Q_OBJECT
public:
    explicit PeloraPDFPreviewViewController(QWidget *parent = nullptr);
    ~PeloraPDFPreviewViewController() override;

    // Inputs, set before the screen is shown.
    const std::optional<QString> &templateName() const { return m_templateName; }
    void setTemplateName(const std::optional<QString> &name) { m_templateName = name; }
    const std::optional<QString> &formId() const { return m_formId; }
    void setFormId(const std::optional<QString> &name) { m_formId = name; }

    // The screen shows one item: the file of the two names, or none.
    int numberOfPreviewItems() const { return 1; }
    std::optional<QString> previewItemPath() const;
    // Reads the item's file anew and shows it.
    void reloadData();

    PDFMarkupView *markupView() const;
    PDFMarkupSession &session() { return m_session; }
    bool isMarkingUp() const { return m_markingUp; }
    // On: the markup tools show and the pen is chosen. Off: the marks are
    // written into the file ("Done"); false when that failed (the marks stay).
    bool setMarkingUp(bool on);
    // Writes the session's marks into the file; true when there was nothing
    // to write or it was written. A failure shows "Error" with the reason.
    bool saveMarkup();
    void undo();
    void redo();
    void share();

    // Stamping.
    const std::optional<QImage> &stampImage() const { return m_stampImage; }
    void addStamp();
    void selectStamp(const std::optional<QString> &stampName);
    void stampPage(const QImage &image, const QString &folder, const QString &file);

    // "Enter the PDF password".
    void showPasswordPrompt();

    // Reading aloud.
    bool canReadAloud() const;
    bool isPDFPlaying() const { return m_isPDFPlaying; }
    // The voice of the current reading (a new one for each); none before the first.
    SpeechSynthesizer *synthesizer() const { return m_synthesizer.get(); }
    // Made on first use; shown while reading aloud is possible.
    QPushButton *readPDF();
    void readPDFTapped();
    void stopReading();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool removingFromParent) override;

protected:
    QPdfView *makePdfView() override;
    void passwordRequired(bool passwordTried) override;
    QString unreadableText() const override;
    void documentDidLoad() override;

private:
    struct StampDetails {
        QImage image;
        QString folder;
        QString file;
    };

    void configureBar();
    void buildTools();
    // Scrolls the search result into view, down and across.
    void showSearchResult(const QPdfLink &link);
    void submitPassword(const QString &password);
    void markFinished(const PDFMark &mark);
    void refreshMarkupState();
    void refreshReadButton();
    void showError(const QString &reason, bool leaving = false);
    bool isLocked() const;

    std::optional<QString> m_templateName;
    std::optional<QString> m_formId;
    QString m_password; // the typed password; never stored or logged
    QString m_loadProblem;
    bool m_passwordWanted = false;
    // The last password given did not open the file: the prompt says so.
    bool m_passwordWasWrong = false;
    QPointer<ViewController> m_passwordPrompt;

    PDFMarkupSession m_session;
    bool m_markingUp = false;
    PDFMarkupToolbar *m_markupToolbar = nullptr;
    PDFSearchBar *m_searchBar = nullptr;
    std::optional<int> m_restoreScroll;

    std::optional<QImage> m_stampImage;
    std::optional<StampDetails> m_stampDetails;

    bool m_isPDFPlaying = false;
    std::unique_ptr<SpeechSynthesizer> m_synthesizer;
    QPointer<QPushButton> m_readPDF;
};
