/*
 * Shows a form's PDF from the documents folder and lets the person mark it up, stamp it, share it,
 * search it and hear it read. reloadData reads the file into the base class; each load ends in
 * documentDidLoad, which brings the markup view, the search bar, a password prompt, the bar and
 * the read button up to date. Marks from the PDFMarkupView collect in m_session until saveMarkup
 * writes them with PDFPreviewEditor and reloads the file, keeping the scroll position and holding
 * the marks on screen. A stamp is written the same way, and on a locked file it waits in
 * m_stampDetails until submitPassword unlocks it.
 */
#include "PeloraPDFPreviewViewController.h"

#include "AlertController.h"
#include "Color.h"
#include "Constants.h"
#include "DocumentsHandler.h"
#include "IdleTimer.h"
#include "ImageAssets.h"
#include "LocalizationTable.h"
#include "NavigationController.h"
#include "PDFMarkupToolbar.h"
#include "PDFPreviewEditor.h"
#include "PDFSearchBar.h"
#include "RegularFileReader.h"
#include "ShareSheet.h"
#include "SpeechSynthesizer.h"
#include "StampSheet.h"
#include "Toast.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfLink>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The read button's text and accessible names, given back to the button when reading stops.
const QString readTitle = QStringLiteral(" Read PDF");
// The reading pace of the phone's voice, a little under its normal 0.5.
constexpr double readingRate = 0.45;

} // namespace

PeloraPDFPreviewViewController::PeloraPDFPreviewViewController(QWidget *parent)
    : DocumentPreviewViewController(QString(), parent)
{
    setObjectName(QStringLiteral("pdfPreview"));
}

PeloraPDFPreviewViewController::~PeloraPDFPreviewViewController()
{
    stopReading();
    // Marks still unwritten when the screen goes without leaving first (the
    // window closing): written now, with nobody left to tell of a failure.
    if (!m_session.isEmpty()) {
        if (const std::optional<QString> path = previewItemPath())
            PDFPreviewEditor::saveMarks(*path, m_password, m_session.marks());
    }
    // The view's signals stop reaching this controller while it is being destroyed.
    if (QPdfView *view = pdfView())
        view->disconnect(this);
}

std::optional<QString> PeloraPDFPreviewViewController::previewItemPath() const
{
    // Both the folder (m_templateName) and the file (m_formId) are needed; callers treat nullopt
    // as nothing to show, save or share.
    if (!m_templateName || !m_formId)
        return std::nullopt;
    // Documents + "/PDF/" + folder + "/" + file, as plain text; a name that
    // would lead out of its folder is refused.
    return DocumentsHandler::filePath(*m_formId, *m_templateName);
}

PDFMarkupView *PeloraPDFPreviewViewController::markupView() const
{
    return qobject_cast<PDFMarkupView *>(pdfView());
}

// The view the base class builds; markupView casts it back and gives null for any other kind of
// view.
QPdfView *PeloraPDFPreviewViewController::makePdfView()
{
    return new PDFMarkupView(this);
}

void PeloraPDFPreviewViewController::viewDidLoad()
{
    DocumentPreviewViewController::viewDidLoad();
    setTitle(m_formId.value_or(QString()));
    // The tools need the view; the bar reads the document status; only then is the file read.
    buildTools();
    configureBar();
    reloadData();
}

