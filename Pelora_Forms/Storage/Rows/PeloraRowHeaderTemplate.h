#pragma once

#include "PeloraRowHeaderType.h"

#include <QString>

#include <optional>

// The header of a form row, shared by the row view and whoever reads the row.
// Every property is optional and read-write.
class PeloraRowHeaderTemplate {
public:
    virtual ~PeloraRowHeaderTemplate() = default;

    virtual std::optional<QString> title() const = 0;
    virtual void setTitle(std::optional<QString> title) = 0;

    virtual std::optional<QString> subTitle() const = 0;
    virtual void setSubTitle(std::optional<QString> subTitle) = 0;

    // "Yes" or "No" (see PeloraSwitchValues).
    virtual std::optional<QString> isMandatory() const = 0;
    virtual void setIsMandatory(std::optional<QString> isMandatory) = 0;

    virtual std::optional<PeloraRowHeaderType> headerType() const = 0;
    virtual void setHeaderType(std::optional<PeloraRowHeaderType> headerType) = 0;
};
