#pragma once

#include <QLabel>

// The standard one-line label of form rows: system font 17, plain text (a
// title is never read as markup). A text too long for the row ends in "…"
// and shows in full as the tooltip, so a long title never widens the form.
class PeloraLabel : public QLabel {
    Q_OBJECT
public:
    explicit PeloraLabel(QWidget *parent = nullptr);

    bool isElided() const;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