void PeloraPDFPreviewViewController::buildTools()
{
    PDFMarkupView *view = markupView();
    // The view keeps a pointer to the session's list, so each change of the session must be
    // followed by marksChanged.
    view->setMarks(&m_session.marks());
    connect(view, &PDFMarkupView::markFinished, this, &PeloraPDFPreviewViewController::markFinished);
    connect(view, &PDFMarkupView::zoomStepRequested, this, [this](int step) { step > 0 ? zoomIn() : zoomOut(); });

    // Inserted at the toolbar's index, then the markup toolbar at index + 1: the order is search
    // bar, markup toolbar, toolbar.
    const int toolbarAt = contentLayout()->indexOf(toolbar());
    m_searchBar = new PDFSearchBar(this);
    m_searchBar->setDocument(document());
    connect(m_searchBar, &PDFSearchBar::resultChosen, this, [this](const QPdfLink &link, bool bringIntoView) {
        PDFMarkupView *v = markupView();
        // An invalid link clears the highlight; a valid one is marked on its page, and the view
        // only scrolls to it when bringIntoView is set (not after a reload).
        if (!link.isValid()) {
            v->setSearchHighlight(-1, {});
            return;
        }
        v->setSearchHighlight(link.page(), link.rectangles());
        if (bringIntoView)
            showSearchResult(link);
    });
    // A new zoom lays the pages out anew: the current result is brought
    // back into view once they are (and the page counter follows it).
    const auto keepResultInView = [this] {
        // Queued, so it runs after the zoom signal has been handled and the pages are laid out
        // anew; it checks that the bar and the view still exist by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_searchBar && markupView()) {
                    const QPdfLink link = m_searchBar->currentLink();
                    if (link.isValid())
                        showSearchResult(link);
                }
            },
            Qt::QueuedConnection);
    };
    connect(view, &QPdfView::zoomModeChanged, this, keepResultInView);
    connect(view, &QPdfView::zoomFactorChanged, this, keepResultInView);
    contentLayout()->insertWidget(toolbarAt, m_searchBar);

    m_markupToolbar = new PDFMarkupToolbar(this);
    m_markupToolbar->hide();
    // The toolbar's choices go straight to the view, with no state kept here.
    connect(m_markupToolbar, &PDFMarkupToolbar::toolChosen, view, &PDFMarkupView::setTool);
    connect(m_markupToolbar, &PDFMarkupToolbar::colorChosen, view, &PDFMarkupView::setPenColor);
    connect(m_markupToolbar, &PDFMarkupToolbar::widthChosen, view, &PDFMarkupView::setPenWidth);
    connect(m_markupToolbar, &PDFMarkupToolbar::undoTapped, this, &PeloraPDFPreviewViewController::undo);
    connect(m_markupToolbar, &PDFMarkupToolbar::redoTapped, this, &PeloraPDFPreviewViewController::redo);
    contentLayout()->insertWidget(toolbarAt + 1, m_markupToolbar);

    auto *fitPage = new QPushButton(QStringLiteral("Page"), toolbar());
    fitPage->setObjectName(QStringLiteral("previewFitPage"));
    fitPage->setToolTip(QStringLiteral("Fit the page"));
    fitPage->setFlat(true);
    fitPage->setMinimumWidth(36);
    // Fit-in-view raises zoomModeChanged, so a current search result is brought back into view
    // too.
    connect(fitPage, &QPushButton::clicked, this, [this] { pdfView()->setZoomMode(QPdfView::ZoomMode::FitInView); });
    toolbarLayout()->addWidget(fitPage);
}

void PeloraPDFPreviewViewController::showSearchResult(const QPdfLink &link)
{
    PDFMarkupView *v = markupView();
    const int pageIndex = link.page();
    if (pageIndex < 0 || pageIndex >= document()->pageCount())
        return;
    // Down: the result a third of the way down the view.
    const QRect page = v->pageRect(pageIndex);
    const qreal scale = v->pageScale(pageIndex);
    // pageRect is in viewport coordinates, so adding the scroll value gives the document position:
    // page top -200, scroll 1000, result 100 points down at scale 2 gives y = 1000; with a
    // 600-pixel viewport the scroll goes to 800, putting the result 200 pixels down.
    const int y = page.top() + v->verticalScrollBar()->value() + int(link.location().y() * scale);
    v->verticalScrollBar()->setValue(y - v->viewport()->height() / 3);
    // Across: the whole result in view, a little room beside it, however
    // far it lies to the right or the left of what is shown.
    QRectF hit;
    for (const QRectF &rect : link.rectangles())
        hit = hit.united(rect);
    if (hit.isEmpty())
        hit = QRectF(link.location(), QSizeF(1, 1));
    const int room = 16;
    QScrollBar *across = v->horizontalScrollBar();
    const int left = v->pageRect(pageIndex).left() + across->value() + int(hit.left() * scale);
    const int right = v->pageRect(pageIndex).left() + across->value() + int(std::ceil(hit.right() * scale));
    const int width = v->viewport()->width();
    // Example: viewport 400 wide, scroll 0, result 100 to 250: 150 + 32 fits and 84 is not left of
    // 0, and 266 is inside 400, so nothing moves; a result too wide or off the left edge is
    // aligned at left minus the room, one off the right edge at right plus the room.
    if (right - left + 2 * room > width || left - room < across->value())
        across->setValue(left - room);
    else if (right + room > across->value() + width)
        across->setValue(right + room - width);
}

