#pragma once

#include <QWidget>

class QLabel;

// A table cell in the subtitle style: a title over a smaller grey detail
// line. The labels take plain text, or rich text where a subclass says so.
class SubtitleTableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_title; }
    QLabel *detailTextLabel() const { return m_detail; }

    static constexpr int rowHeight = 60;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_detail;
};
