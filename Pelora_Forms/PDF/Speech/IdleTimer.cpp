#include "IdleTimer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>

#include <optional>

namespace {

bool disabledNow = false;
// The desktop's cookie while the app holds the screen awake.
std::optional<uint> cookie;
// A release asked for while the hold was still being granted.
bool releaseWhenGranted = false;

const char service[] = "org.freedesktop.ScreenSaver";
const char path[] = "/org/freedesktop/ScreenSaver";

bool sessionBusAvailable()
{
    // Without an address Qt would try to start a bus of its own.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && QDBusConnection::sessionBus().isConnected();
}

void release(uint held)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    call << held;
    QDBusConnection::sessionBus().asyncCall(call);
}

void hold()
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Reading a PDF aloud");
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<uint> reply = *done;
        done->deleteLater();
        if (reply.isError())
            return;
        // Let go at once when the hold is no longer wanted, or is held already.
        if (releaseWhenGranted || cookie || !disabledNow) {
            releaseWhenGranted = false;
            release(reply.value());
            return;
        }
        cookie = reply.value();
    });
}

} // namespace

void IdleTimer::setDisabled(bool disabled)
{
    if (disabled == disabledNow)
        return;
    disabledNow = disabled;
    if (!sessionBusAvailable())
        return;
    if (disabled) {
        releaseWhenGranted = false;
        hold();
    } else if (cookie) {
        release(*cookie);
        cookie.reset();
    } else {
        releaseWhenGranted = true;
    }
}

bool IdleTimer::isDisabled()
{
    return disabledNow;
}
