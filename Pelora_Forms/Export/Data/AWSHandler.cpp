#include "AWSHandler.h"

#include "AppPaths.h"
#include "CognitoIdentityClient.h"
#include "ConsoleLog.h"
#include "DocumentsHandler.h"
#include "NameRule.h"
#include "RegularFileReader.h"
#include "S3Client.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QSaveFile>

#include <memory>

namespace {

QString storageName()
{
    return QStringLiteral("AWS S3 storage");
}

QString noConfigurationReason()
{
    return QStringLiteral("No cloud configuration has been imported.");
}

QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

// The visible entries of the configuration folder, in the file system's order.
std::optional<QFileInfoList> configEntries(QString *error)
{
    const QDir folder(AWSHandler::configFolderPath());
    if (!folder.exists()) {
        *error = QStringLiteral("the folder %1 does not exist").arg(folder.path());
        return std::nullopt;
    }
    return folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

// Why a configuration file couldn't be read, in words for the person.
QString readProblem(const QString &name, const RegularFileReader::Failure &failure)
{
    switch (failure.problem) {
    case RegularFileReader::Problem::cannotOpen:
        return QStringLiteral("“%1” could not be opened: %2").arg(name, failure.detail);
    case RegularFileReader::Problem::notRegularFile:
        return QStringLiteral("“%1” is not a regular file.").arg(name);
    case RegularFileReader::Problem::tooLarge:
        return QStringLiteral("“%1” is larger than the %2 a configuration file may have.")
            .arg(name, sizeText(AWSHandler::maximumConfigurationBytes));
    case RegularFileReader::Problem::cannotRead:
        break;
    }
    return QStringLiteral("“%1” could not be read: %2").arg(name, failure.detail);
}

} // namespace

AWSHandler::AWSHandler() : m_notConfiguredReason(noConfigurationReason()) {}

AWSHandler &AWSHandler::shared()
{
    static AWSHandler handler;
    return handler;
}

QString AWSHandler::configFolderPath()
{
    return AppPaths::documents() + QStringLiteral("/AWS");
}

QNetworkAccessManager *AWSHandler::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager;
    return m_network;
}

void AWSHandler::reset()
{
    m_isConfigured = false;
    m_notConfiguredReason = noConfigurationReason();
    m_configuration.reset();
    m_settings = AWSStorageSettings();
    m_identityId.reset();
    m_credentials.reset();
    m_waiting.clear();
    ++m_poolGeneration;
}

void AWSHandler::configure()
{
    const std::optional<QStringList> names = listConfigFiles();
    if (!names || names->isEmpty())
        return;
    const QString name = names->first();
    const QString path = QDir(configFolderPath()).filePath(name);
    ConsoleLog::print(QStringLiteral("Cloud configuration: %1").arg(QUrl::fromLocalFile(path).toString()));
    m_settings = AWSStorageSettings::load();

    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> bytes = RegularFileReader::read(path, maximumConfigurationBytes, &failure);
    QString problem;
    std::optional<AWSStorageConfiguration> configuration;
    if (!bytes)
        problem = readProblem(name, failure);
    else if (!(configuration = AWSStorageConfiguration::fromJSON(*bytes, &problem)))
        problem = QStringLiteral("“%1” can't be used: %2.").arg(name, problem);
    if (!configuration) {
        m_isConfigured = false;
        m_notConfiguredReason = problem;
        ConsoleLog::print(QStringLiteral("An error occurred setting up %1: %2").arg(storageName(), problem));
        return;
    }
    // Another pool, or the same at another place: its identity is not ours.
    const QUrl identityBefore = m_configuration ? identityEndpoint() : QUrl();
    const bool samePool = m_configuration && m_configuration->identityPoolId == configuration->identityPoolId &&
                          m_configuration->identityRegion == configuration->identityRegion;
    m_configuration = configuration;
    if (!samePool || identityEndpoint() != identityBefore) {
        m_identityId.reset();
        m_credentials.reset();
        ++m_poolGeneration;
    }
    m_isConfigured = true;
    m_notConfiguredReason.clear();
    ConsoleLog::print(QStringLiteral("%1 is configured with its S3 storage plug-in").arg(storageName()));
}

