#pragma once

#include "ElidedLabel.h"
#include "ElidedToolButton.h"
#include "NavigationItem.h"

#include <QWidget>

class QLabel;
class QHBoxLayout;
class QLayoutItem;
class QToolButton;

// The bar on top of a navigation stack: back button, centred title, and the
// top screen's left and right items. Buttons take the width their content
// needs (the back button at most a third of the bar); the title gets the
// middle and ends in "…" when it does not fit, with the full title as
// tooltip.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    // Shows item for the top screen; backTitle empty hides the back button.
    void display(const NavigationItem &item, const QString &title, bool showBack, const QString &backTitle);

    QToolButton *backButton() const { return m_back; }
    QLabel *titleLabel() const { return m_title; }
    static constexpr int barHeight = 44;

Q_SIGNALS:
    void backTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Puts new buttons in the layout; the old ones are handed back, still
    // there, for the caller to discard.
    QList<QLayoutItem *> fill(QHBoxLayout *layout, const QList<BarButtonItem> &items);
    // The focus, on a button being replaced, goes to its successor of the
    // same name, else to another button of the bar that can take it.
    void keepFocus(const QString &buttonName);
    void placeTitle();

    ElidedToolButton *m_back;
    ElidedLabel *m_title;
    QWidget *m_left;
    QWidget *m_right;
    QHBoxLayout *m_leftLayout;
    QHBoxLayout *m_rightLayout;
};
