#pragma once

#include "BoundedHttpGet.h"
#include "PlaceProvider.h"
#include "PlacesConfiguration.h"

#include <QJsonObject>

// Places from a geocoder that speaks the Pelias API (geocode.earth,
// openrouteservice, a Pelias of one's own), under the base address of the
// configuration, e.g. https://geocoder.example/v1:
//   GET <base>/autocomplete?text=...                    completions
//   GET <base>/search?text=...&focus.point.lat=...      a search
//   GET <base>/reverse?point.lat=...&point.lon=...      the place at a position
// with layers=venue when only points of interest count and api_key when the
// configuration has a key. Answers are GeoJSON feature collections. Only the
// typed text and the position go out, as query parameters, and only to that
// address. Without an address every call answers with the configuration's
// reason.
class PeliasPlaceProvider : public PlaceProvider {
public:
    explicit PeliasPlaceProvider(PlacesConfiguration configuration);

    Cancellable complete(const QString &fragment, const CoordinateRegion &region, bool pointsOfInterestOnly,
                         std::function<void(Completions)> done) override;
    Cancellable search(const LocalSearchRequest &request, std::function<void(Places)> done) override;
    Cancellable reverse(const QGeoCoordinate &location, std::function<void(Places)> done) override;

    static constexpr qint64 maximumAnswerBytes = 2 * 1024 * 1024;
    static constexpr double answerTimeoutSeconds = 15;

    // The places of one answer; none, with why, when it is not a feature
    // collection. Features without a usable position are kept without one.
    static std::optional<QList<MapItem>> mapItems(const QJsonObject &answer, QString &why);
    // The region an answer's "bbox" names, else the one around its places.
    static std::optional<CoordinateRegion> boundingRegion(const QJsonObject &answer, const QList<MapItem> &items);
    // The completions of one answer: each place's name over the rest of its label.
    static std::optional<QList<LocalSearchCompletion>> completions(const QJsonObject &answer, QString &why);

private:
    Cancellable request(const QString &endpoint, QUrlQuery query,
                        std::function<void(std::optional<QJsonObject>, std::optional<QString>)> answered);

    PlacesConfiguration m_configuration;
};
