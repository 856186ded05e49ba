#pragma once

#include "PeloraRowHeaderTemplate.h"
#include "PeloraRowInputTemplate.h"

#include <memory>

// One form row: a header above an input. Forms, the template builder and the
// settings menu pass rows as lists of shared row objects; a null header or
// input is an absent one.
class PeloraRowTemplate {
public:
    virtual ~PeloraRowTemplate() = default;

    virtual std::shared_ptr<PeloraRowHeaderTemplate> rowHeader() const = 0;
    virtual void setRowHeader(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader) = 0;

    virtual std::shared_ptr<PeloraRowInputTemplate> inputType() const = 0;
    virtual void setInputType(std::shared_ptr<PeloraRowInputTemplate> inputType) = 0;
};
