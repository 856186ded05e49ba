#pragma once

#include <QWidget>

class QLabel;
class ActivityIndicatorView;

// "Working, please wait": dims a view and shows a spinner with a message
// until hidden. Touches on the dimmed view are swallowed.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    static BusyOverlay *show(QWidget *host, const QString &message = {});
    static void hide(QWidget *host);
    static BusyOverlay *current(QWidget *host);

    QString message() const;
    // A new message in place (progress), without starting over.
    void setMessage(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BusyOverlay(QWidget *host, const QString &message);
    QLabel *m_label;
    ActivityIndicatorView *m_indicator;
};
