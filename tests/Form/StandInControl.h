#pragma once

#include "PeloraFormRowInputFactory.h"
#include "PeloraInputUI.h"

#include <QWidget>

// A row control of the kind the input controls are: a widget that keeps the
// row's input model and the hooks the form gives it, so form tests can see
// what the form hands to its controls and fire what a control would report.
class StandInControl : public QWidget, public PeloraInputUI {
public:
    explicit StandInControl(std::shared_ptr<PeloraRowInputTemplate> model) : m_model(std::move(model))
    {
        setObjectName(QStringLiteral("standInControl"));
        setMinimumHeight(44);
    }

    std::shared_ptr<PeloraRowInputTemplate> inputTemplate() const override { return m_model; }
    void setNavigationCallBack(std::function<void(const std::optional<QString> &)> callBack) override
    {
        navigationCallBack = std::move(callBack);
    }
    void setImageSelected(std::function<void()> callBack) override { imageSelected = std::move(callBack); }

    std::function<void(const std::optional<QString> &)> navigationCallBack;
    std::function<void()> imageSelected;

private:
    std::shared_ptr<PeloraRowInputTemplate> m_model;
};

// Every kind whose control is still to come, and the kinds named, get a
// StandInControl while this lives.
struct StandInControls {
    explicit StandInControls(std::vector<PeloraRowInputTypes> kinds = {})
        : scope([](const std::shared_ptr<PeloraRowInputTemplate> &model) { return std::make_unique<StandInControl>(model); },
                std::move(kinds))
    {
    }
    PeloraFormRowInputFactory::ScopedStandIn scope;
};
