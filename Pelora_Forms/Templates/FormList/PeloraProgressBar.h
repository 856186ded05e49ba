#pragma once

#include <QColor>
#include <QGradientStops>
#include <QWidget>

// How far a form is filled in: a bar 5 high with the gradient red, orange,
// green, dark green from its leading end, of which only the filled share p
// shows; the rest lies under a mist-coloured cover. The colours never switch
// by thresholds, only the covered share changes.
class PeloraProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit PeloraProgressBar(double progress, QWidget *parent = nullptr);

    // 0 to 1; values outside are drawn as the nearest end.
    double progress() const { return m_progress; }

    static constexpr int barHeight = 5;
    // The gradient's colours, evenly spaced from the leading edge.
    static QGradientStops gradientStops();
    // Where the cover starts, for a bar this wide.
    static int coverStart(double progress, int width);
    // The filled share in whole per cent, as a screen reader reads it.
    static int percent(double progress);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress;
};
