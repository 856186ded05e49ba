#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One highlight row of the landing screen: a check mark, a bold title and
// the text under it. The title and the text reach overhang() points past the
// item's trailing edge, as the landing layout has it; since a widget clips
// its children, the widget is that much wider than the item it draws.
class HightlightItem : public QWidget {
    Q_OBJECT
public:
    static int overhang();

    explicit HightlightItem(const QRect &frame = QRect(), QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString titleText() const { return m_titleText; }
    void setTitleText(const QString &titleText);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *checkImageView() const { return m_checkImageView; }
    QLabel *textView() const { return m_textView; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCheckImage();
    void layoutTitle();
    void layoutText();
    void configureTitle();
    int titleHeight(int width) const;

    QString m_text;
    QString m_titleText;
    QLabel *m_titleLabel;
    QLabel *m_checkImageView;
    QLabel *m_textView;
};