QUrl AWSHandler::identityEndpoint() const
{
    if (m_settings.cognitoIdentityEndpoint)
        return *m_settings.cognitoIdentityEndpoint;
    return m_configuration ? CognitoIdentityClient::defaultEndpoint(m_configuration->identityRegion) : QUrl();
}

void AWSHandler::upload(const std::optional<QString> &fileName, const std::optional<QString> &folder,
                        Completion completion, Progress progress)
{
    const auto fail = [&completion](const QString &reason) {
        if (completion)
            completion(AWSAmplifyStatus::uploadError, reason);
    };
    if (!fileName || !folder)
        return fail(QStringLiteral("No file to upload: the file or its folder has no name."));
    const std::optional<QString> path = DocumentsHandler::filePath(*fileName, *folder);
    if (!path)
        return fail(QStringLiteral("“%1” in “%2” can't be uploaded: the name is not allowed.").arg(*fileName, *folder));
    if (!m_isConfigured || !m_configuration)
        return fail(m_notConfiguredReason);

    const QString key = *folder + QLatin1Char('/') + *fileName;
    const AWSStorageConfiguration configuration = *m_configuration;
    const AWSStorageSettings settings = m_settings;
    const QString file = *path;
    auto lastPercent = std::make_shared<int>(-1);
    const auto reportProgress = [progress, lastPercent](qint64 sent, qint64 total) {
        const int percent = static_cast<int>(sent * 100 / total);
        if (percent != *lastPercent) {
            *lastPercent = percent;
            ConsoleLog::print(
                QStringLiteral("Progress: %1% (%2 of %3)").arg(percent).arg(sizeText(sent), sizeText(total)));
        }
        if (progress)
            progress(sent, total);
    };
    const auto finish = [completion, key](const std::optional<QString> &error) {
        if (!error) {
            ConsoleLog::print(QStringLiteral("Completed: %1").arg(key));
            if (completion)
                completion(AWSAmplifyStatus::uploadSuccess, QString());
            return;
        }
        if (completion)
            completion(AWSAmplifyStatus::uploadError, *error);
        ConsoleLog::print(QStringLiteral("Failed: %1").arg(*error));
    };
    withCredentials([this, configuration, settings, file, key, reportProgress,
                     finish](const std::optional<AWSCredentials> &credentials, const QString &error) {
        if (!credentials)
            return finish(error);
        const QUrl url =
            S3Client::objectURL(settings.s3Endpoint, configuration.bucket, configuration.bucketRegion, key);
        S3Client::putObject(network(), url, configuration.bucketRegion, file, *credentials,
                            settings.requestTimeoutSeconds, reportProgress, finish);
    });
}

void AWSHandler::withCredentials(CredentialsReady ready)
{
    if (m_credentials && m_credentials->isUsable(QDateTime::currentDateTimeUtc()))
        return ready(m_credentials, QString());
    m_credentials.reset();
    m_waiting.append(std::move(ready));
    // One request for every upload that waits.
    if (m_waiting.size() == 1)
        requestCredentials();
}

void AWSHandler::requestCredentials()
{
    const quint64 generation = m_poolGeneration;
    const QUrl endpoint = identityEndpoint();
    const double idle = m_settings.requestTimeoutSeconds;
    const auto getCredentials = [this, generation, endpoint, idle](const QString &identityId) {
        CognitoIdentityClient::getCredentialsForIdentity(
            network(), endpoint, identityId, idle,
            [this, generation](const CognitoIdentityClient::CredentialsResult &result) {
                if (generation == m_poolGeneration) {
                    if (result.identityRejected)
                        m_identityId.reset();
                    m_credentials = result.credentials;
                }
                deliverCredentials(result.credentials, result.error);
            });
    };
    if (m_identityId)
        return getCredentials(*m_identityId);
    CognitoIdentityClient::getId(network(), endpoint, m_configuration ? m_configuration->identityPoolId : QString(),
                                 idle,
                                 [this, generation, getCredentials](std::optional<QString> identityId, QString error) {
                                     if (!identityId)
                                         return deliverCredentials(std::nullopt, error);
                                     if (generation == m_poolGeneration)
                                         m_identityId = identityId;
                                     getCredentials(*identityId);
                                 });
}

