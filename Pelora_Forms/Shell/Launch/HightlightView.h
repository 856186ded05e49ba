#pragma once

#include "LandingModel.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// The landing screen's list: the title "What's in there?" above one
// HightlightItem per highlight, stacked to fill the view.
class HightlightView : public QWidget {
    Q_OBJECT
public:
    // A plain view: the stack and the title label, nothing shown in them.
    explicit HightlightView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    HightlightView(const std::optional<LandingModel> &landingModel, const QRect &frame, QWidget *parent = nullptr);
    ~HightlightView() override;

    // The list's frame in its parent. The widget reaches the items' overhang
    // further on the trailing side, so their texts are not cut there.
    QRect frame() const;
    void setFrame(const QRect &frame);

    QVBoxLayout *stackView() const { return m_stackView; }
    const std::optional<LandingModel> &landingModel() const { return m_landingModel; }
    QLabel *titleLabel() const { return m_titleLabel; }

private:
    void setUpConstraints();
    void addItems();

    QVBoxLayout *m_stackView = nullptr;
    std::optional<LandingModel> m_landingModel;
    QLabel *m_titleLabel = nullptr;
};
