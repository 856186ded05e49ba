/*
 * Converts one template row between its JSON object, its stored PeloraFormTemplate form and the
 * texts that name input types. rawValue and rowType are the two directions of one lookup in the
 * rowTypes table. decode reads the title, input type and ismandatory as optional texts through
 * readText, then reads the options list and passes its choices through PickerOptions::cleaned.
 * encoded writes back only the fields that are present.
 */
#include "Rows.h"

#include "EnumTextTable.h"
#include "PickerOptions.h"

#include <QJsonArray>

namespace {

// rawValue and rowType both go through this one table, so renaming a text here changes what gets
// written and which inputtype values rowType recognises.
constexpr EnumTextTable<Rows::RowType, 14> rowTypes({"Text box", "Number box", "Multi line text", "Date picker",
                                                     "Timer picker", "Options picker", "Multi options picker",
                                                     "Toggle button", "Counter button", "Add image", "Add video",
                                                     "Scan text", "Scan barcode", "Sign in Google"});

const QString kTitle = QStringLiteral("title");
const QString kInputType = QStringLiteral("inputtype");
const QString kOptions = QStringLiteral("options");
const QString kIsMandatory = QStringLiteral("ismandatory");

// A missing key and null are both "absent"; anything but a string is an error.
bool readText(const QJsonObject &object, const QString &key, std::optional<QString> *out, const QString &where,
              QString *error)
{
    const QJsonValue value = object.value(key);
    // When the key is absent or null, *out is left untouched, so a fresh row keeps an empty
    // optional there.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString()) {
        *error = QStringLiteral("“%1” of %2 is not a text").arg(key, where);
        return false;
    }
    *out = value.toString();
    return true;
}

} // namespace

QList<Rows::RowType> Rows::allCases()
{
    QList<RowType> cases;
    // Collects every integer from 0 through googleSignIn's value, so the list follows the enum's
    // numeric order.
    for (int i = 0; i <= static_cast<int>(RowType::googleSignIn); ++i)
        cases.append(static_cast<RowType>(i));
    return cases;
}

QString Rows::rawValue(RowType type)
{
    return rowTypes.text(type);
}

std::optional<Rows::RowType> Rows::rowType(const QString &rawValue)
{
    return rowTypes.kind(rawValue);
}

std::optional<Rows> Rows::decode(const QJsonValue &value, const QString &where, QString *error)
{
    // error must point to a string and is written only when decoding fails; where names the row
    // inside the message.
    if (!value.isObject()) {
        *error = QStringLiteral("%1 is not an object").arg(where);
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    Rows row;
    // ismandatory is read as a text, like the other two, and not as a JSON boolean; the first
    // field that fails stops the reading.
    if (!readText(object, kTitle, &row.title, where, error) || !readText(object, kInputType, &row.inputtype, where, error) ||
        !readText(object, kIsMandatory, &row.ismandatory, where, error))
        return std::nullopt;
    const QJsonValue options = object.value(kOptions);
    // Without options the row is returned as read, with options absent rather than an empty list.
    if (options.isUndefined() || options.isNull())
        return row;
    if (!options.isArray()) {
        *error = QStringLiteral("“options” of %1 is not a list").arg(where);
        return std::nullopt;
    }
    QStringList choices;
    const QJsonArray array = options.toArray();
    choices.reserve(array.size());
    for (const QJsonValue &choice : array) {
        if (!choice.isString()) {
            *error = QStringLiteral("“options” of %1 holds something that is not a text").arg(where);
            return std::nullopt;
        }
        choices.append(choice.toString());
    }
    // Blank and padded choices from a hand-written file are cleaned as typed ones are.
    row.options = PickerOptions::cleaned(choices);
    return row;
}

QJsonObject Rows::encoded() const
{
    QJsonObject object;
    if (title)
        object.insert(kTitle, *title);
    if (inputtype)
        object.insert(kInputType, *inputtype);
    if (options)
        object.insert(kOptions, QJsonArray::fromStringList(*options));
    if (ismandatory)
        object.insert(kIsMandatory, *ismandatory);
    return object;
}

Rows Rows::of(const PeloraFormTemplate &row)
{
    return Rows{row.title, row.isMandatory, row.inputType, QStringList(row.options)};
}
