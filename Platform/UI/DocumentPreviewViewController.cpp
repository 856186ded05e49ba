/*
 * Shows a PDF from bytes the controller owns: m_buffer reads m_data, and m_document loads from
 * m_buffer, so both must outlive every read QtPdf makes. viewDidLoad builds the message row,
 * password row, page view and toolbar, then calls load(). load() chooses between a blank view, a
 * password prompt, an unreadable message and the pages. refresh() rewrites the page and zoom
 * labels after each page, zoom or viewport change. setData and clearData swap the bytes and reload
 * only once the view exists. close() dismisses the screen, and finish() runs the dismissed
 * callback once, either from the dismissal or from the destructor.
 */
#include "DocumentPreviewViewController.h"

#include "AlertController.h"
#include "DefaultAppLauncher.h"
#include "DesktopAppLauncher.h"
#include "NavigationController.h"
#include "PeloraPDFView.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// zoomIn and zoomOut move along these levels in order, as factors of the page's size at screen
// resolution.
constexpr std::array<double, 9> zoomSteps{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

QPushButton *toolButton(const QString &text, const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // The symbol is for the eye; a screen reader reads what it does.
    button->setAccessibleName(tip);
    button->setFlat(true);
    // Keeps one-symbol buttons wide enough to hit.
    button->setMinimumWidth(36);
    return button;
}

} // namespace

// m_buffer points at the member m_data, not at the argument, so the bytes it serves live as long
// as the controller.
DocumentPreviewViewController::DocumentPreviewViewController(QByteArray data, const QString &fileName, QWidget *parent)
    : ViewController(parent), m_data(std::move(data)), m_fileName(fileName)
{
    setObjectName(QStringLiteral("documentPreview"));
    setTitle(fileName);
    m_document = new QPdfDocument(this);
    m_buffer.setBuffer(&m_data);
}

DocumentPreviewViewController::DocumentPreviewViewController(const QString &fileName, QWidget *parent)
    : DocumentPreviewViewController(QByteArray(), fileName, parent)
{
    // Set after delegation, so the first load() shows an empty view instead of reading an empty
    // buffer.
    m_waitingForData = true;
}

void DocumentPreviewViewController::setData(QByteArray data)
{
    // QtPdf reads from the buffer until the document is closed; closing
    // forgets the password.
    const QString password = m_document->password();
    // The document is closed before the buffer, and the buffer before m_data is replaced, because
    // QBuffer::setBuffer does nothing on an open buffer.
    m_document->close();
    m_buffer.close();
    m_data = std::move(data);
    m_buffer.setBuffer(&m_data);
    m_waitingForData = false;
    // Set again because close() cleared it, so a document unlocked before opens with the same
    // password.
    m_document->setPassword(password);
    if (isViewLoaded())
        load();
}

void DocumentPreviewViewController::clearData()
{
    // Same order as setData. m_waitingForData makes load() show no pages and no message.
    m_document->close();
    m_buffer.close();
    m_data.clear();
    m_buffer.setBuffer(&m_data);
    m_waitingForData = true;
    if (isViewLoaded())
        load();
}

QPdfView *DocumentPreviewViewController::makePdfView()
{
    return new PeloraPDFView(this);
}

QString DocumentPreviewViewController::unreadableText() const
{
    return QStringLiteral("“%1” cannot be shown here; try “Open with…”.").arg(m_fileName);
}

// The default prompt shows the same row whether or not a password was tried. viewDidLoad's handler
// overwrites the text after a failed try.
void DocumentPreviewViewController::passwordRequired(bool)
{
    m_passwordRow->setVisible(true);
    m_message->setText(QStringLiteral("“%1” is locked. Enter its password to read it.").arg(m_fileName));
    m_message->setVisible(true);
}

// The view draws m_document, so it is deleted before the document. m_data and m_buffer, as
// members, are destroyed only after this body. finish() then runs a dismissed callback that
// close() never reached.
DocumentPreviewViewController::~DocumentPreviewViewController()
{
    // The document goes before the bytes it reads from.
    delete m_view;
    m_view = nullptr;
    delete m_document;
    m_document = nullptr;
    finish();
}

