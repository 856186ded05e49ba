#pragma once

#include "VistrelListUIModel.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One entry of the help-video list. Keyed coding: "metaData", "identifier"
// and "name", each written only when present; a missing key reads as absent,
// also for identifier.
class TestListUIModel : public Vistrel::ListUIModel {
public:
    TestListUIModel() = default;

    std::optional<Vistrel::MetaData> metaData() const override { return m_metaData; }
    void setMetaData(std::optional<Vistrel::MetaData> metaData) override { m_metaData = std::move(metaData); }

    // By default the type's own name.
    std::optional<QString> identifier() const override { return m_identifier; }
    void setIdentifier(std::optional<QString> identifier) override { m_identifier = std::move(identifier); }

    // Shown nowhere.
    std::optional<QString> name() const { return m_name; }
    void setName(std::optional<QString> name) { m_name = std::move(name); }

    QJsonObject encode() const override;
    // None when a present key holds the wrong type.
    static std::optional<TestListUIModel> decode(const QJsonObject &object);

    friend bool operator==(const TestListUIModel &a, const TestListUIModel &b)
    {
        return a.m_metaData == b.m_metaData && a.m_identifier == b.m_identifier && a.m_name == b.m_name;
    }

private:
    std::optional<Vistrel::MetaData> m_metaData;
    std::optional<QString> m_identifier = QStringLiteral("TestListUIModel");
    std::optional<QString> m_name;
};
