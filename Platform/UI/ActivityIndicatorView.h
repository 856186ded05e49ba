/*
 * Declares the spinner, whose style is set once at construction and fixes its square size (20 or
 * 37 pixels); its color starts mid grey and can change while it spins.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A spinning indicator of work in progress.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { Medium, Large };
    explicit ActivityIndicatorView(Style style = Style::Medium, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    Style style() const { return m_style; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color = QColor(128, 128, 128);
    QTimer *m_timer;
    int m_step = 0;
};
