/*
 * Builds Pelias geocoder queries for completion, search and reverse lookup, sends them through
 * BoundedHttpGet, and turns the GeoJSON answers into map items, completions and a bounding region.
 * Every public call goes through request, which joins the endpoint and the key to the configured
 * base address and reduces the reply to a JSON object or a reason. The calling method's lambda
 * then hands that result to placesOf or completions and calls done. Without a base address,
 * request still answers later through the event loop, and the returned Cancellable can suppress
 * that answer.
 */
#include "PeliasPlaceProvider.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

// A missing key and a value that is not a string both give an empty string, so callers test
// isEmpty for both. Strings come back trimmed.
QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

// GeoJSON lists a point as [longitude, latitude], so index 1 becomes the latitude: [13.4, 52.5]
// gives latitude 52.5 and longitude 13.4. Values out of range fail isValid and give no position.
std::optional<QGeoCoordinate> pointOf(const QJsonObject &feature)
{
    const QJsonArray coordinates =
        feature.value(QStringLiteral("geometry")).toObject().value(QStringLiteral("coordinates")).toArray();
    if (coordinates.size() < 2 || !coordinates.at(0).isDouble() || !coordinates.at(1).isDouble())
        return std::nullopt;
    const QGeoCoordinate point(coordinates.at(1).toDouble(), coordinates.at(0).toDouble());
    if (!point.isValid())
        return std::nullopt;
    return point;
}

MapItem mapItemOf(const QJsonObject &feature)
{
    const QJsonObject properties = feature.value(QStringLiteral("properties")).toObject();
    MapItem item;
    // The name is set only when it is non-empty; otherwise item.name keeps its default.
    if (const QString name = textOf(properties, QStringLiteral("name")); !name.isEmpty())
        item.name = name;
    item.placemark.location = pointOf(feature);
    QGeoAddress address;
    address.setStreet(textOf(properties, QStringLiteral("street")));
    address.setStreetNumber(textOf(properties, QStringLiteral("housenumber")));
    address.setPostalCode(textOf(properties, QStringLiteral("postalcode")));
    // Falls back to localadmin when the answer has no locality.
    QString city = textOf(properties, QStringLiteral("locality"));
    if (city.isEmpty())
        city = textOf(properties, QStringLiteral("localadmin"));
    address.setCity(city);
    address.setCounty(textOf(properties, QStringLiteral("county")));
    address.setState(textOf(properties, QStringLiteral("region")));
    address.setCountry(textOf(properties, QStringLiteral("country")));
    address.setCountryCode(textOf(properties, QStringLiteral("country_a")));
    // An address whose fields all came back empty is not stored, so postalAddress stays unset.
    if (!address.isEmpty())
        item.placemark.postalAddress = address;
    // Each nested lookup gives an empty value when its level is absent, so a missing addendum ends
    // in an empty website.
    const QString website = properties.value(QStringLiteral("addendum"))
                                .toObject()
                                .value(QStringLiteral("osm"))
                                .toObject()
                                .value(QStringLiteral("website"))
                                .toString()
                                .trimmed();
    const QUrl url(website, QUrl::StrictMode);
    // A missing or malformed website, which StrictMode rejects, leaves item.url unset.
    if (!website.isEmpty() && url.isValid())
        item.url = url;
    return item;
}

// why is written only on failure. An empty features array still counts as an answer, and a list of
// none follows from it.
std::optional<QJsonArray> featuresOf(const QJsonObject &answer, QString &why)
{
    const QJsonValue features = answer.value(QStringLiteral("features"));
    if (!features.isArray()) {
        why = QStringLiteral("the answer holds no list of places");
        return std::nullopt;
    }
    return features.toArray();
}

PlaceSearchError serviceError(const QString &why)
{
    // why is a lowercase clause, so the message reads e.g. "The place search service gave no
    // answer: the answer is not a JSON object."
    return PlaceSearchError{QStringLiteral("The place search service gave no answer: %1.").arg(why)};
}

// The region is where to look first, not a fence; the whole world has no focus.
void addFocus(QUrlQuery &query, const CoordinateRegion &region)
{
    // Six decimals keep a coordinate to about a tenth of a metre. A world-wide region or an
    // invalid centre sends no focus at all.
    if (region.isWorld() || !region.center.isValid())
        return;
    query.addQueryItem(QStringLiteral("focus.point.lat"), QString::number(region.center.latitude(), 'f', 6));
    query.addQueryItem(QStringLiteral("focus.point.lon"), QString::number(region.center.longitude(), 'f', 6));
}

