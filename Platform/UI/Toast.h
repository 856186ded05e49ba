#pragma once

#include <QLabel>
#include <QPointer>

// A short message at the bottom of a view that goes away by itself after a
// number of seconds (through MainScheduler, so tests advance a clock).
class Toast : public QLabel {
    Q_OBJECT
public:
    static Toast *show(QWidget *host, const QString &text, double seconds = 2.0);
    // Toasts currently shown anywhere, oldest first.
    static QList<Toast *> visibleToasts();

    ~Toast() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(QWidget *host, const QString &text);
    void place();
};