void PeloraPDFPreviewViewController::configureBar()
{
    NavigationItem &item = navigationItem();
    item.leftItems.clear();
    BarButtonItem stamp;
    stamp.icon = ImageAssets::tintedIcon(QStringLiteral("stamp"), appBlueColor());
    stamp.objectName = QStringLiteral("previewStamp");
    stamp.accessibilityLabel = localizedString(QStringLiteral("Stamp"));
    stamp.action = [this] { addStamp(); };
    BarButtonItem shareItem;
    shareItem.title = QStringLiteral("Share");
    shareItem.objectName = QStringLiteral("previewShare");
    shareItem.action = [this] { share(); };
    BarButtonItem markup;
    // The pen, as the stamp, is a picture: the bar keeps room for the
    // document's title on a narrow window. "Done" ends the marking up.
    if (m_markingUp) {
        markup.title = QStringLiteral("Done");
    } else {
        markup.icon = ImageAssets::tintedIcon(QStringLiteral("markuppen"), appBlueColor());
        markup.accessibilityLabel = QStringLiteral("Markup");
    }
    markup.objectName = m_markingUp ? QStringLiteral("previewMarkupDone") : QStringLiteral("previewMarkup");
    markup.action = [this] { setMarkingUp(!m_markingUp); };
    // The pen needs a ready document to start with, but "Done" stays usable while marking up so
    // the marks can always be finished.
    markup.enabled = m_markingUp || document()->status() == QPdfDocument::Status::Ready;
    // Marking up, the stamp steps aside for "Done" (wider than the pen), so
    // that on a narrow window the back button keeps its whole title; it is
    // back once "Done" is pressed.
    if (m_markingUp)
        item.rightItems = {shareItem, markup};
    else
        item.rightItems = {stamp, shareItem, markup};
    // The bar is redrawn from the rebuilt item lists only after this call.
    navigationItemChanged();
}

void PeloraPDFPreviewViewController::reloadData()
{
    // Cleared so that a later unreadable file gets the generic text from unreadableText, not an
    // old reason.
    m_loadProblem.clear();
    const std::optional<QString> path = previewItemPath();
    if (!path) {
        clearData();
        return;
    }
    // A pipe or a device with the PDF's name is refused, never waited on.
    RegularFileReader::Failure failure{};
    std::optional<QByteArray> data = RegularFileReader::read(*path, RegularFileReader::documentLimit, &failure);
    if (!data) {
        m_loadProblem = failure.missing
                            ? QStringLiteral("There is no PDF “%1” in “%2”.").arg(*m_formId, *m_templateName)
                            : QStringLiteral("“%1” could not be read: %2.")
                                  .arg(*m_formId, RegularFileReader::reason(failure, RegularFileReader::documentLimit));
        // Empty data leaves nothing to show; m_loadProblem is what unreadableText returns while it
        // is set.
        setData(QByteArray());
        return;
    }
    setData(std::move(*data));
}

QString PeloraPDFPreviewViewController::unreadableText() const
{
    if (!m_loadProblem.isEmpty())
        return m_loadProblem;
    return QStringLiteral("“%1” is not a PDF that can be shown.").arg(m_formId.value_or(QString()));
}

void PeloraPDFPreviewViewController::documentDidLoad()
{
    if (PDFMarkupView *view = markupView()) {
        // The view drops its old renderings first; only then is the scroll position kept by
        // saveMarkup or stampPage put back.
        view->documentReloaded();
        if (m_restoreScroll)
            view->verticalScrollBar()->setValue(*m_restoreScroll);
    }
    // Reset so that the next load, whatever caused it, starts from the view's own position.
    m_restoreScroll.reset();
    // Opened some other way (unlock()): the prompt has nothing left to ask.
    if (document()->status() == QPdfDocument::Status::Ready && m_passwordPrompt && m_passwordPrompt->isPresented())
        m_passwordPrompt->dismissSelf();
    if (m_searchBar)
        m_searchBar->documentReloaded();
    if (isViewLoaded() && m_markupToolbar) {
        // No pages to mark: the tools go; unwritten marks wait for the leave.
        if (m_markingUp && document()->status() != QPdfDocument::Status::Ready) {
            m_markingUp = false;
            m_markupToolbar->hide();
            markupView()->setTool(PDFMarkupView::Tool::none);
        }
        configureBar();
    }
    refreshReadButton();
}

