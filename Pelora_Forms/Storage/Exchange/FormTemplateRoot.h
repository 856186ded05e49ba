#pragma once

#include "Rows.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The template exchange file: one JSON object with the template's name and its
// rows, both optional. No version and no signature.
struct FormTemplateRoot {
    std::optional<QString> formtemplatename;
    std::optional<QList<Rows>> rows;

    // Reads a file's bytes. Keys are case-sensitive, a missing key and null
    // mean absent, unknown keys are ignored; anything else that is not as the
    // format says (not JSON, not UTF-8, a top level that is no object, a value
    // of the wrong JSON type anywhere) makes the whole file unreadable: none,
    // with the reason in `error`.
    static std::optional<FormTemplateRoot> decode(const QByteArray &bytes, QString *error);
    // One entry per present field; indented UTF-8 JSON.
    QJsonObject encoded() const;
    QByteArray json() const;

    // A stored template's rows, in order, as the exchange file carries them.
    static FormTemplateRoot of(const QString &templateName, const QList<PeloraFormTemplate> &templateRows);

    bool operator==(const FormTemplateRoot &) const = default;
};