void DocumentPreviewViewController::viewDidLoad()
{
    // Kept in a member so subclasses can reach the layout through contentLayout().
    auto *layout = m_layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(12, 8, 12, 8);
    m_message->hide();
    layout->addWidget(m_message);

    m_passwordRow = new QWidget(this);
    auto *passwordLayout = new QHBoxLayout(m_passwordRow);
    passwordLayout->setContentsMargins(12, 4, 12, 4);
    m_password = new QLineEdit(m_passwordRow);
    m_password->setObjectName(QStringLiteral("previewPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    auto *unlockButton = new QPushButton(QStringLiteral("Unlock"), m_passwordRow);
    unlockButton->setObjectName(QStringLiteral("previewUnlock"));
    passwordLayout->addWidget(m_password, 1);
    passwordLayout->addWidget(unlockButton);
    m_passwordRow->hide();
    layout->addWidget(m_passwordRow);
    // unlock() reloads, and when it fails load() has already called passwordRequired, which writes
    // its own text. This lambda then replaces that text with the failure message, so the order of
    // the two writes matters.
    const auto tryPassword = [this] {
        if (!unlock(m_password->text()))
            m_message->setText(QStringLiteral("That password does not open “%1”.").arg(m_fileName));
    };
    connect(unlockButton, &QPushButton::clicked, this, tryPassword);
    connect(m_password, &QLineEdit::returnPressed, this, tryPassword);

    m_view = makePdfView();
    m_view->setObjectName(QStringLiteral("previewPdfView"));
    m_view->setProperty("accessibleRole", static_cast<int>(QAccessible::Document));
    m_view->setAccessibleName(m_fileName);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_document);
    // A stretch of 1 gives the page view all spare height. The message, password row and toolbar
    // keep their natural height.
    layout->addWidget(m_view, 1);

    auto *bar = m_toolbar = new QWidget(this);
    bar->setObjectName(QStringLiteral("previewToolbar"));
    auto *barLayout = m_toolbarLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    m_previous =
        toolButton(QStringLiteral("‹"), QStringLiteral("previewPreviousPage"), QStringLiteral("Previous page"), bar);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("previewPageLabel"));
    m_next = toolButton(QStringLiteral("›"), QStringLiteral("previewNextPage"), QStringLiteral("Next page"), bar);
    auto *zoomOutButton =
        toolButton(QStringLiteral("−"), QStringLiteral("previewZoomOut"), QStringLiteral("Zoom out"), bar);
    m_zoomLabel = new QLabel(bar);
    m_zoomLabel->setObjectName(QStringLiteral("previewZoomLabel"));
    m_zoomLabel->setMinimumWidth(48);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    auto *zoomInButton =
        toolButton(QStringLiteral("+"), QStringLiteral("previewZoomIn"), QStringLiteral("Zoom in"), bar);
    auto *fitButton =
        toolButton(QStringLiteral("Fit"), QStringLiteral("previewFitWidth"), QStringLiteral("Fit to width"), bar);
    barLayout->addWidget(m_previous);
    barLayout->addWidget(m_pageLabel);
    barLayout->addWidget(m_next);
    barLayout->addStretch(1);
    barLayout->addWidget(zoomOutButton);
    barLayout->addWidget(m_zoomLabel);
    barLayout->addWidget(zoomInButton);
    barLayout->addWidget(fitButton);
    layout->addWidget(bar);

    connect(m_previous, &QPushButton::clicked, this, &DocumentPreviewViewController::previousPage);
    connect(m_next, &QPushButton::clicked, this, &DocumentPreviewViewController::nextPage);
    connect(zoomOutButton, &QPushButton::clicked, this, &DocumentPreviewViewController::zoomOut);
    connect(zoomInButton, &QPushButton::clicked, this, &DocumentPreviewViewController::zoomIn);
    connect(fitButton, &QPushButton::clicked, this, &DocumentPreviewViewController::fitToWidth);
    // Scrolling moves the navigator too, so m_shownPage follows the page scrolled to, not only
    // showPage calls.
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this](int page) {
        m_shownPage = page;
        refresh();
    });
    connect(m_view, &QPdfView::zoomFactorChanged, this, &DocumentPreviewViewController::refresh);
    connect(m_view, &QPdfView::zoomModeChanged, this, &DocumentPreviewViewController::refresh);
    // Kept so eventFilter can recognise the viewport by address.
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);

    BarButtonItem done;
    done.title = QStringLiteral("Done");
    // Goes through close() so that the dismissed callback runs.
    done.action = [this] { close(); };
    done.objectName = QStringLiteral("previewDone");
    BarButtonItem openWithItem;
    openWithItem.title = QStringLiteral("Open with…");
    openWithItem.action = [this] { openWith(); };
    openWithItem.objectName = QStringLiteral("previewOpenWith");
    navigationItem().leftItems = {done};
    navigationItem().rightItems = {openWithItem};
    navigationItemChanged();

    // The first load happens last, once every widget that load() and refresh() touch exists.
    load();
}