bool PeloraPDFPreviewViewController::isLocked() const
{
    // True both when no password was given yet and when a wrong one was: the document reports an
    // incorrect password either way.
    return hasData() && document()->status() != QPdfDocument::Status::Ready &&
           document()->error() == QPdfDocument::Error::IncorrectPassword;
}

void PeloraPDFPreviewViewController::passwordRequired(bool passwordTried)
{
    m_passwordWasWrong = passwordTried;
    // The prompt asks again after a wrong password; no row above the pages.
    messageLabel()->hide();
    // A screen not yet shown cannot present the prompt; viewDidAppear shows it later.
    if (isAppeared())
        showPasswordPrompt();
    else
        m_passwordWanted = true;
}

void PeloraPDFPreviewViewController::viewDidAppear(bool animated)
{
    DocumentPreviewViewController::viewDidAppear(animated);
    if (m_passwordWanted) {
        m_passwordWanted = false;
        // Checked again: the document may have been opened since the request.
        if (isLocked())
            showPasswordPrompt();
    }
}

void PeloraPDFPreviewViewController::showPasswordPrompt()
{
    // Only one prompt at a time.
    if (m_passwordPrompt && m_passwordPrompt->isPresented())
        return;
    // Asked again after a wrong one, the prompt says why.
    const QString message = m_passwordWasWrong ? QStringLiteral("That password is wrong. Try again.") : QString();
    auto *alert = new AlertController(QStringLiteral("Enter the PDF password"), message);
    QPointer<QLineEdit> field;
    alert->addTextField([&field](QLineEdit *made) {
        made->setEchoMode(QLineEdit::Password);
        made->setPlaceholderText(QStringLiteral("Password"));
        made->setAccessibleName(QStringLiteral("Password"));
        field = made;
    });
    // The prompt can answer after the controller is gone; the guard then makes Submit do nothing.
    QPointer<PeloraPDFPreviewViewController> guard(this);
    alert->addAction(QStringLiteral("Submit"), AlertAction::Style::Default, [guard, field] {
        if (guard)
            guard->submitPassword(field ? field->text() : QString());
    });
    // The cancel style: Esc answers the prompt with it.
    alert->addAction(QStringLiteral("Cancel"), AlertAction::Style::Cancel);
    alert->setPreferredAction(QStringLiteral("Submit"));
    m_passwordPrompt = alert;
    present(alert);
}

void PeloraPDFPreviewViewController::submitPassword(const QString &password)
{
    // Kept for later writes: saveMarks and stampLastFormPage both open the file with it.
    m_password = password;
    // A wrong password comes back through passwordRequired: asked again.
    if (!unlock(password))
        return;
    // A stamp asked for while the file was locked is made now that it is open.
    if (m_stampDetails) {
        const StampDetails details = *m_stampDetails;
        m_stampDetails.reset();
        stampPage(details.image, details.folder, details.file);
    }
}

// ---- Markup

bool PeloraPDFPreviewViewController::setMarkingUp(bool on)
{
    // Returns true when already in the asked state; false when marking up cannot start (the
    // document is not ready) or cannot end (the marks could not be written), and the state then
    // stays as it was.
    if (on == m_markingUp)
        return true;
    PDFMarkupView *view = markupView();
    if (on) {
        if (document()->status() != QPdfDocument::Status::Ready)
            return false;
        m_markingUp = true;
        m_markupToolbar->show();
        view->setTool(PDFMarkupView::Tool::pen);
        m_markupToolbar->showTool(PDFMarkupView::Tool::pen);
    } else {
        // The marks are written before the tools go; on a failure the tools stay, marks and all.
        if (!saveMarkup())
            return false;
        m_markingUp = false;
        m_markupToolbar->hide();
        view->setTool(PDFMarkupView::Tool::none);
    }
    refreshMarkupState();
    configureBar();
    return true;
}

void PeloraPDFPreviewViewController::markFinished(const PDFMark &mark)
{
    // Each session change follows the same order: the session, the view's redraw, then the undo
    // and redo buttons.
    m_session.add(mark);
    markupView()->marksChanged();
    refreshMarkupState();
}

void PeloraPDFPreviewViewController::undo()
{
    m_session.undo();
    markupView()->marksChanged();
    refreshMarkupState();
}

void PeloraPDFPreviewViewController::redo()
{
    m_session.redo();
    markupView()->marksChanged();
    refreshMarkupState();
}

