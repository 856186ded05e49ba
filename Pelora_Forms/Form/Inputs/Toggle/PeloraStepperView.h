#pragma once

#include <QWidget>

#include <functional>

class PeloraButton;
class QLabel;
class StackView;

// The counter's buttons: "-", a small gap, "+". Each press changes intValue
// on the release (the buttons still shrink as form buttons do) and reports
// it through selectedValue: plus adds one, stopping at the largest count
// instead of wrapping; minus takes one away only while the count is above
// zero, and reports the count either way.
class PeloraStepperView : public QWidget {
    Q_OBJECT
public:
    explicit PeloraStepperView(QWidget *parent = nullptr);

    qint64 intValue = 0; // set by the owner without a report
    std::function<void(qint64)> selectedValue;

    PeloraButton *minusButton();
    PeloraButton *plusButton();
    QLabel *valueLabel();
    StackView *stackView();

    void plusPressed();
    void minusPressed();

private:
    void pinStack();
    PeloraButton *makeButton(const QString &title, const QString &name);

    PeloraButton *m_minusButton = nullptr;
    PeloraButton *m_plusButton = nullptr;
    QLabel *m_valueLabel = nullptr;
    StackView *m_stackView = nullptr;
};
