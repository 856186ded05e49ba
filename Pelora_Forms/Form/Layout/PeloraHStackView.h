#pragma once

#include <QWidget>

class PeloraHStack;
class QPainter;

// The white, bordered and shadowed box of a one-line row control (toggle,
// counter, master-detail line, picker line), holding one PeloraHStack to
// which the control appends its title label and its own parts.
class PeloraHStackView : public QWidget {
    Q_OBJECT
public:
    explicit PeloraHStackView(QWidget *parent = nullptr);

    // Made and pinned to the box's edges on first use.
    PeloraHStack *hStack();

    // A widget cannot paint outside itself, so the box keeps this much room
    // at its right and bottom edges for its shadow (offset 3, 3).
    static constexpr int shadowRoom = 3;

    // Paints the box into rect: the shadow, the white fill and the border,
    // keeping shadowRoom free at the right and bottom for the shadow. The
    // text inputs draw the same box.
    static void paintBox(QPainter &painter, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PeloraHStack *m_hStack = nullptr;
};
