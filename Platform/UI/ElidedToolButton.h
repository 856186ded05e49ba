#pragma once

#include <QToolButton>

// A tool button whose title ends in "…" when the button is narrower than
// its content, with the full title as tooltip meanwhile. text() stays the
// full title; sizeHint() is the size that shows all of it. A title under
// its image may use the button's whole width but a thin margin (the
// style's padding is for looks), so a crowded bar cuts it only when it must.
class ElidedToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit ElidedToolButton(QWidget *parent = nullptr);

    static constexpr int tightMargin = 2;

    QString displayedText() const;
    // The narrowest width that shows the whole title.
    int wholeTitleWidth() const;
    bool isElided() const { return displayedText() != text(); }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_autoToolTip;
};
