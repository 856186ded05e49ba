#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// One app per profile. The first start takes a lock file in Application
// Support and listens for later starts; a later start with the same profile
// hands over to it (its window comes to the front) and stops, so two apps
// never write the same settings file or database. A lock left by a killed
// app is taken over. Used on the app's start path only (main), never by the
// tests that make many app objects in one process.
class AppInstanceLock : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        acquired,   // this is the app of the profile
        handedOver, // another app of the profile runs; it was asked to come to the front
        refused,    // another app of the profile runs and did not answer
    };

    // The profile is the Application Support folder.
    explicit AppInstanceLock(const QString &applicationSupport, QObject *parent = nullptr);
    ~AppInstanceLock() override;

    Outcome acquire();
    // For a later start: a sentence for the person.
    QString alreadyOpenMessage() const;

    // Runs on the app of the profile when a later start hands over to it.
    std::function<void()> activationRequested;

    static QString lockFileName() { return QStringLiteral("PeloraForms.lock"); }
    // Where the app of a profile listens for later starts.
    static QString serverName(const QString &applicationSupport);

private:
    void listen();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
