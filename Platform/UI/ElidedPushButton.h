#pragma once

#include <QPushButton>

// A push button whose title ends in "…" when the button is narrower than
// its content, with the full title as tooltip meanwhile. text() stays the
// full title; sizeHint() is the size that shows all of it on one line. With
// more lines allowed the title wraps at word boundaries first, and the
// button grows in height (height for width).
class ElidedPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedPushButton(QWidget *parent = nullptr);
    explicit ElidedPushButton(const QString &text, QWidget *parent = nullptr);

    QString displayedText() const;
    bool isElided() const;
    QSize minimumSizeHint() const override;

    // 1 (the default): one line.
    int maximumLineCount() const { return m_maxLines; }
    void setMaximumLineCount(int lines);
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The title's lines at a button width.
    QStringList shownLines(int width) const;

    QString m_autoToolTip;
    int m_maxLines = 1;
};
