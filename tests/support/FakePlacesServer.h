#pragma once

#include "FakeHttpServer.h"
#include "PlacesConfiguration.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One place the fake geocoder knows.
struct FakePlace {
    QString name{};
    double latitude = 0;
    double longitude = 0;
    QString street{};
    QString housenumber{};
    QString postalcode{};
    QString locality{};
    QString region{};
    QString country{};
    QString countryA{};
    QString website{};

    // "Name, City, Region, Country", as the service labels places.
    QString label() const;
};

// A geocoder on 127.0.0.1 speaking the Pelias API the app uses:
// /v1/autocomplete and /v1/search answer the places whose label holds every
// word of "text" (ignoring case), /v1/reverse answers `here`. Every request
// is kept; `intercept` may answer a request instead (a held answer, an
// error, a redirect).
class FakePlacesServer {
public:
    FakePlacesServer();

    QList<FakePlace> places;
    std::optional<FakePlace> here;
    std::function<std::optional<FakeHttpResponse>(const FakeHttpRequest &)> intercept;

    // The settings that point the app here.
    PlacesConfiguration configuration(const QString &apiKey = {}) const;
    // The requests to one endpoint ("autocomplete", "search", "reverse").
    QList<FakeHttpRequest> requests(const QString &endpoint) const;
    QUrl baseUrl() const;

    static QJsonObject feature(const FakePlace &place);
    static QJsonObject featureCollection(const QList<FakePlace> &places);

    // Places on and near Bankside in London, and one in Liverpool.
    static FakePlace tateModern();
    static FakePlace tateModernCafe();
    static FakePlace tateBritain();
    static FakePlace tateLiverpool();
    static FakePlace londonHere();

    FakeHttpServer server;

private:
    FakeHttpResponse answer(const FakeHttpRequest &request) const;
};
