#pragma once

#include "FilledButton.h"

// The filled button of the full-screen pages (landing, barcode scanner): a
// tap runs buttonPressedAction at once, without animation.
class KuvButton : public FilledButton {
    Q_OBJECT
public:
    explicit KuvButton(QWidget *parent = nullptr);
    explicit KuvButton(const QString &titleText, const QRect &frame = QRect(), QWidget *parent = nullptr);

    // Recolours at once (the styling runs again, corner radius 10 included).
    void setNormalBgColor(const QColor &color) override;
    void animateOnTap() override;

protected:
    QFont titleFont() const override;
};