// The places of an answer, or why there are none.
PlaceProvider::Places placesOf(const std::optional<QJsonObject> &answer, const std::optional<QString> &failure,
                               const QString &noneFound)
{
    // There are three outcomes. An answer with no feature list gives a service error with the
    // reason. An empty list gives the caller's noneFound text. Otherwise the result holds the
    // items and their region. why starts as the transport failure, so that reason survives when
    // there is no answer.
    PlaceProvider::Places result;
    QString why = failure.value_or(QString());
    const std::optional<QList<MapItem>> items = answer ? PeliasPlaceProvider::mapItems(*answer, why) : std::nullopt;
    if (!items) {
        result.error = serviceError(why);
    } else if (items->isEmpty()) {
        result.error = PlaceSearchError{noneFound};
    } else {
        result.mapItems = *items;
        result.boundingRegion = PeliasPlaceProvider::boundingRegion(*answer, *items);
    }
    return result;
}

// Later, as an answer would come: callers never get their answer inside the call.
void answerLater(std::function<void()> answer)
{
    // The answer is queued on the application object and runs in its event loop after request has
    // returned. Without a QCoreApplication nothing is queued, and the answer never arrives.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(answer), Qt::QueuedConnection);
}

} // namespace

PeliasPlaceProvider::PeliasPlaceProvider(PlacesConfiguration configuration) : m_configuration(std::move(configuration))
{
}

Cancellable PeliasPlaceProvider::request(const QString &endpoint, QUrlQuery query,
                                         std::function<void(std::optional<QJsonObject>, std::optional<QString>)> answered)
{
    if (!m_configuration.geocoderBaseURL) {
        // The queued lambda and the Cancellable each hold the shared flag, so it outlives
        // whichever of them goes first. Cancelling before the event loop runs the lambda drops the
        // answer.
        auto alive = std::make_shared<bool>(true);
        answerLater([alive, answered, why = m_configuration.geocoderProblem] {
            if (*alive)
                answered(std::nullopt, why);
        });
        return Cancellable([alive] { *alive = false; });
    }
    // A base of ".../v1" becomes ".../v1/autocomplete". A base already ending in a slash gets no
    // second one.
    QUrl url = *m_configuration.geocoderBaseURL;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + endpoint);
    if (!m_configuration.geocoderAPIKey.isEmpty())
        query.addQueryItem(QStringLiteral("api_key"), m_configuration.geocoderAPIKey);
    BoundedHttpGet::setQuery(url, query);
    // The body is capped at maximumAnswerBytes (2 MiB) and the wait at answerTimeoutSeconds (15).
    // The Cancellable returned is the transfer's own.
    return BoundedHttpGet::get(
        url, {maximumAnswerBytes, answerTimeoutSeconds},
        [answered](const BoundedHttpGet::Result &result) {
            // A transport error is passed on with its own text. A body that fails to parse, or
            // that parses to an array rather than an object, gets one fixed reason.
            if (result.error) {
                answered(std::nullopt, *result.error);
                return;
            }
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(result.body, &parseError);
            if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
                answered(std::nullopt, QStringLiteral("the answer is not a JSON object"));
                return;
            }
            answered(document.object(), std::nullopt);
        },
        {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}});
}

Cancellable PeliasPlaceProvider::complete(const QString &fragment, const CoordinateRegion &region,
                                          bool pointsOfInterestOnly, std::function<void(Completions)> done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), fragment);
    if (pointsOfInterestOnly)
        query.addQueryItem(QStringLiteral("layers"), QStringLiteral("venue"));
    addFocus(query, region);
    return request(QStringLiteral("autocomplete"), query,
                   [done](std::optional<QJsonObject> answer, std::optional<QString> failure) {
                       Completions result;
                       QString why = failure.value_or(QString());
                       if (answer) {
                           // completions sets why and returns none when the answer has no feature
                           // list. The answer then becomes a service error, as a transport failure
                           // does.
                           if (auto completions = PeliasPlaceProvider::completions(*answer, why))
                               result.completions = *completions;
                           else
                               result.error = serviceError(why);
                       } else {
                           result.error = serviceError(why);
                       }
                       done(std::move(result));
                   });
}

Cancellable PeliasPlaceProvider::search(const LocalSearchRequest &searchRequest, std::function<void(Places)> done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), searchRequest.naturalLanguageQuery.value_or(QString()));
    if (searchRequest.pointsOfInterestOnly)
        query.addQueryItem(QStringLiteral("layers"), QStringLiteral("venue"));
    addFocus(query, searchRequest.region);
    // A search asks for up to 20 places; a reverse lookup asks for one.
    query.addQueryItem(QStringLiteral("size"), QStringLiteral("20"));
    return request(QStringLiteral("search"), query,
                   [done](std::optional<QJsonObject> answer, std::optional<QString> failure) {
                       done(placesOf(answer, failure, QStringLiteral("No place matches the search.")));
                   });
}

