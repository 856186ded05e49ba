/*
 * Writes and reads a help-video list entry as a JSON object, handing the metadata to
 * Vistrel::PlayerModel's metadata coder and reading the two optional strings through readText.
 */
#include "TestListUIModel.h"

#include "PlayerModel.h"

// Compile-time check that the type meets the Decodable requirements.
static_assert(Vistrel::Decodable<TestListUIModel>);

namespace {

// Absent or null is no value; anything but a string fails the read.
std::optional<QString> readText(const QJsonValue &value, bool *ok)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        *ok = false;
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

QJsonObject TestListUIModel::encode() const
{
    QJsonObject object;
    if (m_metaData)
        object.insert(QStringLiteral("metaData"), Vistrel::PlayerModel::encodeMetaData(*m_metaData));
    if (m_identifier)
        object.insert(QStringLiteral("identifier"), *m_identifier);
    if (m_name)
        object.insert(QStringLiteral("name"), *m_name);
    return object;
}

std::optional<TestListUIModel> TestListUIModel::decode(const QJsonObject &object)
{
    // Each field has its own flag and all three are read before the check, so one bad key, such as
    // {"identifier": 5}, fails the whole decode and no partial model is returned.
    bool ok = true;
    TestListUIModel model;
    model.m_metaData = Vistrel::PlayerModel::decodeMetaData(object.value(QStringLiteral("metaData")), &ok);
    bool identifierOk = true;
    // A missing identifier is stored as absent, replacing the type-name default the member starts
    // with.
    model.m_identifier = readText(object.value(QStringLiteral("identifier")), &identifierOk);
    bool nameOk = true;
    model.m_name = readText(object.value(QStringLiteral("name")), &nameOk);
    if (!ok || !identifierOk || !nameOk)
        return std::nullopt;
    return model;
}
