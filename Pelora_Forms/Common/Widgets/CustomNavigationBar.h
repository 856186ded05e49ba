#pragma once

#include "ElidedLabel.h"
#include "ElidedPushButton.h"

#include <QWidget>

#include <functional>
#include <optional>

// The in-view bar that screens place themselves: a "Cancel" back button on
// the left, a centred title, and a close button on the right (always shown;
// without rightAction it does nothing). The back button is at least its 80
// points wide and grows with its content up to a third of the bar; the
// 160-point title narrows where the buttons need the room. What does not
// fit ends in "…" with the full text as tooltip.
class CustomNavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit CustomNavigationBar(QWidget *parent = nullptr);

    std::function<void()> backAction;
    std::function<void()> rightAction;

    std::optional<QString> titleText() const { return m_titleText; }
    // A value is copied into the title label; no value leaves the label as it was.
    void setTitleText(const std::optional<QString> &text);

    ElidedPushButton *backButton() const { return m_backButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    ElidedLabel *title() const { return m_title; }

    void backButtonTapped();
    void rightButtonTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutBackButton();
    void layoutRightButton();
    void layoutTitle();
    void placeSubviews();

    std::optional<QString> m_titleText;
    ElidedPushButton *m_backButton;
    QPushButton *m_rightButton;
    ElidedLabel *m_title;
};
