#pragma once

#include <QGeoCoordinate>
#include <QString>
#include <QUrl>

#include <optional>

// One found place on the map: where its marker stands, the title of its
// callout and its web address (which the map does not show).
class PlaceAnnotation {
public:
    explicit PlaceAnnotation(const QGeoCoordinate &coordinate);

    QGeoCoordinate coordinate() const { return m_coordinate; }
    void setCoordinate(const QGeoCoordinate &coordinate) { m_coordinate = coordinate; }
    std::optional<QString> title() const { return m_title; }
    void setTitle(const std::optional<QString> &title) { m_title = title; }
    std::optional<QUrl> url() const { return m_url; }
    void setUrl(const std::optional<QUrl> &url) { m_url = url; }

private:
    QGeoCoordinate m_coordinate;
    std::optional<QString> m_title;
    std::optional<QUrl> m_url;
};
