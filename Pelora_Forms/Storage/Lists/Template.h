#pragma once

#include "ObjectField.h"

#include <QString>

#include <optional>
#include <tuple>

// One entry of the template list: the name of the template one stored template
// row belongs to. Encodes "templateName" only when present.
struct Template {
    std::optional<QString> templateName;

    static constexpr const char *objectTypeName = "Template";
    static constexpr auto objectFields() { return std::make_tuple(objectField("templateName", &Template::templateName)); }

    bool operator==(const Template &) const = default;
};
