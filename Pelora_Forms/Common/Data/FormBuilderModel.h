#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One value a builder form hands to its owner: the row's title and what was
// entered in it. The forms leave templateName and primaryId empty; the row
// builder screen fills in the template name before storing.
struct FormBuilderModel {
    std::optional<QString> templateName;
    std::optional<QString> title;
    std::optional<QString> checkedInValue;
    std::optional<QString> primaryId;
    // The choices the row's input was built with (a picker's options, the
    // options the "Options" row was opened with).
    std::optional<QStringList> options;

    bool operator==(const FormBuilderModel &) const = default;
};
