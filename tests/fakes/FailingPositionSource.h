#pragma once

#include <QGeoPositionInfoSource>

// A position source that answers each request with one error, as a denied
// or silent desktop position service does.
class FailingPositionSource : public QGeoPositionInfoSource {
public:
    FailingPositionSource(Error error, QObject *parent) : QGeoPositionInfoSource(parent), m_error(error) {}

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override
    {
        QMetaObject::invokeMethod(this, [this] { Q_EMIT errorOccurred(m_error); }, Qt::QueuedConnection);
    }

private:
    Error m_error;
};
