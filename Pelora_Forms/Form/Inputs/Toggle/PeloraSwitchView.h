#pragma once

#include <QAbstractButton>

#include <functional>

// The on/off switch of a toggle row: a rounded track with a round knob,
// green and knob right when on. selectedCallBack hears every change the
// person makes (a click, or Space when it has the focus); setting the state
// from the program tells nobody.
class PeloraSwitchView : public QAbstractButton {
    Q_OBJECT
public:
    explicit PeloraSwitchView(QWidget *parent = nullptr);

    std::function<void(bool)> selectedCallBack;

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QColor onTintColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void stateChanged(bool isOn);
    bool m_keyboardFocus = false;
};
