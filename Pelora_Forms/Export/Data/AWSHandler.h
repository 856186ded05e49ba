#pragma once

#include "AWSAmplifyStatus.h"
#include "AWSCredentials.h"
#include "AWSStorageConfiguration.h"
#include "AWSStorageSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The app's one client of the user's own S3 storage. It keeps the cloud
// configuration file the user imports in Documents/AWS/, reads it, and
// uploads a PDF of the PDF folder tree (Documents/PDF/<folder>/<file>) to
// the configured bucket under the key <folder>/<file>, with temporary
// credentials from the configured identity pool (GetId, then
// GetCredentialsForIdentity; the identity and the credentials are kept for
// the run and reused until they expire).
//
// Main thread only. Everything but an upload's network work is done when the
// operation returns. Nothing secret is ever printed: not the configuration's
// text, nor the identity, the credentials, a token or a signature.
class AWSHandler {
public:
    // The outcome of one upload, with why it failed (empty on success).
    using Completion = std::function<void(AWSAmplifyStatus status, const QString &reason)>;
    // Bytes sent so far of total.
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    // Names one upload under way; 0 names none.
    using UploadId = quint64;

    static AWSHandler &shared();

    // Whether the last configure() that found a configuration could use it.
    bool isConfigured() const { return m_isConfigured; }
    void setIsConfigured(bool configured) { m_isConfigured = configured; }
    // Why the client is not configured, in words for the person.
    QString notConfiguredReason() const { return m_notConfiguredReason; }

    // Reads the configuration file the list shows and the installation's
    // settings. Without a file named as a configuration, nothing changes;
    // otherwise isConfigured tells whether both can be used, and when no
    // such file reads as a configuration, notConfiguredReason says so.
    void configure();
    // Uploads Documents/PDF/<folder>/<fileName>. The completion runs exactly
    // once: at once, before this returns, with uploadError for a missing or
    // refused name or folder and when not configured (no request is made;
    // 0 is returned); otherwise on the main thread when S3 has answered or
    // the upload is cancelled. Progress reports what has been sent.
    UploadId upload(const std::optional<QString> &fileName, const std::optional<QString> &folder, Completion completion,
                    Progress progress = {});
    // Stops an upload under way: its completion runs at once with
    // uploadError and cancelledReason(). Nothing for one that has ended.
    void cancelUpload(UploadId upload);
    static QString cancelledReason();
    // Makes Documents/AWS/ when it is missing (not through a link).
    void createConfigFolder();
    // Makes a copy of the picked file the one configuration file, under the
    // picked file's name. Only a regular file of at most 64 KiB whose name
    // ends in ".json" and that holds a configuration the upload can use is
    // taken. The copy is written whole and then takes its own name in
    // Documents/AWS/, where no link is followed; only then do the other
    // configuration files there go (regular files named as an import names
    // them; nothing else the folder holds, nothing below). A refused or failed import keeps the configuration there was.
    // The picked file stays as it is. Why it was not imported, or none.
    std::optional<QString> importConfigFile(const QUrl &from);
    // Deletes Documents/AWS/: its configuration files, then the folder when
    // that leaves it empty. A link there is removed itself, never followed.
    void removeConfigFolder();
    // The configuration file in use, as a list of its name: of the regular
    // visible files of Documents/AWS/ ending exactly in ".json", the last
    // written that reads as a configuration (the same name for the same
    // folder every time), so a JSON file of the person's own there is passed
    // over; empty when there is none; none when the folder can't be listed
    // or is a link. One named so that is not a regular file (a pipe, a link,
    // a folder) or holds no configuration is passed over with a word on the
    // console.
    std::optional<QStringList> listConfigFiles();

    // Documents/AWS
    static QString configFolderPath();
    static constexpr qint64 maximumConfigurationBytes = 64 * 1024;

    // Back to the state at creation: not configured, no identity, no
    // credentials kept, no upload under way (their completions never run).
    // For a fresh start in tests.
    void reset();

private:
    AWSHandler();

    struct Upload;
    using CredentialsReady = std::function<void(const std::optional<AWSCredentials> &, const QString &error)>;
    void sendUpload(UploadId id);
    void endUpload(UploadId id, const std::optional<QString> &error);
    // Forgets the kept credentials when they are those S3 refused.
    void dropCredentials(const AWSCredentials &refused);
    // Hands usable credentials to ready: the kept ones, or new ones.
    void withCredentials(CredentialsReady ready);
    void requestCredentials();
    void deliverCredentials(const std::optional<AWSCredentials> &credentials, const QString &error);
    QUrl identityEndpoint() const;

    bool m_isConfigured = false;
    QString m_notConfiguredReason;
    std::optional<AWSStorageConfiguration> m_configuration;
    AWSStorageSettings m_settings;
    std::optional<QString> m_identityId;
    std::optional<AWSCredentials> m_credentials;
    // Uploads waiting for credentials being asked for.
    QList<CredentialsReady> m_waiting;
    // Bumped when the pool changes: answers about an older pool are dropped.
    quint64 m_poolGeneration = 0;
    std::map<UploadId, std::shared_ptr<Upload>> m_uploads;
    UploadId m_lastUpload = 0;
};
