#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class ActivityIndicatorView;

// "Working, please wait": dims a view and shows a spinner with a message
// until hidden. Touches on the dimmed view are swallowed.
//
// Given a cancel action, it shows a button for it under the message and
// owns the window's keys and clicks while it is up: nothing below it (a
// back key, Esc, the tab bar) can take the screen away from the work it
// waits for. Esc presses that button.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    static BusyOverlay *show(QWidget *host, const QString &message = {});
    static BusyOverlay *show(QWidget *host, const QString &message, const QString &cancelTitle,
                             std::function<void()> cancel);
    static void hide(QWidget *host);
    static BusyOverlay *current(QWidget *host);

    QString message() const;
    // A new message in place (progress), without starting over.
    void setMessage(const QString &message);
    // The cancel button; none without a cancel action.
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BusyOverlay(QWidget *host, const QString &message);
    void pressCancel();

    QLabel *m_label;
    ActivityIndicatorView *m_indicator;
    QPushButton *m_cancelButton = nullptr;
    std::function<void()> m_cancel;
};
