#pragma once

#include "PeloraFormTemplate.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the template exchange file. Every field is optional; absent and
// empty stay apart ("options": [] is an empty list, a missing "options" none).
struct Rows {
    std::optional<QString> title;
    std::optional<QString> ismandatory;
    std::optional<QString> inputtype;
    std::optional<QStringList> options;

    // The builder's kind titles as the file format knows them. Neither the
    // import nor the export consults it: "inputtype" travels as plain text.
    enum class RowType {
        textbox,
        numberbox,
        multilinetext,
        datepicker,
        timepicker,
        optionspicker,
        multiOptionspicker,
        togglebutton,
        counterbutton,
        addimage,
        addvideo,
        scantext,
        scanbarcode,
        googleSignIn,
    };
    static QList<RowType> allCases();
    static QString rawValue(RowType type);
    static std::optional<RowType> rowType(const QString &rawValue);

    // The row read from one element of "rows": none, with the reason in
    // `error`, when it is no object or a known key holds the wrong JSON type.
    // `where` names the row in that reason.
    static std::optional<Rows> decode(const QJsonValue &value, const QString &where, QString *error);
    // One entry per present field under "title", "inputtype", "options", "ismandatory".
    QJsonObject encoded() const;
    // The exchange row of a stored template row: title, kind title, options, mandatory flag.
    static Rows of(const PeloraFormTemplate &row);

    bool operator==(const Rows &) const = default;
};
