/*
 * Draws a PDF itself instead of through QPdfView's painting, reproducing QPdfView's page layout so
 * that scrolling and zooming still match. Pages are rendered on worker threads by
 * QPdfPageRenderer; finished images are cached in m_rendered, trimmed to those near the view, and
 * drawn under the marks. The marks come from a list owned by the caller and held by pointer. Mouse
 * input depends on the tool: the pen builds an ink stroke, the highlighter builds quads from
 * QtPdf's text selection, and the text tool opens a QLineEdit. Each finished mark is emitted
 * through markFinished and is not stored here. The layout and the render caches are reset whenever
 * the document, zoom, page mode, margins, spacing or size change.
 */
#include "PDFMarkupView.h"

#include "PDFMarkPainter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPdfSelection>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Points closer than this (in page points) to the last one add nothing to a stroke.
constexpr qreal minimumStep = 0.75;
// Rendered pages kept beside the visible ones.
constexpr int keptRenders = 12;

// Asks QtPdf to include the PDF's own annotations in each rendered page.
QPdfDocumentRenderOptions renderOptions()
{
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    return options;
}

// A box as four corners: top left, top right, bottom right, bottom left.
QPolygonF quadOf(const QRectF &box)
{
    return QPolygonF({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()});
}

// One quad per line of the selection: QtPdf may give a box per glyph or per
// run, which become one box where they sit side by side on a line.
QList<QPolygonF> lineQuads(const QList<QPolygonF> &bounds)
{
    // Each box joins the first line it matches; lines that have already formed are not merged with
    // each other later.
    QList<QRectF> boxes;
    for (const QPolygonF &polygon : bounds) {
        const QRectF box = polygon.boundingRect();
        if (box.isEmpty())
            continue;
        bool merged = false;
        for (QRectF &line : boxes) {
            // Overlap is the shared vertical span, and gap is the horizontal distance between the
            // boxes (negative when they overlap).
            const qreal overlap = std::min(line.bottom(), box.bottom()) - std::max(line.top(), box.top());
            const qreal gap = std::max(line.left(), box.left()) - std::min(line.right(), box.right());
            // Example: a line spans y 100–112 and x 10–40, and a box spans y 101–113 and x 44–60.
            // Overlap 11 is above 6 and gap 4 is below 12, so the box joins the line.
            if (overlap > 0.5 * std::min(line.height(), box.height()) && gap < std::max(line.height(), box.height())) {
                line = line.united(box);
                merged = true;
                break;
            }
        }
        if (!merged)
            boxes.append(box);
    }
    QList<QPolygonF> quads;
    for (const QRectF &box : std::as_const(boxes))
        quads.append(quadOf(box));
    return quads;
}

} // namespace