void DocumentPreviewViewController::load()
{
    // The pages are read as one document, by the screen's title.
    m_view->setAccessibleName(title().isEmpty() ? m_fileName : title());
    // Each load starts at the first page with the password row hidden. passwordRequired shows it
    // again if the document is still locked.
    m_shownPage = 0;
    m_passwordRow->hide();
    if (m_waitingForData) {
        m_message->hide();
        refresh();
        documentDidLoad();
        return;
    }
    // The buffer is opened once and then rewound, so a reload after unlock reads from the start.
    if (!m_buffer.isOpen())
        m_buffer.open(QIODevice::ReadOnly);
    m_buffer.seek(0);
    m_document->load(&m_buffer);
    // A locked document is told apart from an unreadable one by the error. passwordRequired is
    // told whether a password had been set.
    const bool locked = m_document->error() == QPdfDocument::Error::IncorrectPassword;
    const bool shown = m_document->status() == QPdfDocument::Status::Ready;
    m_message->setVisible(false);
    if (locked) {
        passwordRequired(!m_document->password().isEmpty());
    } else if (!shown) {
        const QString text = unreadableText();
        m_message->setText(text);
        // An empty unreadableText keeps the message row hidden.
        m_message->setVisible(!text.isEmpty());
    }
    if (shown && m_document->pageCount() > 0)
        m_view->pageNavigator()->jump(0, QPointF(), 0);
    refresh();
    documentDidLoad();
}

bool DocumentPreviewViewController::unlock(const QString &password)
{
    // unlock may be called before the screen is shown. Loading the view first creates the widgets
    // that load() writes to.
    if (!isViewLoaded())
        loadViewIfNeeded();
    m_document->setPassword(password);
    load();
    // Ready after the reload means the password opened the document.
    return m_document->status() == QPdfDocument::Status::Ready;
}

