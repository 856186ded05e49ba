#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One tile of a dashboard grid: a title and the number shown under it.
// The identifier tells what the tile stands for: a template or folder (the
// default), or every form (allFormsIdentifier), whatever its title says.
struct PeloraGridModel {
    std::optional<QString> identifier = QStringLiteral("PeloraGridModel");
    std::optional<QString> name;
    std::optional<QString> templateName;
    std::optional<QString> count;

    // Keys "identifier", "name", "templateName", "count"; absent fields are
    // left out.
    QJsonObject encode() const;
    // A missing (or null) key leaves its field absent, "identifier" included.
    // None, with the reason reported, when a key holds something other than
    // text.
    static std::optional<PeloraGridModel> decode(const QJsonObject &object);

    bool operator==(const PeloraGridModel &other) const = default;

    static QString allFormsIdentifier() { return QStringLiteral("PeloraGridModel.allForms"); }
    bool isAllForms() const { return identifier == allFormsIdentifier(); }
};