PDFMarkupView::PDFMarkupView(QWidget *parent) : PeloraPDFView(parent)
{
    // The ratio converts page points to logical pixels: 96 dpi over 72 gives about 1.333.
    setObjectName(QStringLiteral("previewPdfView"));
    // As QPdfView measures pages: points at the screen's logical resolution.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screenResolution = screen->logicalDotsPerInch() / 72.0;
    // Results come back asynchronously with the id that requestPage returned, matched against
    // m_pending.
    m_renderer = new QPdfPageRenderer(this);
    m_renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    connect(m_renderer, &QPdfPageRenderer::pageRendered, this,
            [this](int page, QSize, const QImage &image, QPdfDocumentRenderOptions, quint64 id) {
                pageRendered(page, image, id);
            });
    // A new document also moves the renderer, moves the status watch, and resets every cache.
    connect(this, &QPdfView::documentChanged, this, [this](QPdfDocument *document) {
        m_renderer->setDocument(document);
        watchDocument();
        documentReloaded();
    });
    // Every property that moves or resizes pages drops the cached layout.
    connect(this, &QPdfView::zoomModeChanged, this, &PDFMarkupView::invalidateLayout);
    connect(this, &QPdfView::zoomFactorChanged, this, &PDFMarkupView::invalidateLayout);
    connect(this, &QPdfView::pageModeChanged, this, &PDFMarkupView::invalidateLayout);
    connect(this, &QPdfView::pageSpacingChanged, this, &PDFMarkupView::invalidateLayout);
    connect(this, &QPdfView::documentMarginsChanged, this, &PDFMarkupView::invalidateLayout);
    // paintEvent fills its whole damaged area first, so Qt need not clear the background.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

PDFMarkupView::~PDFMarkupView()
{
    // The worker stops before the document it reads from goes.
    m_renderer->disconnect(this);
    delete m_renderer;
    m_renderer = nullptr;
}

void PDFMarkupView::watchDocument()
{
    QPdfDocument *doc = document();
    // The same document needs no new connection; connecting again would call documentReloaded
    // twice.
    if (doc == m_watched)
        return;
    if (m_watched)
        m_watched->disconnect(this);
    m_watched = doc;
    if (doc) {
        // A reload, close or failed load of the same document object resets the caches just as
        // swapping documents does.
        connect(doc, &QPdfDocument::statusChanged, this, [this](QPdfDocument::Status status) {
            if (status == QPdfDocument::Status::Ready || status == QPdfDocument::Status::Null ||
                status == QPdfDocument::Status::Error)
                documentReloaded();
        });
    }
}

void PDFMarkupView::setTool(Tool tool)
{
    if (m_tool == tool)
        return;
    // Switching tools commits any open text box and drops an unfinished stroke or selection.
    closeTextField(true);
    m_tool = tool;
    m_activePage = -1;
    m_stroke.clear();
    m_selection.clear();
    updateCursor();
    viewport()->update();
}

void PDFMarkupView::setPenColor(const QColor &color)
{
    m_penColor = color;
    // The open field is recoloured at once; its mark takes m_penColor when it closes.
    if (m_textField) {
        QPalette palette = m_textField->palette();
        palette.setColor(QPalette::Text, color);
        m_textField->setPalette(palette);
    }
}

void PDFMarkupView::updateCursor()
{
    switch (m_tool) {
    case Tool::none:
        viewport()->unsetCursor();
        break;
    case Tool::pen:
        viewport()->setCursor(Qt::CrossCursor);
        break;
    case Tool::highlighter:
    case Tool::text:
        viewport()->setCursor(Qt::IBeamCursor);
        break;
    }
}

// The list is not owned: the caller keeps it alive and calls marksChanged after editing it.
void PDFMarkupView::setMarks(const QList<PDFMark> *marks)
{
    m_marks = marks;
    viewport()->update();
}

void PDFMarkupView::marksChanged()
{
    viewport()->update();
}

void PDFMarkupView::setSearchHighlight(int page, const QList<QRectF> &rects)
{
    m_searchPage = page;
    m_searchRects = rects;
    viewport()->update();
}

void PDFMarkupView::documentReloaded()
{
    // Earlier renderings stay as placeholders until the new ones arrive; the
    // requests still on their way belong to the old document.
    m_pending.clear();
    // Clearing this makes pageDrawn fire again for each page once its fresh render is drawn.
    m_drawn.clear();
    m_pointSizes.clear();
    const QPdfDocument *doc = document();
    // After an error no old image is kept. Otherwise each kept image becomes stale: it is still
    // drawn, but a new render is requested.
    if (doc && doc->status() == QPdfDocument::Status::Error)
        m_rendered.clear();
    const QList<int> pages = m_rendered.keys();
    m_stale = QSet<int>(pages.cbegin(), pages.cend());
    invalidateLayout();
}

// These marks are painted only on pages not yet drawn from a fresh render, and paintEvent clears
// them once all their pages are drawn.
void PDFMarkupView::holdMarksUntilRedrawn(const QList<PDFMark> &marks)
{
    m_heldMarks = marks;
    viewport()->update();
}

void PDFMarkupView::invalidateLayout()
{
    // layout() recomputes lazily on next use. m_drawn is cleared so pageDrawn fires again at the
    // new size.
    m_layoutValid = false;
    m_drawn.clear();
    viewport()->update();
}

void PDFMarkupView::resizeEvent(QResizeEvent *event)
{
    PeloraPDFView::resizeEvent(event);
    invalidateLayout();
}

QSizeF PDFMarkupView::pointSize(int page) const
{
    QPdfDocument *doc = document();
    if (!doc || doc->status() != QPdfDocument::Status::Ready)
        return QSizeF();
    // Sizes are refetched whenever the page count differs; documentReloaded empties the cache,
    // which forces a refetch.
    if (m_pointSizes.size() != doc->pageCount()) {
        m_pointSizes.clear();
        m_pointSizes.reserve(doc->pageCount());
        for (int i = 0; i < doc->pageCount(); ++i)
            m_pointSizes.append(doc->pagePointSize(i));
    }
    // A page out of range yields an empty size, which pageScale treats as unknown.
    return page >= 0 && page < m_pointSizes.size() ? m_pointSizes.at(page) : QSizeF();
}

const PDFMarkupView::Layout &PDFMarkupView::layout() const
{
    // The layout is a cache rebuilt inside a const method, so these fields are changed here.
    if (m_layoutValid)
        return m_layout;
    m_layoutValid = true;
    m_layout = Layout();
    QPdfDocument *doc = document();
    if (!doc || doc->status() != QPdfDocument::Status::Ready)
        return m_layout;
    // The sizes and places QPdfView gives its pages: every page one under
    // the other, centred, inside the document margins.
    const QMargins margins = documentMargins();
    const QSize viewportSize = viewport()->size();
    const bool single = pageMode() == PageMode::SinglePage;
    // In single-page mode only the current page gets a rectangle. The other entries stay empty,
    // and pageRect reports them as absent.
    const int first = single ? pageNavigator()->currentPage() : 0;
    const int end = single ? first + 1 : doc->pageCount();
    QList<QSize> sizes;
    int totalWidth = 0;
    for (int page = first; page < end; ++page) {
        QSize size;
        const QSizeF points = pointSize(page);
        switch (zoomMode()) {
        case ZoomMode::Custom:
            size = QSizeF(points * m_screenResolution * zoomFactor()).toSize();
            break;
        case ZoomMode::FitToWidth: {
            size = QSizeF(points * m_screenResolution).toSize();
            // Example: 595 points at ratio 1 gives 595 pixels. An 800-pixel viewport with 6-pixel
            // margins on each side gives a factor of 788/595, about 1.32, so the page is 788
            // pixels wide.
            const qreal factor = qreal(viewportSize.width() - margins.left() - margins.right()) / qreal(size.width());
            size *= factor;
            break;
        }
        case ZoomMode::FitInView: {
            // Fitting in view subtracts the side margins and one page spacing before keeping the
            // aspect ratio.
            const QSize available(viewportSize + QSize(-margins.left() - margins.right(), -pageSpacing()));
            size = QSizeF(points * m_screenResolution).toSize().scaled(available, Qt::KeepAspectRatio);
            break;
        }
        }
        totalWidth = std::max(totalWidth, size.width());
        sizes.append(size);
    }
    totalWidth += margins.left() + margins.right();
    int y = margins.top();
    m_layout.pages.resize(doc->pageCount());
    for (int i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        // Each page is centred in the wider of the content and the viewport.
        const int x = (std::max(totalWidth, viewportSize.width()) - size.width()) / 2;
        m_layout.pages[first + i] = QRect(QPoint(x, y), size);
        y += size.height() + pageSpacing();
    }
    y += margins.bottom();
    // The total includes all margins and spacings; documentSize reports it.
    m_layout.size = QSize(totalWidth, y);
    return m_layout;
}

QSize PDFMarkupView::documentSize() const
{
    return layout().size;
}

QRect PDFMarkupView::pageRect(int page) const
{
    const Layout &l = layout();
    if (page < 0 || page >= l.pages.size() || l.pages.at(page).isEmpty())
        return QRect();
    // Layout rectangles are in content coordinates; subtracting the scroll positions moves them
    // into viewport coordinates.
    return l.pages.at(page).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

int PDFMarkupView::pageAt(const QPointF &viewportPoint) const
{
    const Layout &l = layout();
    // Returns the first page containing the point, or -1 in the margins and gaps.
    for (int page = 0; page < l.pages.size(); ++page) {
        if (QRectF(pageRect(page)).contains(viewportPoint))
            return page;
    }
    return -1;
}

qreal PDFMarkupView::pageScale(int page) const
{
    const QSizeF points = pointSize(page);
    const QRect rect = pageRect(page);
    if (points.isEmpty() || rect.isEmpty())
        return 1;
    // Pixels per point comes from the laid-out width; it is 1 when either size is unknown.
    return rect.width() / points.width();
}

QPointF PDFMarkupView::toPage(int page, const QPointF &viewportPoint) const
{
    const QRect rect = pageRect(page);
    // Inverse of toViewport. With the page at (100, 50) and scale 2, viewport point (300, 250)
    // becomes page point (100, 100).
    return (viewportPoint - QPointF(rect.topLeft())) / pageScale(page);
}

QPointF PDFMarkupView::toViewport(int page, const QPointF &pagePoint) const
{
    return QPointF(pageRect(page).topLeft()) + pagePoint * pageScale(page);
}

QPointF PDFMarkupView::clampToPage(int page, const QPointF &point) const
{
    const QSizeF size = pointSize(page);
    // Keeps strokes and selections on the paper even when the drag leaves it.
    return QPointF(std::clamp(point.x(), 0.0, size.width()), std::clamp(point.y(), 0.0, size.height()));
}

void PDFMarkupView::requestRender(int page, const QSize &pixels)
{
    // The same page at the same pixel size is requested only once; a new size is queued alongside
    // the old request.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.value().first == page && it.value().second == pixels)
            return;
    }
    const quint64 id = m_renderer->requestPage(page, pixels, renderOptions());
    // An id of zero is not tracked.
    if (id)
        m_pending.insert(id, qMakePair(page, pixels));
}

void PDFMarkupView::pageRendered(int page, const QImage &image, quint64 requestId)
{
    // Results for unknown ids, such as those cleared by documentReloaded, are ignored, as are
    // empty images.
    if (!m_pending.remove(requestId) || image.isNull())
        return;
    m_rendered.insert(page, image);
    m_stale.remove(page);
    // Trims the cache around the page that just arrived, which is presumably near the view.
    dropFarRenders(page);
    viewport()->update(pageRect(page));
}

void PDFMarkupView::dropFarRenders(int nearPage)
{
    if (m_rendered.size() <= keptRenders)
        return;
    QList<int> pages = m_rendered.keys();
    // Sorted farthest first so the most distant pages go first. Visible pages are never removed,
    // so many visible pages can keep the cache above keptRenders.
    std::sort(pages.begin(), pages.end(),
              [nearPage](int a, int b) { return std::abs(a - nearPage) > std::abs(b - nearPage); });
    for (int i = 0; m_rendered.size() > keptRenders && i < pages.size(); ++i) {
        if (!QRect(viewport()->rect()).intersects(pageRect(pages.at(i)))) {
            m_rendered.remove(pages.at(i));
            m_stale.remove(pages.at(i));
        }
    }
}

void PDFMarkupView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(229, 229, 234));
    const Layout &l = layout();
    if (l.pages.isEmpty())
        return;
    const qreal ratio = viewport()->devicePixelRatioF();
    const QRect visible = event->rect();
    for (int page = 0; page < l.pages.size(); ++page) {
        const QRect rect = pageRect(page);
        if (rect.isEmpty() || !rect.intersects(visible))
            continue;
        // Requests device pixels, so a 400×500 rectangle at ratio 2 is rendered at 800×1000 and
        // looks sharp.
        const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
        const auto found = m_rendered.constFind(page);
        if (found != m_rendered.cend()) {
            // QtPdf leaves what the page does not paint transparent: paper is white.
            painter.fillRect(rect, Qt::white);
            // An image of the wrong size or a stale image is still drawn scaled, as a placeholder
            // until the right one arrives.
            painter.drawImage(rect, *found);
            // pageDrawn fires once per page per layout, and only for a fresh render at the exact
            // size.
            if (found->size() == pixels && !m_stale.contains(page)) {
                if (!m_drawn.contains(page)) {
                    m_drawn.insert(page);
                    Q_EMIT pageDrawn(page);
                }
            } else {
                requestRender(page, pixels);
            }
        } else {
            painter.fillRect(rect, Qt::white);
            requestRender(page, pixels);
        }
        painter.save();
        painter.setClipRect(rect);
        // Held marks cover only pages still showing a placeholder.
        if (!m_drawn.contains(page)) {
            for (const PDFMark &mark : std::as_const(m_heldMarks)) {
                if (mark.page == page)
                    paintMark(painter, page, mark);
            }
        }
        if (m_marks) {
            for (const PDFMark &mark : *m_marks) {
                if (mark.page == page)
                    paintMark(painter, page, mark);
            }
        }
        // Marks still being drawn go through the same painter as finished ones, so they look the
        // same after release.
        if (page == m_activePage && !m_stroke.isEmpty())
            paintMark(painter, page, PDFMark::ink(page, m_stroke, m_penColor, m_penWidth));
        if (page == m_activePage && !m_selection.isEmpty())
            paintMark(painter, page, PDFMark::highlight(page, m_selection, PDFMarkPainter::highlightColor()));
        // Search rectangles are in page points and are scaled into the page's viewport rectangle.
        if (page == m_searchPage && !m_searchRects.isEmpty()) {
            const qreal scale = pageScale(page);
            painter.setPen(QPen(QColor(255, 149, 0), 1));
            painter.setBrush(QColor(255, 204, 0, 60));
            for (const QRectF &r : std::as_const(m_searchRects))
                painter.drawRect(QRectF(QPointF(rect.topLeft()) + r.topLeft() * scale, r.size() * scale));
        }
        painter.restore();
    }
    // m_drawn was filled during this same pass, so held marks are dropped in the paint where their
    // last page is drawn fresh.
    if (!m_heldMarks.isEmpty() && std::all_of(m_heldMarks.cbegin(), m_heldMarks.cend(),
                                              [this](const PDFMark &mark) { return m_drawn.contains(mark.page); }))
        m_heldMarks.clear();
}

