/*
 * Fakes a Pelias geocoder on top of FakeHttpServer. answer() first lets an installed intercept
 * take the request, then answers /v1/reverse with `here`, and /v1/autocomplete and /v1/search with
 * every place whose label holds each word of the text parameter. Places become GeoJSON features
 * with the Pelias property names, leaving out empty fields. Fixed factory places seed the list,
 * and requests() filters the recorded traffic by endpoint.
 */
#include "FakePlacesServer.h"

#include <QJsonArray>

QString FakePlace::label() const
{
    // The name always comes first, even when empty. Street, postal code and country code are left
    // out, so Tate Britain gives "Tate Britain, London, United Kingdom".
    QStringList parts{name};
    for (const QString &part : {locality, region, country}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

FakePlacesServer::FakePlacesServer()
    : places{tateModern(), tateModernCafe(), tateBritain(), tateLiverpool()}, here(londonHere()),
      server([this](const FakeHttpRequest &request) { return answer(request); })
{
}

QUrl FakePlacesServer::baseUrl() const
{
    return server.url(QStringLiteral("/v1"));
}

PlacesConfiguration FakePlacesServer::configuration(const QString &apiKey) const
{
    PlacesConfiguration configuration;
    configuration.geocoderBaseURL = baseUrl();
    configuration.geocoderAPIKey = apiKey;
    return configuration;
}

QList<FakeHttpRequest> FakePlacesServer::requests(const QString &endpoint) const
{
    QList<FakeHttpRequest> found;
    for (const FakeHttpRequest &request : server.requests()) {
        // The decoded path must match exactly, so a trailing slash or an extra segment is not
        // counted.
        if (request.path == QStringLiteral("/v1/") + endpoint)
            found.append(request);
    }
    return found;
}

QJsonObject FakePlacesServer::feature(const FakePlace &place)
{
    // Every place is reported in the venue layer.
    QJsonObject properties{{"name", place.name}, {"label", place.label()}, {"layer", "venue"}};
    const QList<std::pair<QString, QString>> fields{
        {"street", place.street},     {"housenumber", place.housenumber}, {"postalcode", place.postalcode},
        {"locality", place.locality}, {"region", place.region},           {"country", place.country},
        {"country_a", place.countryA}};
    for (const auto &[key, value] : fields) {
        if (!value.isEmpty())
            properties.insert(key, value);
    }
    if (!place.website.isEmpty())
        properties.insert("addendum", QJsonObject{{"osm", QJsonObject{{"website", place.website}}}});
    // GeoJSON puts longitude first, so Tate Modern gives [-0.099356, 51.507595].
    return QJsonObject{{"type", "Feature"},
                       {"geometry", QJsonObject{{"type", "Point"},
                                                {"coordinates", QJsonArray{place.longitude, place.latitude}}}},
                       {"properties", properties}};
}

QJsonObject FakePlacesServer::featureCollection(const QList<FakePlace> &places)
{
    QJsonArray features;
    for (const FakePlace &place : places)
        features.append(feature(place));
    return QJsonObject{{"type", "FeatureCollection"}, {"features", features}};
}

FakeHttpResponse FakePlacesServer::answer(const FakeHttpRequest &request) const
{
    if (intercept) {
        // An intercept that returns nullopt lets the request fall through to the normal answers.
        if (std::optional<FakeHttpResponse> response = intercept(request))
            return *response;
    }
    if (request.path == QStringLiteral("/v1/reverse"))
        return FakeHttpResponse::json(200, featureCollection(here ? QList<FakePlace>{*here} : QList<FakePlace>{}));
    if (request.path != QStringLiteral("/v1/autocomplete") && request.path != QStringLiteral("/v1/search"))
        return FakeHttpResponse::json(404, QJsonObject{{"error", "no such endpoint"}});
    const QStringList words =
        request.query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).split(' ', Qt::SkipEmptyParts);
    QList<FakePlace> matching;
    for (const FakePlace &place : places) {
        // Each word must appear somewhere in the label, ignoring case. "tate london" matches Tate
        // Modern, Tate Modern Cafe and Tate Britain but not Tate Liverpool, whose label is "Tate
        // Liverpool, Liverpool".
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString &word) {
            return place.label().contains(word, Qt::CaseInsensitive);
        });
        // all_of over no words is true, so the isEmpty check makes an empty or all-space text
        // match nothing.
        if (all && !words.isEmpty())
            matching.append(place);
    }
    return FakeHttpResponse::json(200, featureCollection(matching));
}

FakePlace FakePlacesServer::tateModern()
{
    return {.name = "Tate Modern",
            .latitude = 51.507595,
            .longitude = -0.099356,
            .street = "Bankside",
            .locality = "London",
            .website = "https://www.tate.org.uk/visit/tate-modern"};
}

FakePlace FakePlacesServer::tateModernCafe()
{
    // Not a web page: the map offers no button for it.
    return {.name = "Tate Modern Cafe",
            .latitude = 51.507720,
            .longitude = -0.099120,
            .street = "Holland Street",
            .locality = "London",
            .website = "file:///etc/passwd"};
}

FakePlace FakePlacesServer::tateBritain()
{
    return {.name = "Tate Britain",
            .latitude = 51.490977,
            .longitude = -0.127305,
            .street = "Millbank",
            .postalcode = "SW1P 4RG",
            .locality = "London",
            .country = "United Kingdom",
            .countryA = "GBR",
            .website = "http://www.tate.org.uk/visit/tate-britain"};
}

FakePlace FakePlacesServer::tateLiverpool()
{
    return {.name = "Tate Liverpool",
            .latitude = 53.401476,
            .longitude = -2.993816,
            .street = "Royal Albert Dock",
            .locality = "Liverpool"};
}

FakePlace FakePlacesServer::londonHere()
{
    // This is the default answer for reverse lookups, a short way from Tate Modern on the same
    // bank.
    return {.name = "Bankside Pier", .latitude = 51.5079, .longitude = -0.0985, .locality = "London"};
}
