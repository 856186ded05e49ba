#pragma once

#include <QLabel>
#include <QPointer>

// A short message at the bottom of a view that goes away by itself after a
// number of seconds (through MainScheduler, so tests advance a clock). A view
// shows one toast at a time: a new one replaces the one it shows, so hints
// shown on each appearance never pile up. A toast goes above any child of
// the view marked "keepClearOfToasts" (a floating "+") instead of over it.
class Toast : public QLabel {
    Q_OBJECT
public:
    static Toast *show(QWidget *host, const QString &text, double seconds = 2.0);
    // The toast host shows now, or none.
    static Toast *current(const QWidget *host);
    // Toasts currently shown anywhere, oldest first.
    static QList<Toast *> visibleToasts();

    ~Toast() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(QWidget *host, const QString &text);
    void place();
};