void PeloraPDFPreviewViewController::refreshMarkupState()
{
    if (!m_markupToolbar)
        return;
    m_markupToolbar->setUndoEnabled(m_session.canUndo());
    m_markupToolbar->setRedoEnabled(m_session.canRedo());
}

bool PeloraPDFPreviewViewController::saveMarkup()
{
    PDFMarkupView *view = markupView();
    // An open text field becomes a mark first, so its text box is counted before the emptiness
    // check and written with the rest.
    if (view)
        view->commitTextEditing();
    if (m_session.isEmpty())
        return true;
    // Leaving decides where an error is shown and whether the unwritten marks are dropped.
    const bool leaving = isMovingFromParent() || isBeingDismissed();
    const std::optional<QString> path = previewItemPath();
    if (!path) {
        showError(QStringLiteral("The marks have no file to go into."), leaving);
        return false;
    }
    const PDFResult result = PDFPreviewEditor::saveMarks(*path, m_password, m_session.marks());
    if (result.isFailed()) {
        showError(result.reason(), leaving);
        // The person was told the file stays as it was: nothing is tried
        // behind their back once the screen is gone.
        if (leaving)
            m_session.clear();
        return false;
    }
    // Copied before the session is cleared, so the view can hold the written marks until the pages
    // are redrawn from the file.
    const QList<PDFMark> written = m_session.marks();
    m_session.clear();
    refreshMarkupState();
    if (view && !leaving) {
        // The pages come back from the file with the marks in them.
        view->holdMarksUntilRedrawn(written);
        // documentDidLoad puts the scroll position back once the reloaded pages are laid out.
        m_restoreScroll = view->verticalScrollBar()->value();
        reloadData();
    }
    return true;
}

void PeloraPDFPreviewViewController::showError(const QString &reason, bool leaving)
{
    auto *alert = new AlertController(QStringLiteral("Error"), reason);
    alert->addAction(QStringLiteral("OK"), AlertAction::Style::Cancel);
    // A screen on its way out cannot hold the alert: its stack does.
    ViewController *host = this;
    if (leaving && navigationController())
        host = navigationController();
    host->present(alert);
}

void PeloraPDFPreviewViewController::share()
{
    const std::optional<QString> path = previewItemPath();
    // Only a regular file is shared; a missing path or anything else does nothing.
    if (!path || !QFileInfo(*path).isFile())
        return;
    // What is shared is what the person sees, marks included.
    if (!saveMarkup())
        return;
    // The outcome of sharing is not used.
    ShareSheet::shared().share(this, *path, [](const ShareSheet::Result &) {});
}

// ---- Stamping

void PeloraPDFPreviewViewController::addStamp()
{
    StampSheet::present(this, [this](const std::optional<QString> &name) { selectStamp(name); });
}

void PeloraPDFPreviewViewController::selectStamp(const std::optional<QString> &stampName)
{
    const std::optional<QImage> decoded = StampSheet::image(stampName);
    if (!decoded)
        return;
    // A nullopt from StampSheet stops before this; a null image clears m_stampImage and stamps
    // nothing.
    m_stampImage = decoded->isNull() ? std::nullopt : decoded;
    if (m_stampImage && m_templateName && m_formId)
        stampPage(*m_stampImage, *m_templateName, *m_formId);
}

void PeloraPDFPreviewViewController::stampPage(const QImage &image, const QString &folder, const QString &file)
{
    // Nothing is shown (no file, no PDF): nothing to stamp.
    if (!hasData() || (document()->status() != QPdfDocument::Status::Ready && !isLocked()))
        return;
    if (isLocked()) {
        // Kept until submitPassword unlocks the file, which then calls this again.
        m_stampDetails = StampDetails{image, folder, file};
        showPasswordPrompt();
        return;
    }
    const std::optional<QString> path = DocumentsHandler::filePath(file, folder);
    if (!path)
        return;
    // The page as the screen draws it, marks included: the stamp goes where it covers nothing.
    QPdfDocument *shown = document();
    // Renders with annotations, so the marks on screen count as covered when the editor places the
    // stamp.
    const auto look = [shown](int page, const QSize &pixels) {
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        return shown->render(page, pixels, options);
    };
    const PDFResult result = PDFPreviewEditor::stampLastFormPage(*path, m_password, image, look);
    if (result.isFailed()) {
        showError(result.reason());
        return;
    }
    // The scroll position is restored by documentDidLoad after the reload.
    m_restoreScroll = markupView()->verticalScrollBar()->value();
    reloadData();
}