void PDFMarkupView::paintMark(QPainter &painter, int page, const PDFMark &mark) const
{
    painter.save();
    // The translation and scale let PDFMarkPainter work in page points.
    painter.translate(pageRect(page).topLeft());
    const qreal scale = pageScale(page);
    painter.scale(scale, scale);
    PDFMarkPainter::paint(painter, mark);
    painter.restore();
}

void PDFMarkupView::mousePressEvent(QMouseEvent *event)
{
    // With no tool, or with another mouse button, the base view handles the press as usual.
    if (m_tool == Tool::none || event->button() != Qt::LeftButton) {
        PeloraPDFView::mousePressEvent(event);
        return;
    }
    event->accept();
    const int page = pageAt(event->position());
    // Any click commits the open text box. A click on a page opens a new box there; a click off
    // the pages only closes it.
    if (m_tool == Tool::text) {
        closeTextField(true);
        if (page >= 0)
            openTextField(page, toPage(page, event->position()));
        return;
    }
    if (page < 0)
        return;
    // m_activePage marks a drag in progress; moves and releases without one go to the base view.
    m_activePage = page;
    const QPointF point = clampToPage(page, toPage(page, event->position()));
    if (m_tool == Tool::pen) {
        // A stroke starts with a single point.
        m_stroke = {point};
    } else {
        m_selectionStart = point;
        m_selection.clear();
    }
    viewport()->update(pageRect(page));
}

