#pragma once

#include "PeloraMasterDetailLine.h"

#include <QLabel>

// The control of a master-detail row: a line naming a further screen, with
// a chevron; a tap (or Return or Space once it has the focus) reports the
// line's text through navigationCallBack, which the form forwards to its
// owner. The text is the model's placeholder, or "Stamps" when it has none.
// It never writes a value.
class PeloraMasterDetailView : public PeloraMasterDetailLine {
    Q_OBJECT
public:
    explicit PeloraMasterDetailView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    void setNavigationCallBack(std::function<void(const std::optional<QString> &)> callBack) override
    {
        navigationCallBack = std::move(callBack);
    }

    std::function<void(const std::optional<QString> &)> navigationCallBack;
    QLabel *chevron();

    // Logs "Tapped" and reports the line's text (absent when it has none).
    void rowTapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_chevron = nullptr;
    bool m_pressed = false;
};
