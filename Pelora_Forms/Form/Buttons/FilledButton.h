#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// What the app's two filled buttons share: a white title (after the icon, when
// an owner sets one) on a background picture of normalBgColor, clipped to
// rounded corners, no shadow. A tap runs animateOnTap, which each kind
// answers in its own way.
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
    // The background pictures of the normal and the pressed state (one
    // point of the colour, stretched), and the colour they show.
    const std::optional<QImage> &backgroundImage(bool pressed = false) const
    {
        return pressed ? m_pressedBackground : m_normalBackground;
    }
    QColor backgroundColor(bool pressed = false) const;
    double currentScale() const { return m_scale; }

    virtual void applyStyle();
    virtual void animateOnTap() = 0;

    QSize sizeHint() const override;

protected:
    FilledButton(const QString &titleText, const QRect &frame, QWidget *parent);
    virtual QFont titleFont() const = 0;
    void setScale(double scale);
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void tapped();

    QColor m_normalBgColor;
    double m_cornerRadiusValue = 10.0;
    QString m_titleText;
    double m_layerCornerRadius = 0.0;
    std::optional<QImage> m_normalBackground;
    std::optional<QImage> m_pressedBackground;
    double m_scale = 1.0;
    // Reached with Tab: a ring shows where Space will press.
    bool m_keyboardFocus = false;
};
