/*
 * Turns the template exchange file's bytes into a FormTemplateRoot and back, and builds one from a
 * stored template's rows. Decoding checks the whole document first, then the name, then passes
 * each element of the rows list to Rows::decode and stops at the first failure; encoding asks each
 * Rows for its own object. A missing or null rows key leaves rows absent, while an empty list
 * stays a present empty list, and encoded() writes each case back the same way.
 */
#include "FormTemplateRoot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString kName = QStringLiteral("formtemplatename");
const QString kRows = QStringLiteral("rows");

} // namespace

std::optional<FormTemplateRoot> FormTemplateRoot::decode(const QByteArray &bytes, QString *error)
{
    QString ignored;
    // A null error pointer is allowed: the reason then goes into a local string that nobody reads,
    // so every failure path can assign it without a check.
    QString &reason = error ? *error : ignored;
    // Qt's parser refuses invalid UTF-8 and stops at a fixed nesting depth, so
    // hostile files end here instead of deep in a recursion.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reason = QStringLiteral("The template file is not valid JSON: %1 (at byte %2).")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        reason = QStringLiteral("The template file does not hold a JSON object.");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    FormTemplateRoot root;
    const QJsonValue name = object.value(kName);
    if (name.isString()) {
        root.formtemplatename = name.toString();
    } else if (!name.isUndefined() && !name.isNull()) {
        reason = QStringLiteral("The template file cannot be read: “formtemplatename” is not a text.");
        return std::nullopt;
    }
    const QJsonValue rows = object.value(kRows);
    if (rows.isUndefined() || rows.isNull())
        return root;
    if (!rows.isArray()) {
        reason = QStringLiteral("The template file cannot be read: “rows” is not a list.");
        return std::nullopt;
    }
    const QJsonArray array = rows.toArray();
    QList<Rows> decoded;
    decoded.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString problem;
        // Rows are numbered from 1 in messages: a bad third element gives "row 3" inside "The
        // template file cannot be read: …".
        const std::optional<Rows> row = Rows::decode(array.at(i), QStringLiteral("row %1").arg(i + 1), &problem);
        if (!row) {
            reason = QStringLiteral("The template file cannot be read: %1.").arg(problem);
            return std::nullopt;
        }
        decoded.append(*row);
    }
    root.rows = decoded;
    return root;
}

QJsonObject FormTemplateRoot::encoded() const
{
    QJsonObject object;
    if (formtemplatename)
        object.insert(kName, *formtemplatename);
    if (rows) {
        QJsonArray array;
        for (const Rows &row : *rows)
            array.append(row.encoded());
        object.insert(kRows, array);
    }
    return object;
}

QByteArray FormTemplateRoot::json() const
{
    return QJsonDocument(encoded()).toJson(QJsonDocument::Indented);
}

FormTemplateRoot FormTemplateRoot::of(const QString &templateName, const QList<PeloraFormTemplate> &templateRows)
{
    QList<Rows> rows;
    rows.reserve(templateRows.size());
    for (const PeloraFormTemplate &row : templateRows)
        rows.append(Rows::of(row));
    // The name is always present in the result, even when empty, and so is rows: a template with
    // no rows gives an empty list, which encoded() writes as [].
    return FormTemplateRoot{templateName, rows};
}