void AWSHandler::deliverCredentials(const std::optional<AWSCredentials> &credentials, const QString &error)
{
    const QList<CredentialsReady> waiting = std::exchange(m_waiting, {});
    for (const CredentialsReady &ready : waiting)
        ready(credentials, error);
}

void AWSHandler::createConfigFolder()
{
    const QString path = configFolderPath();
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    if (!QDir().mkpath(path))
        ConsoleLog::print(QStringLiteral("The folder %1 could not be created.").arg(path));
}

std::optional<QString> AWSHandler::importConfigFile(const QUrl &from)
{
    const auto refuse = [](const QString &reason) -> std::optional<QString> {
        ConsoleLog::print(QStringLiteral("Cloud configuration not imported: %1").arg(reason));
        return reason;
    };
    if (!from.isLocalFile())
        return refuse(QStringLiteral("“%1” is not a file on this computer.").arg(from.toDisplayString()));
    const QString picked = from.toLocalFile();
    const QString name = QFileInfo(picked).fileName();
    if (const std::optional<QString> problem = NameRule::fileNameProblem(name))
        return refuse(QStringLiteral("“%1” can't be a configuration file's name: %2").arg(name, *problem));
    // A hidden file is never listed nor read.
    if (name.startsWith(QLatin1Char('.')))
        return refuse(QStringLiteral("“%1” is a hidden file.").arg(name));

    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> bytes = RegularFileReader::read(picked, maximumConfigurationBytes, &failure);
    if (!bytes)
        return refuse(readProblem(name, failure));

    createConfigFolder();
    const QString folder = configFolderPath();
    QSaveFile copy(QDir(folder).filePath(name));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(*bytes) != bytes->size() || !copy.commit())
        return refuse(QStringLiteral("“%1” could not be written to %2: %3").arg(name, folder, copy.errorString()));

    // The new file is in place: the others go.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Hidden | QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == name)
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        if (!removed)
            ConsoleLog::print(QStringLiteral("The old configuration %1 could not be removed.").arg(entry.fileName()));
    }
    ConsoleLog::print(QStringLiteral("Cloud configuration imported: %1").arg(name));
    return std::nullopt;
}

void AWSHandler::removeConfigFolder()
{
    const QString path = configFolderPath();
    const QFileInfo folder(path);
    bool removed = false;
    if (folder.isSymLink())
        removed = QFile::remove(path); // the link, never what it points to
    else if (folder.isDir())
        removed = QDir(path).removeRecursively();
    if (!removed)
        ConsoleLog::print(QStringLiteral("The folder %1 could not be removed%2.")
                              .arg(path, folder.exists() ? QString() : QStringLiteral(": it does not exist")));
}

std::optional<QStringList> AWSHandler::listConfigFiles()
{
    QString error;
    const std::optional<QFileInfoList> entries = configEntries(&error);
    if (!entries) {
        ConsoleLog::print(QStringLiteral("No configuration files listed: %1").arg(error));
        return std::nullopt;
    }
    QStringList names;
    for (const QFileInfo &entry : *entries) {
        // Exactly ".json": "X.JSON" stays in the folder unlisted.
        if (entry.isFile() && entry.suffix() == QLatin1String("json"))
            names.append(entry.fileName());
    }
    ConsoleLog::print(QStringLiteral("Configuration files: %1").arg(names.join(QStringLiteral(", "))));
    return names;
}
