#pragma once

#include "ListCardBaseCell.h"

#include "Tavrix/Model/ListUIModel.h"

#include <QPointer>
#include <QWidget>

class PeloraProgressBar;

// One card of the forms list: a rounded, shadowed panel in the app colour
// with a white form icon, the form's name, a second line (the row's
// inputType, empty for a form) and, along its bottom, the bar that shows how
// much of the form is filled in. A tapped card is not highlighted. Long
// names end in "…" with the whole name as tooltip.
class ListCardCell : public ListCardBaseCell {
    Q_OBJECT
public:
    explicit ListCardCell(QWidget *parent = nullptr);

    // The bar shown now; a card holds at most one.
    QPointer<PeloraProgressBar> hostingController;

    // The bar's place on the card: from 15 inside the leading edge to 45
    // inside the trailing one, its bottom 10 above the card's bottom.
    static constexpr int barLeading = 15;
    static constexpr int barTrailing = 45;
    static constexpr int barBottom = 10;

    // The form's name (its id without one) and the second line; the bar
    // shows the row's progress (0 without one). No row changes nothing.
    void configure(const std::shared_ptr<Tavrix::ListUIModel> &row) override;

    double progress() const { return m_progress; }
    // Replaces the bar with one showing this value.
    void setProgress(double progress);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProgress();
    void placeBar();

    double m_progress = 0;
};
