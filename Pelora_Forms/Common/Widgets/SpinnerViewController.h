#pragma once

#include "ViewController.h"

class ActivityIndicatorView;

// Full-screen busy overlay that a scanner adds as a child while it works.
class SpinnerViewController : public ViewController {
    Q_OBJECT
public:
    explicit SpinnerViewController(QWidget *parent = nullptr);

    ActivityIndicatorView *spinner() const { return m_spinner; }
    void viewDidLoad() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ActivityIndicatorView *m_spinner;
};
