#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One filled form as the lists show it: its id, name and template, and how far
// it is filled in, without its rows. Reading 10,000 forms this way stays fast;
// whole forms are read one at a time (PeloraFormEntityLocalStore::fetch) or per
// template (PeloraFormListLocalStore::forms).
struct PeloraFormListEntry {
    std::optional<QString> formId;
    std::optional<QString> formName;
    std::optional<QString> template_;
    qsizetype rowCount = 0;
    // Rows whose value is present and not empty.
    qsizetype filledRowCount = 0;

    // The share of filled rows, 0 to 1; 0 for a form without rows.
    double progress() const;
    // Present texts under "formId", "formName" and "template", and both counts.
    QJsonObject encoded() const;

    bool operator==(const PeloraFormListEntry &) const = default;
};

// Moved in memory as bytes when a list grows (optional texts allow it).
Q_DECLARE_TYPEINFO(PeloraFormListEntry, Q_RELOCATABLE_TYPE);
