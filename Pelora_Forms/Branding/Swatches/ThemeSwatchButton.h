#pragma once

#include "ThemeSwatchLabel.h"
#include "Themeable.h"

#include <QAbstractButton>
#include <QPointer>

// A button labelled with a swatch: a click, or Space while it has the focus,
// picks the label's theme. Named "<theme name>Swatch" ("TxtBlackSwatch").
// It shows no selected state: only the preview shows the chosen theme.
class ThemeSwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    // Takes the label as its child.
    explicit ThemeSwatchButton(ThemeSwatchLabel *label, QWidget *parent = nullptr);

    ThemeType themeType() const;
    ThemeSwatchLabel *label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ThemeSwatchLabel> m_label;
};