void PDFMarkupView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_activePage < 0 || !(event->buttons() & Qt::LeftButton)) {
        PeloraPDFView::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPointF point = clampToPage(m_activePage, toPage(m_activePage, event->position()));
    if (m_tool == Tool::pen) {
        // Drops jitter: a point less than 0.75 points from the last one is skipped.
        if (QLineF(m_stroke.last(), point).length() < minimumStep)
            return;
        m_stroke.append(point);
    } else if (m_tool == Tool::highlighter && document()) {
        // The selection runs from the press point to the current one and is rebuilt from scratch
        // on each move.
        const QPdfSelection selection = document()->getSelection(m_activePage, m_selectionStart, point);
        m_selection = selection.isValid() ? lineQuads(selection.bounds()) : QList<QPolygonF>();
    }
    viewport()->update(pageRect(m_activePage));
}

void PDFMarkupView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_activePage < 0 || event->button() != Qt::LeftButton) {
        PeloraPDFView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const int page = m_activePage;
    // Reset before emitting, so a handler sees no drag in progress.
    m_activePage = -1;
    if (m_tool == Tool::pen && !m_stroke.isEmpty()) {
        const QPointF point = clampToPage(page, toPage(page, event->position()));
        // The release point is added unless it is too close, so a simple tap makes a one-point
        // stroke.
        if (QLineF(m_stroke.last(), point).length() >= minimumStep)
            m_stroke.append(point);
        const PDFMark mark = PDFMark::ink(page, m_stroke, m_penColor, m_penWidth);
        m_stroke.clear();
        Q_EMIT markFinished(mark);
    } else if (m_tool == Tool::highlighter && !m_selection.isEmpty()) {
        const PDFMark mark = PDFMark::highlight(page, m_selection, PDFMarkPainter::highlightColor());
        m_selection.clear();
        Q_EMIT markFinished(mark);
    }
    // Also clears a drag that produced nothing, such as a highlight over no text.
    m_stroke.clear();
    m_selection.clear();
    viewport()->update(pageRect(page));
}

