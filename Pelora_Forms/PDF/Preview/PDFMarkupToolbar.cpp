/*
 * Builds a row of tool buttons and turns clicks into signals; it holds no drawing state itself.
 * The three markup tools sit in an exclusive group whose ids are the PDFMarkupView::Tool values,
 * so idClicked maps straight back to a tool and showTool can find a button by tool. The colour and
 * width groups start with their first button checked and send their value when a button is
 * clicked. Undo and redo start disabled and are enabled only through setUndoEnabled and
 * setRedoEnabled.
 */
#include "PDFMarkupToolbar.h"

#include "Color.h"
#include "ImageAssets.h"
#include "UiAppearance.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <tuple>

namespace {

constexpr int iconSide = 22;

// Draws at twice the size with device pixel ratio 2, so the 44-pixel image shows at 22 logical
// pixels and stays sharp on HiDPI screens.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(QSize(iconSide, iconSide) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(color);
    // A 3-point inset leaves room for the faint outline, which keeps a white or light swatch
    // visible.
    painter.drawEllipse(QRectF(3, 3, iconSide - 6, iconSide - 6));
    return QIcon(pixmap);
}

// Draws a diagonal line in the pen's own width, so the thin and thick buttons preview the stroke
// they choose.
QIcon strokeIcon(qreal width)
{
    QPixmap pixmap(QSize(iconSide, iconSide) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, iconSide - 6), QPointF(iconSide - 4, 6));
    return QIcon(pixmap);
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: #d0d0d5;"));
    return line;
}

} // namespace

// The list order sets the button order; black comes first and so starts checked.
QList<PDFMarkupToolbar::Ink> PDFMarkupToolbar::inks()
{
    return {{QStringLiteral("black"), QColor(0, 0, 0)},
            {QStringLiteral("red"), QColor(215, 0, 21)},
            {QStringLiteral("blue"), appBlueColor()}};
}

PDFMarkupToolbar::PDFMarkupToolbar(QWidget *parent) : QWidget(parent), m_tools(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("markupToolbar"));
    UiAppearance::fillBackground(this, QColor(246, 246, 248));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);

    const QColor tint = appBlueColor();
    // Each row ties a tool to its objectName, tooltip and icon asset.
    const struct {
        PDFMarkupView::Tool tool;
        const char *name;
        const char *tip;
        const char *image;
    } tools[] = {{PDFMarkupView::Tool::pen, "markupPen", "Pen", "markuppen"},
                 {PDFMarkupView::Tool::highlighter, "markupHighlighter", "Highlighter", "markuphighlighter"},
                 {PDFMarkupView::Tool::text, "markupText", "Text box", "markuptext"}};
    for (const auto &entry : tools) {
        QToolButton *b = button(QString::fromLatin1(entry.name), QString::fromLatin1(entry.tip),
                                ImageAssets::tintedIcon(QString::fromLatin1(entry.image), tint));
        b->setCheckable(true);
        // The enum value is the button id; idClicked returns it and showTool looks buttons up by
        // it.
        m_tools->addButton(b, int(entry.tool));
        layout->addWidget(b);
    }
    connect(m_tools, &QButtonGroup::idClicked, this,
            [this](int id) { Q_EMIT toolChosen(static_cast<PDFMarkupView::Tool>(id)); });
    layout->addWidget(separator(this));

    auto *colors = new QButtonGroup(this);
    for (const Ink &ink : inks()) {
        // The tooltip capitalises the first letter of the name, so "red" becomes "Red".
        QToolButton *b = button(QStringLiteral("markupColor:") + ink.name, ink.name.left(1).toUpper() + ink.name.mid(1),
                                swatch(ink.color));
        b->setCheckable(true);
        // Only the first button added to the group starts checked. This only sets the display: no
        // colorChosen signal is sent for it.
        b->setChecked(colors->buttons().isEmpty());
        colors->addButton(b);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, color = ink.color] { Q_EMIT colorChosen(color); });
    }
    layout->addWidget(separator(this));

    auto *widths = new QButtonGroup(this);
    // Each tuple gives the objectName suffix, the tooltip and the stroke width sent by
    // widthChosen.
    for (const auto &[name, tip, width] :
         {std::tuple{"thin", "Thin pen", thinWidth}, std::tuple{"thick", "Thick pen", thickWidth}}) {
        QToolButton *b = button(QStringLiteral("markupWidth:") + QString::fromLatin1(name), QString::fromLatin1(tip),
                                strokeIcon(width));
        b->setCheckable(true);
        // As with colours, thin starts checked without sending a signal.
        b->setChecked(widths->buttons().isEmpty());
        widths->addButton(b);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, width] { Q_EMIT widthChosen(width); });
    }
    // The stretch pushes undo and redo to the right end of the row.
    layout->addStretch(1);

    m_undo = button(QStringLiteral("markupUndo"), QStringLiteral("Undo"),
                    ImageAssets::tintedIcon(QStringLiteral("markupundo"), tint));
    m_redo = button(QStringLiteral("markupRedo"), QStringLiteral("Redo"),
                    ImageAssets::tintedIcon(QStringLiteral("markupredo"), tint));
    layout->addWidget(m_undo);
    layout->addWidget(m_redo);
    connect(m_undo, &QToolButton::clicked, this, &PDFMarkupToolbar::undoTapped);
    connect(m_redo, &QToolButton::clicked, this, &PDFMarkupToolbar::redoTapped);
    // Both stay disabled until the owner reports something to undo or redo.
    setUndoEnabled(false);
    setRedoEnabled(false);
}

// Shared look for every button; the tooltip also serves as the accessible name.
QToolButton *PDFMarkupToolbar::button(const QString &name, const QString &tip, const QIcon &icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(icon);
    b->setIconSize(QSize(iconSide, iconSide));
    b->setAutoRaise(true);
    b->setFixedSize(34, 34);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; }"
                                    "QToolButton:checked { background: #dcdcf0; }"));
    return b;
}

// setChecked does not send idClicked, so the view's state is shown without being reported back.
void PDFMarkupToolbar::showTool(PDFMarkupView::Tool tool)
{
    if (QAbstractButton *b = m_tools->button(int(tool))) {
        b->setChecked(true);
    } else if (QAbstractButton *checked = m_tools->checkedButton()) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted briefly to show that no tool is chosen (for example Tool::none).
        m_tools->setExclusive(false);
        checked->setChecked(false);
        m_tools->setExclusive(true);
    }
}

void PDFMarkupToolbar::setUndoEnabled(bool enabled)
{
    m_undo->setEnabled(enabled);
}

void PDFMarkupToolbar::setRedoEnabled(bool enabled)
{
    m_redo->setEnabled(enabled);
}
