#pragma once

#include "ThemeSwatchLabel.h"
#include "Themeable.h"

#include <QAbstractButton>
#include <QPointer>

// A button labelled with a swatch: a click, or Space while it has the focus,
// picks the label's theme. Named "<theme name>Swatch" ("TxtBlackSwatch");
// a screen reader reads the colour ("Black") and whether it is the chosen
// one (checked; the editor keeps that in step with its theme). On screen
// only the preview shows the chosen theme.
class ThemeSwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    // Takes the label as its child.
    explicit ThemeSwatchButton(ThemeSwatchLabel *label, QWidget *parent = nullptr);

    ThemeType themeType() const;
    // The colour a swatch of the type picks, as a person names it.
    static QString colourName(ThemeType type);
    ThemeSwatchLabel *label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ThemeSwatchLabel> m_label;
};
