#pragma once

#include <QWidget>

class QLabel;

class ElidedLabel;

// A table cell in the subtitle style: a title over a smaller grey detail
// line, both plain text cut with "…" where too long.
class SubtitleTableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit SubtitleTableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_title; }
    QLabel *detailTextLabel() const { return m_detail; }

    static constexpr int rowHeight = 60;

protected:
    // A subclass's own kind of labels (the cell takes them).
    SubtitleTableViewCell(const QString &reuseIdentifier, ElidedLabel *title, ElidedLabel *detail, QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_detail;
};