// ---- Reading aloud

bool PeloraPDFPreviewViewController::canReadAloud() const
{
    // Reading aloud needs an English locale, a form path, a ready document and a non-empty
    // Subject, which is the text that is spoken.
    if (!m_templateName || !m_formId || QLocale().language() != QLocale::English)
        return false;
    if (!hasData() || document()->status() != QPdfDocument::Status::Ready)
        return false;
    return !document()->metaData(QPdfDocument::MetaDataField::Subject).toString().isEmpty();
}

QPushButton *PeloraPDFPreviewViewController::readPDF()
{
    // Made once and reused; refreshReadButton decides whether it is shown.
    if (m_readPDF)
        return m_readPDF;
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("Read PDF"));
    button->setText(readTitle);
    button->setAccessibleName(readTitle);
    button->setAccessibleDescription(readTitle);
    button->setIcon(ImageAssets::tintedIcon(QStringLiteral("play.fill"), appBlueColor()));
    button->setIconSize(QSize(14, 14));
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(255, 255, 255, 225); border: none;"
                                         " border-radius: 8px; }")
                              .arg(appBlueColor().name()));
    connect(button, &QPushButton::clicked, this, &PeloraPDFPreviewViewController::readPDFTapped);
    // Pinned to the content's top right, lower on a device with a notch (84 against 64 pixels).
    pinToContent(button, QMargins(0, Constants::hasNotch() ? 84 : 64, 15, 0), QSize(85, 44),
                 Qt::AlignTop | Qt::AlignRight);
    button->hide();
    m_readPDF = button;
    return button;
}

void PeloraPDFPreviewViewController::refreshReadButton()
{
    if (canReadAloud()) {
        QPushButton *button = readPDF();
        button->show();
        button->raise();
        return;
    }
    // Reading stops when the document can no longer be read aloud, for example after a reload.
    if (m_isPDFPlaying)
        stopReading();
    if (m_readPDF)
        m_readPDF->hide();
}

void PeloraPDFPreviewViewController::readPDFTapped()
{
    if (m_isPDFPlaying) {
        stopReading();
        return;
    }
    if (!canReadAloud())
        return;
    m_isPDFPlaying = true;
    readPDF()->setText(QStringLiteral("Stop"));
    readPDF()->setIcon(ImageAssets::tintedIcon(QStringLiteral("stop.fill"), appBlueColor()));
    // The screen must not go idle while speaking; the finished handler below gives it back.
    IdleTimer::setDisabled(true);
    // A new synthesizer for each reading; stopReading disposes of the previous one.
    m_synthesizer = SpeechSynthesizer::make();
    connect(m_synthesizer.get(), &SpeechSynthesizer::finished, this, [] {
        // The button keeps "Stop" until tapped; the screen may sleep again.
        IdleTimer::setDisabled(false);
    });
    connect(m_synthesizer.get(), &SpeechSynthesizer::failed, this, [this](const QString &reason) {
        stopReading();
        Toast::show(this, reason, 3.0);
    });
    SpeechSynthesizer::Utterance utterance;
    utterance.text = document()->metaData(QPdfDocument::MetaDataField::Subject).toString();
    utterance.language = QStringLiteral("en-US");
    utterance.rate = readingRate;
    m_synthesizer->speak(utterance);
}

void PeloraPDFPreviewViewController::stopReading()
{
    if (m_synthesizer) {
        // Disconnected first, so its finished or failed handlers cannot run while it is being
        // stopped.
        m_synthesizer->disconnect(this);
        m_synthesizer->stopSpeaking();
        // It may be the one reporting right now: it goes on the next turn.
        m_synthesizer.release()->deleteLater();
    }
    // Also re-enabled when reading has ended on its own but the timer was still left off.
    if (m_isPDFPlaying || IdleTimer::isDisabled())
        IdleTimer::setDisabled(false);
    m_isPDFPlaying = false;
    if (m_readPDF) {
        m_readPDF->setText(readTitle);
        m_readPDF->setIcon(ImageAssets::tintedIcon(QStringLiteral("play.fill"), appBlueColor()));
    }
}

void PeloraPDFPreviewViewController::viewWillDisappear(bool removingFromParent)
{
    DocumentPreviewViewController::viewWillDisappear(removingFromParent);
    // Runs on every disappearance, not only on leaving: speech stops and unwritten marks are
    // written.
    stopReading();
    saveMarkup();
}