Cancellable PeliasPlaceProvider::reverse(const QGeoCoordinate &location, std::function<void(Places)> done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("point.lat"), QString::number(location.latitude(), 'f', 6));
    query.addQueryItem(QStringLiteral("point.lon"), QString::number(location.longitude(), 'f', 6));
    query.addQueryItem(QStringLiteral("size"), QStringLiteral("1"));
    return request(QStringLiteral("reverse"), query,
                   [done](std::optional<QJsonObject> answer, std::optional<QString> failure) {
                       done(placesOf(answer, failure, QStringLiteral("No place is known at this position.")));
                   });
}

std::optional<QList<MapItem>> PeliasPlaceProvider::mapItems(const QJsonObject &answer, QString &why)
{
    // Features that are not objects are skipped. Object features are kept even without a position,
    // a name or an address.
    const std::optional<QJsonArray> features = featuresOf(answer, why);
    if (!features)
        return std::nullopt;
    QList<MapItem> items;
    for (const QJsonValue &feature : *features) {
        if (feature.isObject())
            items.append(mapItemOf(feature.toObject()));
    }
    return items;
}

std::optional<CoordinateRegion> PeliasPlaceProvider::boundingRegion(const QJsonObject &answer,
                                                                    const QList<MapItem> &items)
{
    // Even a single place gets a region a map can show.
    constexpr double smallestSpan = 0.02;
    // The bbox order is [west, south, east, north], so the top-left corner is (north, west):
    // [13.0, 52.3, 13.8, 52.7] gives top-left (52.7, 13.0) and bottom-right (52.3, 13.8).
    const QJsonArray bbox = answer.value(QStringLiteral("bbox")).toArray();
    QGeoRectangle rectangle;
    if (bbox.size() == 4 && std::all_of(bbox.begin(), bbox.end(), [](const QJsonValue &v) { return v.isDouble(); })) {
        rectangle = QGeoRectangle(QGeoCoordinate(bbox.at(3).toDouble(), bbox.at(0).toDouble()),
                                  QGeoCoordinate(bbox.at(1).toDouble(), bbox.at(2).toDouble()));
    } else {
        // Without a usable bbox, the rectangle spans the items' positions. Items without one are
        // left out, and with no positions at all there is no region.
        QList<QGeoCoordinate> points;
        for (const MapItem &item : items) {
            if (item.placemark.location)
                points.append(*item.placemark.location);
        }
        if (points.isEmpty())
            return std::nullopt;
        rectangle = QGeoRectangle(points);
    }
    // A bbox with coordinates out of range gives an invalid rectangle, and so no region.
    if (!rectangle.isValid())
        return std::nullopt;
    CoordinateRegion region = CoordinateRegion::covering(rectangle);
    // Each span is raised to at least 0.02 degrees, so one place with zero span still gets a 0.02
    // × 0.02 degree region.
    region.latitudeDelta = std::max(region.latitudeDelta, smallestSpan);
    region.longitudeDelta = std::max(region.longitudeDelta, smallestSpan);
    return region;
}

std::optional<QList<LocalSearchCompletion>> PeliasPlaceProvider::completions(const QJsonObject &answer, QString &why)
{
    const std::optional<QJsonArray> features = featuresOf(answer, why);
    if (!features)
        return std::nullopt;
    QList<LocalSearchCompletion> completions;
    for (const QJsonValue &value : *features) {
        // A feature that is not an object, or one lacking properties, gives an empty object. Both
        // its texts are then empty, and the test below skips it.
        const QJsonObject properties = value.toObject().value(QStringLiteral("properties")).toObject();
        const QString name = textOf(properties, QStringLiteral("name"));
        const QString label = textOf(properties, QStringLiteral("label"));
        if (name.isEmpty() && label.isEmpty())
            continue;
        LocalSearchCompletion completion;
        completion.title = name.isEmpty() ? label : name;
        const QString lead = completion.title + QStringLiteral(", ");
        // Name "Cafe Blau" with label "Cafe Blau, Berlin, Germany" gives subtitle "Berlin,
        // Germany". A label equal to the title gives no subtitle, and any other label becomes the
        // whole subtitle.
        completion.subtitle = label.startsWith(lead) ? label.mid(lead.size()) : (label == completion.title ? QString() : label);
        // The query carries the full label when there is one, so choosing the completion searches
        // for the whole text rather than just the name.
        completion.query = label.isEmpty() ? completion.title : label;
        completions.append(completion);
    }
    return completions;
}
