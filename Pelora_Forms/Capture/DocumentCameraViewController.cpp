/*
 * The document camera screen, built in viewDidLoad: Cancel and Save on top, a stage that swaps the
 * hint for a list of page thumbnails, and Take Photo and Add Picture below. Both lower buttons go
 * through a DocumentPagePicker, whose pageAdded callback feeds addPage, which stores each page in
 * m_scan and shows its thumbnail. Save and Cancel, from the buttons or from Return and Esc, run
 * only once, guarded by m_ended. They go to the delegate while its QObject still lives, or else
 * dismiss the screen.
 */
#include "DocumentCameraViewController.h"

#include "CameraBarButton.h"
#include "DocumentCameraViewControllerDelegate.h"
#include "DocumentPagePicker.h"
#include "UiAppearance.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Side in pixels of each square thumbnail and of the list's icons; pages larger than four times
// this are first cut down fast.
constexpr int thumbnailSide = 120;

// A page as the list shows it: scaled into a square, on black.
QIcon thumbnail(const QImage &page)
{
    QPixmap square(thumbnailSide, thumbnailSide);
    square.fill(Qt::black);
    // Coarsely first: smoothing all of a 12 MP photo would hold up the window.
    const QImage coarse = page.width() > 4 * thumbnailSide || page.height() > 4 * thumbnailSide
                              ? page.scaled(square.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation)
                              : page;
    // Example: a 4000×3000 page is first cut fast to 480×360, then smoothed to 120×90 and drawn 15
    // px down the square.
    const QImage scaled = coarse.scaled(square.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&square);
    // Centred, so the black of the square shows above and below (or beside) a page of another
    // shape.
    p.drawImage((thumbnailSide - scaled.width()) / 2, (thumbnailSide - scaled.height()) / 2, scaled);
    return QIcon(square);
}

} // namespace

DocumentCameraViewController::DocumentCameraViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("documentCamera"));
    setModalPresentationStyle(PresentationStyle::FullScreen);
}

