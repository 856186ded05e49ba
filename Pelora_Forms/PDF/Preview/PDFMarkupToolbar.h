#pragma once

#include "PDFMarkupView.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

// The markup tools under the pages while marking up: pen, highlighter and
// text box; three ink colours; a thin and a thick pen; undo and redo.
// objectNames: "markupPen", "markupHighlighter", "markupText",
// "markupColor:black" / ":red" / ":blue", "markupWidth:thin" / ":thick",
// "markupUndo", "markupRedo".
class PDFMarkupToolbar : public QWidget {
    Q_OBJECT
public:
    struct Ink {
        QString name;
        QColor color;
    };
    static QList<Ink> inks();
    static constexpr qreal thinWidth = 2;
    static constexpr qreal thickWidth = 6;

    explicit PDFMarkupToolbar(QWidget *parent = nullptr);

    // Chooses without reporting (to show the state the view is in).
    void showTool(PDFMarkupView::Tool tool);
    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);

Q_SIGNALS:
    void toolChosen(PDFMarkupView::Tool tool);
    void colorChosen(const QColor &color);
    void widthChosen(qreal width);
    void undoTapped();
    void redoTapped();

private:
    QToolButton *button(const QString &name, const QString &tip, const QIcon &icon);

    QButtonGroup *m_tools;
    QToolButton *m_undo;
    QToolButton *m_redo;
};
