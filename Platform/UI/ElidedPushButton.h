#pragma once

#include <QPushButton>

// A push button whose title ends in "…" when the button is narrower than
// its content, with the full title as tooltip meanwhile. text() stays the
// full title; sizeHint() is the size that shows all of it.
class ElidedPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedPushButton(QWidget *parent = nullptr);
    explicit ElidedPushButton(const QString &text, QWidget *parent = nullptr);

    QString displayedText() const;
    bool isElided() const { return displayedText() != text(); }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_autoToolTip;
};
