#pragma once

#include "PeloraInputUI.h"

#include <QString>
#include <QWidget>

class PeloraHStackView;
class PeloraLabel;
class QLabel;
class QVBoxLayout;

// The expandable row the pickers share: a 44-point title line showing the
// value (or a placeholder) in grey with a chevron at its trailing end. A
// click anywhere on the row, or Space / Enter while it has focus, runs
// handleTap; the picker then shows its own part below the title line, or
// somewhere else (the multiple-choice list), and the chevron turns "up".
// Esc closes an open inline part, from the row or from inside the part;
// closing it gives the focus back to the row.
class PeloraPickerRow : public QWidget, public PeloraInputUI {
    Q_OBJECT
public:
    ~PeloraPickerRow() override;

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_inputTemplate; }

    bool isPickerOpen() const { return m_isPickerOpen; }
    PeloraHStackView *stackView() const { return m_stackView; }
    PeloraLabel *rowTitle() const { return m_rowTitle; }
    QLabel *chevron() const { return m_chevron; }
    // "down" while closed, "up" while open.
    QString chevronImage() const { return m_chevronImage; }
    QString placeholder() const { return m_placeholder; }

    virtual void handleTap() = 0;

    static constexpr int titleLineHeight = 44;
    static QColor titleColor();

protected:
    // Shows the stored value when the model has one (empty text included),
    // otherwise the placeholder.
    PeloraPickerRow(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, const QString &placeholder,
                    QWidget *parent = nullptr);

    void setPickerOpen(bool open);
    // True while handleTap runs for Return or Enter, not a click or Space.
    bool isOpeningByKey() const { return m_openingByKey; }
    // The inline part below the title line: the row grows by its height and
    // scrolls itself into view.
    void showBelowTitle(QWidget *picker);
    void hideBelowTitle(QWidget *picker);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followHeight();

    std::shared_ptr<PeloraRowInputTemplate> m_inputTemplate;
    QString m_placeholder;
    bool m_isPickerOpen = false;
    bool m_pressed = false;
    bool m_openingByKey = false;
    QString m_chevronImage;
    QVBoxLayout *m_layout = nullptr;
    PeloraHStackView *m_stackView = nullptr;
    PeloraLabel *m_rowTitle = nullptr;
    QLabel *m_chevron = nullptr;
};
