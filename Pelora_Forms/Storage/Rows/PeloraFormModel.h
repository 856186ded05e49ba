#pragma once

#include "PeloraRowTemplate.h"
#include "PeloraSwitchValues.h"

// The standard row: a PeloraFormRowInputModel below a one-line
// PeloraFormRowHeaderModel carrying the same title.
class PeloraFormModel : public PeloraRowTemplate {
public:
    // No title: the kind's text. The input keeps the mandatory flag exactly as
    // passed (an explicit std::nullopt stays absent); the header shows "No"
    // for an absent flag.
    explicit PeloraFormModel(PeloraRowInputTypes kind, std::optional<QString> title = std::nullopt,
                             std::optional<QStringList> options = std::nullopt,
                             std::optional<QList<QImage>> pictures = std::nullopt,
                             std::optional<QString> placeholder = std::nullopt,
                             std::optional<QString> isMandatory = textValue(PeloraSwitchValues::no));

    std::shared_ptr<PeloraRowInputTemplate> inputType() const override { return m_inputType; }
    void setInputType(std::shared_ptr<PeloraRowInputTemplate> inputType) override
    {
        m_inputType = std::move(inputType);
    }

    std::shared_ptr<PeloraRowHeaderTemplate> rowHeader() const override { return m_rowHeader; }
    void setRowHeader(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader) override
    {
        m_rowHeader = std::move(rowHeader);
    }

    std::optional<QString> title() const { return m_title; }
    void setTitle(std::optional<QString> title) { m_title = std::move(title); }

private:
    std::shared_ptr<PeloraRowInputTemplate> m_inputType;
    std::shared_ptr<PeloraRowHeaderTemplate> m_rowHeader;
    std::optional<QString> m_title;
};
