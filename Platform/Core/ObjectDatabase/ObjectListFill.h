#pragma once

#include <QString>

#include <optional>

// How full one link list of a record is: its number of entries, and how many of
// them link to a record whose chosen text field is present and not empty.
struct ObjectListFill {
    std::optional<QString> key; // the record's primary key
    qsizetype entries = 0;
    qsizetype filled = 0;

    bool operator==(const ObjectListFill &) const = default;
};

// Moved in memory as bytes when a list grows (optional texts allow it).
Q_DECLARE_TYPEINFO(ObjectListFill, Q_RELOCATABLE_TYPE);
