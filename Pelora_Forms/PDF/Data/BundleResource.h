#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Documents shipped inside the app (":/documents/<name>.<extension>").
class BundleResource {
public:
    BundleResource() = delete;

    // "qrc:/documents/<name>.<extension>", or none when the app holds no
    // such document.
    static std::optional<QUrl> url(const QString &name, const QString &extension);

    // The whole content of a bundled ("qrc:") or local file; none when it
    // cannot be read.
    static std::optional<QByteArray> read(const QUrl &url);
};
