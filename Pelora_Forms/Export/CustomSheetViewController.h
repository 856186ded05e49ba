#pragma once

#include "ViewController.h"

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class GoogleSignInButton;

// The bottom sheet "Sign in to use Google Sheets" over a dark backdrop, with
// the Google sign-in button and "Close". Shown full screen; it slides up
// when it has appeared. The sign-in button closes it at once and runs
// signInTappedClosure 0.5 s later; "Close" or a tap on the backdrop slides
// it down and closes it without running anything.
class CustomSheetViewController : public ViewController {
    Q_OBJECT
public:
    explicit CustomSheetViewController(QWidget *parent = nullptr);

    std::function<void()> signInTappedClosure() const { return m_signInTappedClosure; }
    void setSignInTappedClosure(std::function<void()> closure) { m_signInTappedClosure = std::move(closure); }

    static constexpr int sheetHeight = 300;
    static constexpr int cornerRadius = 16;
    static constexpr double slideSeconds = 0.15;
    static constexpr double signInDelaySeconds = 0.5;

    QWidget *visualEffectView() const { return m_visualEffectView; }
    QWidget *sheetView() const { return m_sheetView; }
    QVBoxLayout *stackView() const { return m_stackView; }
    GoogleSignInButton *signInButton() const { return m_signInButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // 0: the sheet below the bottom edge; 1: raised by sheetHeight.
    double raised() const { return m_raised; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void signInTapped();
    void dismissSheet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void slide(double to, std::function<void(bool)> completion = {});
    void placeSheet();

    std::function<void()> m_signInTappedClosure;
    QWidget *m_visualEffectView = nullptr;
    QWidget *m_sheetView = nullptr;
    QVBoxLayout *m_stackView = nullptr;
    QLabel *m_titleLabel = nullptr;
    GoogleSignInButton *m_signInButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    double m_raised = 0;
    bool m_closing = false;
};
