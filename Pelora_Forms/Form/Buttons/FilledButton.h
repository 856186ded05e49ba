#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>

// What the app's two filled buttons share: a white title on a rounded fill
// of normalBgColor, clipped to its corners, no shadow. A tap runs
// animateOnTap, which each kind answers in its own way.
class FilledButton : public QAbstractButton {
    Q_OBJECT
public:
    // Kept for owners; the buttons' own look does not use it.
    QColor selectedColor = QColor(255, 255, 0);
    std::function<void()> buttonPressedAction;

    QColor normalBgColor() const { return m_normalBgColor; }
    virtual void setNormalBgColor(const QColor &color);
    double cornerRadiusValue() const { return m_cornerRadiusValue; }
    // Sets the drawn corner radius too.
    void setCornerRadiusValue(double radius);
    QString titleText() const { return m_titleText; }
    // Sets the shown title and the accessible name.
    void setTitleText(const QString &title);

    // The drawn corner radius; owners may set it directly.
    double layerCornerRadius() const { return m_layerCornerRadius; }
    void setLayerCornerRadius(double radius);
    // The fill drawn for the normal and the pressed state.
    QColor backgroundColor(bool pressed = false) const { return pressed ? m_pressedFill : m_normalFill; }
    double currentScale() const { return m_scale; }

    virtual void applyStyle();
    virtual void animateOnTap() = 0;

    QSize sizeHint() const override;

protected:
    FilledButton(const QString &titleText, const QRect &frame, QWidget *parent);
    virtual QFont titleFont() const = 0;
    void setScale(double scale);
    void paintEvent(QPaintEvent *event) override;

private:
    void tapped();

    QColor m_normalBgColor;
    double m_cornerRadiusValue = 10.0;
    QString m_titleText;
    double m_layerCornerRadius = 0.0;
    QColor m_normalFill;
    QColor m_pressedFill;
    double m_scale = 1.0;
};
