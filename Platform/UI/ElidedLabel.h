#pragma once

#include <QLabel>
#include <QStringList>

// A label for texts that may not fit: what is too long for its width (or
// for maximumLineCount() lines, wrapped at word boundaries) ends in "…", and
// the full text becomes the tooltip while it is cut. text() is always the
// full text, also when set through QLabel::setText. Plain text only.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);

    // 1 (the default): one line. More: wrapped, the last line cut.
    int maximumLineCount() const { return m_maxLines; }
    void setMaximumLineCount(int lines);

    // What is drawn now, one entry per line.
    QStringList displayedLines() const;
    QString displayedText() const { return displayedLines().join(QLatin1Char('\n')); }
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Where the text goes (inside the frame and margin) and the top of the
    // first of count lines of lineHeight placed in it by the vertical alignment.
    QRect textArea() const;
    static int linesTop(const QRect &area, int count, int lineHeight, Qt::Alignment alignment);

private:
    struct Layout {
        QString text;
        int width = -1;
        QFont font;
        QStringList lines;
        bool cut = false;
    };
    const Layout &layoutFor(int textWidth) const;
    int textWidth(int widgetWidth) const;
    void updateToolTip();

    int m_maxLines = 1;
    mutable Layout m_cache;
    QString m_autoToolTip; // the tooltip this label set, to tell it from one set by its owner
};