void DocumentCameraViewController::setDelegate(DocumentCameraViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    // The cast gives QPointer something to track; a delegate that is not a QObject leaves
    // m_delegateObject null, so delegate() returns null and the screen closes itself.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

DocumentCameraViewControllerDelegate *DocumentCameraViewController::delegate() const
{
    // Once the delegate object is destroyed the QPointer is cleared, so the raw pointer, which
    // would now dangle, is never handed out.
    return m_delegateObject ? m_delegate : nullptr;
}

void DocumentCameraViewController::viewDidLoad()
{
    UiAppearance::fillBackground(this, Qt::black);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    m_cancel = makeCameraBarButton(QStringLiteral("Cancel"), QStringLiteral("documentCancelButton"), this);
    m_save = makeCameraBarButton(QStringLiteral("Save"), QStringLiteral("documentSaveButton"), this);
    // Stays disabled until addPage takes the first page.
    m_save->setEnabled(false);
    top->addWidget(m_cancel);
    top->addStretch(1);
    top->addWidget(m_save);
    column->addLayout(top);

    m_stage = new QStackedWidget(this);
    // Camera availability is read once, here: it picks the hint's wording and whether Take Photo
    // is laid out and shown.
    const bool camera = MediaPicker::shared().isSourceTypeAvailable(MediaPicker::SourceType::Camera);
    m_hint = new QLabel(camera ? QStringLiteral("Take a photo of each page, or add pictures of the pages.\n"
                                                "The text is read on this computer.")
                               : QStringLiteral("Add a picture of each page: a photo or a scan.\n"
                                                "The text is read on this computer."),
                        m_stage);
    m_hint->setObjectName(QStringLiteral("documentHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: white; font-size: 15px; padding: 20px;"));
    m_pageList = new QListWidget(m_stage);
    m_pageList->setObjectName(QStringLiteral("documentPages"));
    m_pageList->setViewMode(QListView::IconMode);
    m_pageList->setIconSize(QSize(thumbnailSide, thumbnailSide));
    m_pageList->setResizeMode(QListView::Adjust);
    m_pageList->setMovement(QListView::Static);
    m_pageList->setSpacing(8);
    m_pageList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pageList->setFrameShape(QFrame::NoFrame);
    m_pageList->setStyleSheet(QStringLiteral("QListWidget { background: black; color: white; font-size: 13px; }"));
    // Added first, the hint is the stage's current page until a page arrives.
    m_stage->addWidget(m_hint);
    m_stage->addWidget(m_pageList);
    column->addWidget(m_stage, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 20);
    m_takePhoto =
        makeCameraBarButton(DocumentPagePicker::takePhotoTitle(), QStringLiteral("documentTakePhotoButton"), this);
    m_addPicture =
        makeCameraBarButton(DocumentPagePicker::addPictureTitle(), QStringLiteral("documentAddPictureButton"), this);
    // The camera only while one is connected; "Add Picture" alone stands in
    // the middle.
    bottom->addStretch(1);
    // With a camera, three stretches space the two buttons evenly; without one, the two stretches
    // around Add Picture centre it.
    if (camera) {
        bottom->addWidget(m_takePhoto);
        bottom->addStretch(1);
    }
    bottom->addWidget(m_addPicture);
    bottom->addStretch(1);
    column->addLayout(bottom);
    // Without a camera the button is still created but is in no layout; hiding it keeps it from
    // showing as a stray child of the screen.
    m_takePhoto->setVisible(camera);

    m_picker = new DocumentPagePicker(this, this);
    m_picker->pageAdded = [this](const QImage &page) { addPage(page); };
    connect(m_cancel, &QPushButton::clicked, this, &DocumentCameraViewController::cancel);
    connect(m_save, &QPushButton::clicked, this, &DocumentCameraViewController::save);
    // Each button opens its own source directly, without a choice sheet.
    connect(m_takePhoto, &QPushButton::clicked, this, [this] { m_picker->pick(MediaPicker::SourceType::Camera); });
    connect(m_addPicture, &QPushButton::clicked, this,
            [this] { m_picker->pick(MediaPicker::SourceType::PhotoLibrary); });
}

QWidget *DocumentCameraViewController::initialFocusWidget()
{
    // Before viewDidLoad m_takePhoto is null and this returns m_addPicture, which is then null
    // too.
    return m_takePhoto && m_takePhoto->isVisibleTo(this) ? m_takePhoto : m_addPicture;
}

void DocumentCameraViewController::addPage(const QImage &page)
{
    // Pages the picker could not produce are dropped rather than shown as blanks.
    if (page.isNull())
        return;
    // Builds the view first, so a page added before the screen is shown still finds the list and
    // the buttons.
    loadViewIfNeeded();
    m_scan.pages.append(page);
    // The label counts after the append: the third page is "Page 3".
    auto *item = new QListWidgetItem(thumbnail(page), QStringLiteral("Page %1").arg(m_scan.pageCount()));
    m_pageList->addItem(item);
    m_pageList->scrollToItem(item);
    // From the first page on, the list stays in view; the hint does not come back.
    m_stage->setCurrentWidget(m_pageList);
    m_save->setEnabled(true);
    // The count on the button follows the pages, e.g. "Save (2)".
    m_save->setText(QStringLiteral("Save (%1)").arg(m_scan.pageCount()));
}

void DocumentCameraViewController::save()
{
    // Once: a second press while the screen goes starts no second scan.
    if (m_scan.pages.isEmpty() || m_ended)
        return;
    // Set before the delegate is called, so a Cancel or a second Save during the dismissal is
    // ignored.
    m_ended = true;
    if (DocumentCameraViewControllerDelegate *d = delegate())
        d->documentCameraViewControllerDidFinishWith(this, m_scan);
    else
        dismiss();
}

void DocumentCameraViewController::cancel()
{
    // Ignored after a save or an earlier cancel.
    if (m_ended)
        return;
    m_ended = true;
    if (DocumentCameraViewControllerDelegate *d = delegate())
        d->documentCameraViewControllerDidCancel(this);
    else
        dismiss();
}

void DocumentCameraViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Return is consumed even with no pages; save then does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    // Other keys keep the base screen's handling.
    ViewController::keyPressEvent(event);
}