void PDFMarkupView::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QPdfView::wheelEvent(event);
        return;
    }
    event->accept();
    // A wheel notch is 120; touchpads send it in small parts.
    m_wheelSteps += event->angleDelta().y();
    while (std::abs(m_wheelSteps) >= 120) {
        const int step = m_wheelSteps > 0 ? 1 : -1;
        m_wheelSteps -= step * 120;
        Q_EMIT zoomStepRequested(step);
    }
}

void PDFMarkupView::openTextField(int page, const QPointF &pagePoint)
{
    m_textPage = page;
    const qreal scale = pageScale(page);
    auto *field = new QLineEdit(viewport());
    field->setObjectName(QStringLiteral("markupTextField"));
    field->setPlaceholderText(QStringLiteral("Text"));
    QFont font = PDFMarkPainter::textFont(14);
    // The font follows the page scale but never goes below 8 pixels: scale 1.5 gives 21.
    font.setPixelSize(std::max(8, int(std::lround(14 * scale))));
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, m_penColor);
    field->setPalette(palette);
    const int height = field->sizeHint().height();
    // The text starts where the click was, its line centred on it.
    const QPointF topLeft = toViewport(page, pagePoint) - QPointF(PDFMark::textPadding * scale, height / 2.0);
    // The box's position is stored in page points and clamped to the page, and the field is placed
    // from that stored point. The field therefore sits exactly where the mark will be painted.
    m_textPoint = clampToPage(page, toPage(page, topLeft));
    const QPoint at = toViewport(page, m_textPoint).toPoint();
    // The field reaches to 8 pixels before the viewport's right edge, but is never narrower than
    // 160.
    field->setGeometry(at.x(), at.y(), std::max(160, viewport()->width() - at.x() - 8), height);
    field->installEventFilter(this);
    // Return and loss of focus both commit. closeTextField clears m_textField first, so the second
    // call does nothing.
    connect(field, &QLineEdit::returnPressed, this, [this] { closeTextField(true); });
    connect(field, &QLineEdit::editingFinished, this, [this] { closeTextField(true); });
    m_textField = field;
    field->show();
    field->setFocus(Qt::MouseFocusReason);
}

bool PDFMarkupView::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the box without emitting a mark.
    if (watched == m_textField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        closeTextField(false);
        return true;
    }
    return QPdfView::eventFilter(watched, event);
}

void PDFMarkupView::commitTextEditing()
{
    closeTextField(true);
}

void PDFMarkupView::closeTextField(bool commit)
{
    if (!m_textField)
        return;
    QLineEdit *field = m_textField;
    m_textField = nullptr; // editingFinished comes again as the field loses focus
    // The text is trimmed, so text that is only spaces makes no mark.
    const QString text = field->text().trimmed();
    field->removeEventFilter(this);
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    // Focus returns to the view, so the field's focus loss does not leave focus nowhere.
    setFocus(Qt::OtherFocusReason);
    if (commit && !text.isEmpty() && m_textPage >= 0)
        Q_EMIT markFinished(PDFMark::textBox(m_textPage, m_textPoint, text, m_penColor));
    // Reset so that no later close reuses this page.
    m_textPage = -1;
}

QLineEdit *PDFMarkupView::textField() const
{
    return m_textField;
}
