#pragma once

#include "LoadProgress.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace Tavrix {

// The one row type of every table list. Rows are shared objects: the list
// and the app hold the same ones, and a tap hands back the very object.
// Every field may be absent, and absent is not the same as empty.
//
// Header-only so that data libraries, which link no widgets, can make rows.
class ListUIModel {
public:
    ListUIModel(QString name, QString inputType, std::optional<QStringList> options = std::nullopt,
                std::optional<QString> primaryId = std::nullopt, std::optional<QString> templateName = std::nullopt,
                std::optional<QString> isMandatory = std::nullopt, std::optional<QString> formName = std::nullopt,
                std::optional<double> progress = std::nullopt)
        : name(std::move(name)), templateName(std::move(templateName)), inputType(std::move(inputType)),
          options(std::move(options)), primaryId(std::move(primaryId)), isMandatory(std::move(isMandatory)),
          formName(std::move(formName)), progress(progress)
    {
    }
    virtual ~ListUIModel() = default;

    // Identity matters: a row is never copied by accident.
    ListUIModel(const ListUIModel &) = delete;
    ListUIModel &operator=(const ListUIModel &) = delete;

    std::optional<QString> name;
    std::optional<QString> templateName;
    std::optional<QString> inputType;
    std::optional<QStringList> options;
    std::optional<QString> primaryId;
    std::optional<QString> isMandatory;
    std::optional<QString> formName;
    std::optional<double> progress;

    // A PDF file's name: ".pdf" at its end in any case, something before it,
    // not hidden. The PDF lists take the files so named and the rows offer
    // the PDF actions by the same rule.
    static bool isPDFFileName(const QString &fileName)
    {
        return !fileName.startsWith(QLatin1Char('.')) && fileName.size() > 4 &&
               fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    }

    // The generic data type rows travel under when dragged.
    static QString dataTypeIdentifier() { return QStringLiteral("application/octet-stream"); }

    // The row as one JSON object: a key per present field, nothing for an
    // absent one. Fails (with the reason in *error) only for a progress that
    // JSON cannot carry (not a finite number).
    std::optional<QJsonObject> encode(QString *error = nullptr) const
    {
        if (progress && !std::isfinite(*progress)) {
            if (error)
                *error = QStringLiteral("progress is not a finite number");
            return std::nullopt;
        }
        QJsonObject object;
        const auto put = [&object](const char *key, const std::optional<QString> &value) {
            if (value)
                object.insert(QLatin1String(key), *value);
        };
        put("name", name);
        put("templateName", templateName);
        put("inputType", inputType);
        if (options)
            object.insert(QStringLiteral("options"), QJsonArray::fromStringList(*options));
        put("primaryId", primaryId);
        put("isMandatory", isMandatory);
        put("formName", formName);
        if (progress)
            object.insert(QStringLiteral("progress"), *progress);
        return object;
    }

    // A fresh row from a JSON object. A missing or null key leaves its field
    // absent, unknown keys are ignored, and a key of the wrong JSON type fails
    // the whole decode (nullptr, the reason in *error).
    static std::shared_ptr<ListUIModel> decode(const QJsonObject &object, QString *error = nullptr)
    {
        std::shared_ptr<ListUIModel> row(new ListUIModel());
        QString failure;
        const auto text = [&](const char *key, std::optional<QString> &field) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.isUndefined() || value.isNull())
                return;
            if (!value.isString()) {
                failure = QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key));
                return;
            }
            field = value.toString();
        };
        text("name", row->name);
        text("templateName", row->templateName);
        text("inputType", row->inputType);
        text("primaryId", row->primaryId);
        text("isMandatory", row->isMandatory);
        text("formName", row->formName);
        const QJsonValue options = object.value(QStringLiteral("options"));
        if (!options.isUndefined() && !options.isNull()) {
            if (!options.isArray()) {
                failure = QStringLiteral("\"options\" is not an array");
            } else {
                QStringList list;
                for (const QJsonValue &option : options.toArray()) {
                    if (!option.isString()) {
                        failure = QStringLiteral("\"options\" holds a value that is not a string");
                        break;
                    }
                    list.append(option.toString());
                }
                row->options = list;
            }
        }
        const QJsonValue progress = object.value(QStringLiteral("progress"));
        if (!progress.isUndefined() && !progress.isNull()) {
            if (!progress.isDouble())
                failure = QStringLiteral("\"progress\" is not a number");
            else
                row->progress = progress.toDouble();
        }
        if (!failure.isEmpty()) {
            if (error)
                *error = failure;
            return nullptr;
        }
        return row;
    }

    // decode() of JSON text; anything but one object fails.
    static std::shared_ptr<ListUIModel> decode(const QByteArray &json, QString *error = nullptr)
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            if (error)
                *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                      : QStringLiteral("not a JSON object");
            return nullptr;
        }
        return decode(document.object(), error);
    }

    // Item-provider writing: the row is offered under the generic data type
    // only, as pretty-printed (indented, multi-line) JSON.
    static QStringList writableTypeIdentifiersForItemProvider() { return {dataTypeIdentifier()}; }

    using LoadCompletion = std::function<void(const std::optional<QByteArray> &data, const QString &error)>;

    // Encodes the row whatever type is asked for and hands the bytes (or the
    // error) to completion before returning; the returned progress counts
    // 100 units, all done once the bytes were made.
    std::shared_ptr<LoadProgress> loadData(const QString &typeIdentifier, const LoadCompletion &completion) const
    {
        Q_UNUSED(typeIdentifier);
        auto progress = std::make_shared<LoadProgress>();
        progress->totalUnitCount = 100;
        QString error;
        const std::optional<QJsonObject> object = encode(&error);
        if (!object) {
            if (completion)
                completion(std::nullopt, error);
            return progress;
        }
        const QByteArray bytes = QJsonDocument(*object).toJson(QJsonDocument::Indented);
        progress->completedUnitCount = 100;
        if (completion)
            completion(bytes, QString());
        return progress;
    }

    // Item-provider reading: the same single type; any JSON layout decodes.
    static QStringList readableTypeIdentifiersForItemProvider() { return {dataTypeIdentifier()}; }
    static std::shared_ptr<ListUIModel> object(const QByteArray &data, const QString &typeIdentifier,
                                               QString *error = nullptr)
    {
        Q_UNUSED(typeIdentifier);
        return decode(data, error);
    }

private:
    // Only decode() makes a row with every field absent.
    ListUIModel() = default;
};

using ListUIModelPtr = std::shared_ptr<ListUIModel>;

} // namespace Tavrix
