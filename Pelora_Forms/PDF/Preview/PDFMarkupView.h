#pragma once

#include "PDFMark.h"
#include "PeloraPDFView.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSize>

class QLineEdit;
class QPdfDocument;
class QPdfPageRenderer;

// The preview's pages: a PeloraPDFView (scrolling, page navigation, zoom modes)
// that draws the pages itself, with their annotations (QPdfView leaves them
// out), rendered on QtPdf's worker thread so that scrolling and page turns
// never wait for a page. Over the pages it draws the marks of the markup
// session, and with a tool chosen it turns the mouse (or a stylus, which
// arrives as the mouse) into new marks:
//   pen          a stroke of the chosen colour and width
//   highlighter  the text between press and release
//   text         a click opens a one-line field there; Return or leaving
//                the field makes the text box, Esc drops it
// Ctrl + wheel asks for a zoom step.
//
// Pages lie as QPdfView lays them out (the same sizes, margins and spacing),
// so its scroll range and page jumps fit what is drawn here.
class PDFMarkupView : public PeloraPDFView {
    Q_OBJECT
public:
    enum class Tool { none, pen, highlighter, text };

    explicit PDFMarkupView(QWidget *parent = nullptr);
    ~PDFMarkupView() override;

    Tool tool() const { return m_tool; }
    void setTool(Tool tool);
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &color);
    qreal penWidth() const { return m_penWidth; }
    void setPenWidth(qreal width) { m_penWidth = width; }

    // The marks drawn over the pages (the session's; not owned). Call
    // marksChanged() after they change.
    void setMarks(const QList<PDFMark> *marks);
    void marksChanged();
    // Rectangles (page points) of the search result to show, on its page; none: page -1.
    void setSearchHighlight(int page, const QList<QRectF> &rects);

    // Makes the text box of an open text field now (before a save).
    void commitTextEditing();
    QLineEdit *textField() const;

    // A new document (or the same file read again): pages are rendered anew.
    void documentReloaded();
    // Marks just written into the file: drawn over each page until the page
    // is drawn again from the file, so they never blink off meanwhile.
    void holdMarksUntilRedrawn(const QList<PDFMark> &marks);

    // Page geometry in viewport coordinates.
    QRect pageRect(int page) const;
    // The page under a viewport point, or -1.
    int pageAt(const QPointF &viewportPoint) const;
    QPointF toPage(int page, const QPointF &viewportPoint) const;
    QPointF toViewport(int page, const QPointF &pagePoint) const;
    // Viewport pixels per page point.
    qreal pageScale(int page) const;
    // The size of the whole laid-out document (pixels).
    QSize documentSize() const;
    // Whether the page has been drawn from a rendering at its current size.
    bool isPageDrawn(int page) const { return m_drawn.contains(page); }

Q_SIGNALS:
    void markFinished(const PDFMark &mark);
    // +1 in, -1 out.
    void zoomStepRequested(int step);
    // The page was drawn from a finished rendering for the first time at its size.
    void pageDrawn(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Layout {
        QList<QRect> pages; // document coordinates
        QSize size;
    };
    const Layout &layout() const;
    void invalidateLayout();
    void watchDocument();
    QSizeF pointSize(int page) const;
    void requestRender(int page, const QSize &pixels);
    void pageRendered(int page, const QImage &image, quint64 requestId);
    void dropFarRenders(int nearPage);
    void paintMark(QPainter &painter, int page, const PDFMark &mark) const;
    QPointF clampToPage(int page, const QPointF &point) const;
    void openTextField(int page, const QPointF &pagePoint);
    void closeTextField(bool commit);
    void updateCursor();

    Tool m_tool = Tool::none;
    QColor m_penColor = Qt::black;
    qreal m_penWidth = 2;
    const QList<PDFMark> *m_marks = nullptr;

    // Page sizes in points, read once per document.
    mutable QList<QSizeF> m_pointSizes;
    mutable Layout m_layout;
    mutable bool m_layoutValid = false;
    qreal m_screenResolution = 1;

    QPdfPageRenderer *m_renderer = nullptr;
    QPointer<QPdfDocument> m_watched;
    QHash<int, QImage> m_rendered;               // device pixels
    QSet<int> m_stale;                           // rendered from the document before it was read again
    QHash<quint64, QPair<int, QSize>> m_pending; // request id -> page, size
    QSet<int> m_drawn;
    QList<PDFMark> m_heldMarks;

    // The stroke or selection being made.
    int m_activePage = -1;
    QList<QPointF> m_stroke;
    QPointF m_selectionStart;
    QList<QPolygonF> m_selection;

    QPointer<QLineEdit> m_textField;
    int m_textPage = -1;
    QPointF m_textPoint;

    int m_searchPage = -1;
    QList<QRectF> m_searchRects;
    int m_wheelSteps = 0;
};
