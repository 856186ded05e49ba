#pragma once

#include "PeloraInputUI.h"

#include <QLabel>
#include <QWidget>

class PeloraHStackView;
class PeloraLabel;

// The control of a master-detail row: a line naming a further screen, with
// a chevron; a tap (or Return or Space once it has the focus) reports the
// line's text through navigationCallBack, which the form forwards to its
// owner. The text is the model's placeholder, or "Stamps" when it has none.
// It never writes a value.
class PeloraMasterDetailView : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    explicit PeloraMasterDetailView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent = nullptr);

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }
    void setNavigationCallBack(std::function<void(const std::optional<QString> &)> callBack) override
    {
        navigationCallBack = std::move(callBack);
    }

    std::function<void(const std::optional<QString> &)> navigationCallBack;
    PeloraHStackView *stackView();
    PeloraLabel *rowTitle();
    QLabel *chevron();

    // Logs "Tapped" and reports the line's text (absent when it has none).
    void rowTapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void pinStack();

    PeloraHStackView *m_stackView = nullptr;
    PeloraLabel *m_rowTitle = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_focusRing = nullptr;
    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
    bool m_pressed = false;
};
