#pragma once

#include <QPointer>
#include <QWidget>

class QPainter;

// The frame that shows which control the keyboard is on. It lies over the
// control as a child of it (so it moves, clips and hides with it, and shows in
// a grab of the control) and lets every mouse event through. Two tones, a dark
// outer line and a white inner one, so it stands out on white screens and on
// coloured tiles and buttons alike; on a dark screen (the camera's black)
// the tones change places, so the wide line is the light one.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *target);

    QWidget *target() const { return m_target; }
    // Follows the target's size; call after it changed.
    void follow();

    // Draws the ring just inside `area`; for widgets that draw their own
    // (the current item of an item view).
    static void paint(QPainter &painter, const QRectF &area, bool onDark = false);

    static QColor outerColor();
    static QColor innerColor();
    // The tones this ring draws with, after what its control stands on.
    QColor outer() const;
    QColor inner() const;
    // Whether widget stands on a dark background: the first widget from it
    // upwards that fills its background decides.
    static bool standsOnDark(const QWidget *widget);
    static constexpr int outerWidth = 3;
    static constexpr int innerWidth = 1;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_target;
};
