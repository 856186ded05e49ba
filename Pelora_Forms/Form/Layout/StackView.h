#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

class QBoxLayout;

// The stack container the form engine is built from: arranged subviews one
// after the other along one axis, a fixed spacing between them, each filling
// the other axis. With a margin-relative arrangement they sit inside the
// layout margins, otherwise at the edges. Hidden subviews take no room.
class StackView : public QWidget {
    Q_OBJECT
public:
    explicit StackView(Qt::Orientation axis, QWidget *parent = nullptr);

    Qt::Orientation axis() const { return m_axis; }

    int spacing() const;
    void setSpacing(int spacing);

    QMargins layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(const QMargins &margins);
    bool isLayoutMarginsRelativeArrangement() const { return m_marginsRelative; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    // The stack takes the view as its child. To take a view out of the
    // arrangement for a while (an inline picker), hide it.
    void addArrangedSubview(QWidget *view);
    void insertArrangedSubview(QWidget *view, int index);
    QList<QWidget *> arrangedSubviews() const;

protected:
    QBoxLayout *boxLayout() const { return m_layout; }

private:
    void applyMargins();

    Qt::Orientation m_axis;
    QBoxLayout *m_layout;
    QMargins m_layoutMargins;
    bool m_marginsRelative = false;
};