int DocumentPreviewViewController::pageCount() const
{
    // Zero until the document is Ready, so the page buttons stay disabled for locked or unreadable
    // documents.
    return m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

int DocumentPreviewViewController::currentPage() const
{
    return m_shownPage;
}

void DocumentPreviewViewController::showPage(int page)
{
    // Nothing moves before viewDidLoad or without pages.
    if (!m_view || pageCount() == 0)
        return;
    // With 5 pages, showPage(7) shows index 4 and showPage(-1) shows index 0, so next and previous
    // stay put at the ends.
    page = std::clamp(page, 0, pageCount() - 1);
    m_shownPage = page;
    m_view->pageNavigator()->jump(page, QPointF(), 0);
    refresh();
}

void DocumentPreviewViewController::setZoom(double factor)
{
    // Custom mode is set first so the view keeps the given factor instead of fitting again.
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(factor);
}

double DocumentPreviewViewController::shownZoom() const
{
    if (!m_view || m_view->zoomMode() == QPdfView::ZoomMode::Custom || pageCount() == 0)
        return m_view ? m_view->zoomFactor() : 1.0;
    // As the view fits the page: into its width less the document's
    // margins, or into all of it less the spacing between pages.
    const QSizeF points = m_document->pagePointSize(m_shownPage);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen it falls back to 72 dpi, where one point is one pixel.
    const double perPoint = (screen ? screen->logicalDotsPerInch() : 72.0) / 72.0;
    if (points.isEmpty() || perPoint <= 0)
        return m_view->zoomFactor();
    const QMargins margins = m_view->documentMargins();
    const QSize room = m_view->viewport()->size();
    // Example: a viewport 800 wide with margins of 6 and 6, a page 612 points wide and a 96 dpi
    // screen (perPoint 1.333) give across = 788 / 816 ≈ 0.966, shown as "97 %".
    const double across = (room.width() - margins.left() - margins.right()) / (points.width() * perPoint);
    if (m_view->zoomMode() == QPdfView::ZoomMode::FitToWidth)
        return std::max(0.0, across);
    // Any other fitted mode takes the smaller of the width and height ratios, so the whole page
    // fits.
    const double down = (room.height() - m_view->pageSpacing()) / (points.height() * perPoint);
    return std::max(0.0, std::min(across, down));
}

void DocumentPreviewViewController::zoomIn()
{
    // Starts from the shown zoom, so from a fitted 0.966 it goes to 1.0. The 0.001 margin keeps a
    // zoom already on a step from picking that same step. At 4.0 nothing larger exists and nothing
    // changes.
    const double now = shownZoom();
    for (const double step : zoomSteps) {
        if (step > now + 0.001) {
            setZoom(step);
            return;
        }
    }
}

void DocumentPreviewViewController::zoomOut()
{
    // Walks the steps from the largest down. From 1.1 it picks 1.0, and at 0.25 or below it does
    // nothing.
    const double now = shownZoom();
    for (auto it = zoomSteps.rbegin(); it != zoomSteps.rend(); ++it) {
        if (*it < now - 0.001) {
            setZoom(*it);
            return;
        }
    }
}

void DocumentPreviewViewController::fitToWidth()
{
    // Leaves Custom mode. The view fits the page again and zoomModeChanged refreshes the labels.
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void DocumentPreviewViewController::refresh()
{
    // Does nothing until viewDidLoad has made the labels.
    if (!m_pageLabel)
        return;
    const int pages = pageCount();
    // Example: m_shownPage 2 of 12 pages shows "3 / 12". With no pages the label is empty and both
    // buttons are disabled.
    m_pageLabel->setText(pages ? QStringLiteral("%1 / %2").arg(m_shownPage + 1).arg(pages) : QString());
    m_previous->setEnabled(pages && m_shownPage > 0);
    m_next->setEnabled(pages && m_shownPage < pages - 1);
    // The zoom as a number, also while fitted: the "Fit" button beside it
    // says how it is fitted.
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(shownZoom() * 100)));
}

void DocumentPreviewViewController::openWith()
{
    // A copy of what is shown: the file it came from may be gone.
    const std::optional<QString> copy = DesktopAppLauncher::handOff(m_data, m_fileName);
    if (copy && DefaultAppLauncher::shared().openFile(*copy))
        return;
    auto *alert = new AlertController(QStringLiteral("Error"),
                                      QStringLiteral("No application could be started for “%1”.").arg(m_fileName));
    alert->addAction(QStringLiteral("OK"), AlertAction::Style::Cancel);
    present(alert);
}

void DocumentPreviewViewController::close()
{
    // Inside a navigation stack, the stack is dismissed rather than this page alone.
    ViewController *shown = navigationController() ? static_cast<ViewController *>(navigationController()) : this;
    // The guard makes the callback do nothing if the controller is deleted during dismissal. The
    // destructor then calls finish itself.
    shown->dismissSelf([guard = QPointer<DocumentPreviewViewController>(this)] {
        if (guard)
            guard->finish();
    });
}

void DocumentPreviewViewController::finish()
{
    if (!m_dismissed)
        return;
    // Moved out and cleared before the call, so a callback that destroys this controller, or a
    // later finish from the destructor, finds nothing left to run.
    const std::function<void()> call = std::move(m_dismissed);
    m_dismissed = nullptr;
    call();
}

bool DocumentPreviewViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address: the view may be going, the viewport with it.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        refresh();
    // Every event is passed on; the filter only watches.
    return ViewController::eventFilter(watched, event);
}

void DocumentPreviewViewController::keyPressEvent(QKeyEvent *event)
{
    // Presented, Esc closes the preview; pushed on a stack, it is left to
    // the window, which goes back (close() takes down only a presented one).
    const ViewController *shown = navigationController() ? static_cast<ViewController *>(navigationController()) : this;
    // Only a bare Esc on a presented screen closes it. Other keys and combinations go to the base
    // class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && shown->isPresented()) {
        event->accept();
        close();
        return;
    }
    ViewController::keyPressEvent(event);
}

QWidget *DocumentPreviewViewController::initialFocusWidget()
{
    // The page, so the arrow keys scroll it; the password first when asked for.
    if (m_password && m_password->isVisibleTo(this))
        return m_password;
    return m_view;
}
