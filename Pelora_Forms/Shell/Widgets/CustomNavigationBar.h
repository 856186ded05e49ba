#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// The in-view bar that screens place themselves: a "Cancel" back button on
// the left, a centred title, and a close button on the right (always shown;
// without rightAction it does nothing).
class CustomNavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit CustomNavigationBar(QWidget *parent = nullptr);

    std::function<void()> backAction;
    std::function<void()> rightAction;

    std::optional<QString> titleText() const { return m_titleText; }
    // A value is copied into the title label; no value leaves the label as it was.
    void setTitleText(const std::optional<QString> &text);

    QPushButton *backButton() const { return m_backButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    QLabel *title() const { return m_title; }

    void backButtonTapped();
    void rightButtonTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBackButton();
    void layoutRightButton();
    void layoutTitle();

    std::optional<QString> m_titleText;
    QPushButton *m_backButton;
    QPushButton *m_rightButton;
    QLabel *m_title;
};
