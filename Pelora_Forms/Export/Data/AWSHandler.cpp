/*
 * Holds the single, process-wide state for uploading files to S3: the imported JSON configuration
 * in use, the endpoint settings, the Cognito identity with its temporary credentials, and the
 * uploads under way. configure picks the newest readable configuration in Documents/AWS. upload
 * records an Upload, and sendUpload gets credentials through withCredentials, which queues callers
 * behind one Cognito request, then puts the object and retries once if S3 rejects the credentials.
 * m_poolGeneration is bumped on reset and whenever the pool changes, so late Cognito replies don't
 * overwrite the new state. Imports write through a verified replace, then remove older
 * configurations the app wrote. Folder work goes through descriptors and refuses links.
 */
#include "AWSHandler.h"

#include "AppPaths.h"
#include "CognitoIdentityClient.h"
#include "ConsoleLog.h"
#include "DocumentsHandler.h"
#include "NameRule.h"
#include "RegularFileReader.h"
#include "S3Client.h"
#include "SystemErrorText.h"
#include "VerifiedFileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The C locale and IEC units with no decimals give the same text, in KiB or MiB style, under
    // any system locale.
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

QString errorText(int error)
{
    return SystemErrorText::of(error);
}

QString linkRefusal(const QString &path)
{
    return QStringLiteral("“%1” is a link to another place; PeloraForms follows no links in its documents.").arg(path);
}

// Documents/AWS opened as the folder itself, never through a link: a
// descriptor, or -1 with the reason.
int openConfigFolder(QString *why)
{
    const QString path = AWSHandler::configFolderPath();
    // Documents is opened first, and AWS is then opened relative to it, so O_NOFOLLOW applies to
    // that last component.
    const int documents =
        ::open(QFile::encodeName(AppPaths::documents()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (documents < 0) {
        *why = QStringLiteral("the folder %1 does not exist").arg(path);
        return -1;
    }
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // On a link, O_NOFOLLOW makes openat fail instead of entering what the link names.
    const int folder = ::openat(documents, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved at once because fstatat and close below may overwrite it.
    const int cause = errno;
    struct stat info {};
    // Checked only when the open failed, to choose between the link message and the errno one.
    const bool isLink =
        folder < 0 && ::fstatat(documents, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
    ::close(documents);
    if (folder >= 0)
        return folder;
    if (isLink)
        *why = linkRefusal(path);
    else if (cause == ENOENT)
        *why = QStringLiteral("the folder %1 does not exist").arg(path);
    else
        *why = QStringLiteral("the folder %1 can't be opened: %2").arg(path, errorText(cause));
    return -1;
}

struct FolderEntry {
    QString name;
    QByteArray encodedName;
    mode_t mode;
    struct timespec modified;
};

// What the open folder holds, each item as itself (a link is a link), in the
// file system's order.
QList<FolderEntry> entriesOf(int folder)
{
    QList<FolderEntry> entries;
    // fdopendir takes over the descriptor it is given and closedir closes it, so it gets a
    // duplicate. The caller's folder stays open for fstatat here and for later use.
    const int listing = ::dup(folder);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        // If fdopendir fails, the duplicate is still ours to close. The empty list then looks the
        // same as an empty folder.
        if (listing >= 0)
            ::close(listing);
        return entries;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW reports a link as a link. An entry that vanished between readdir and
        // fstatat is skipped.
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries.append({QFile::decodeName(name), name, info.st_mode, info.st_mtim});
    }
    ::closedir(dir);
    return entries;
}

bool isConfigurationName(const QString &name)
{
    // "a.json" passes. ".json" fails, both as hidden and because its length, 5, is not above 5.
    // "X.JSON" fails, since the match is case-sensitive.
    return !name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".json")) &&
           name.size() > int(qstrlen(".json"));
}

// The sort comparator puts the newest modification time first, comparing seconds, then
// nanoseconds. The name tie-break keeps the ordering strict and repeatable.
bool newerThan(const FolderEntry &a, const FolderEntry &b)
{
    if (a.modified.tv_sec != b.modified.tv_sec)
        return a.modified.tv_sec > b.modified.tv_sec;
    if (a.modified.tv_nsec != b.modified.tv_nsec)
        return a.modified.tv_nsec > b.modified.tv_nsec;
    // Written at the same moment: the name decides, the same way every time.
    return a.name < b.name;
}

// The configuration the regular file `name` of the configuration folder
// holds; none, with why in words for the person, when it holds none.
std::optional<AWSStorageConfiguration> configurationIn(const QString &name, QString *why);

// Whether the regular file `name` of the configuration folder is one an
// import could have written: it reads as a configuration.
bool readsAsConfiguration(const QString &name)
{
    QString why;
    // Only whether the file parses matters here; the reason is dropped.
    return configurationIn(name, &why).has_value();
}

// Removes the configuration files of the open folder but `keep`: regular
// files named as an import names them that read as a configuration. What the
// person or another program put there (notes, "X.JSON", hidden files, JSON of
// their own), links and folders stay, and nothing below is looked into. Says
// what stayed.
void removeFilesBut(int folder, const QString &keep)
{
    for (const FolderEntry &entry : entriesOf(folder)) {
        if (entry.name == keep)
            continue;
        // The cheap name and type tests come first, so only regular, well-named files are read to
        // see whether they parse.
        if (!S_ISREG(entry.mode) || !isConfigurationName(entry.name) || !readsAsConfiguration(entry.name)) {
            ConsoleLog::print(
                QStringLiteral("“%1” in the configuration folder is left in place: it is not a file the app wrote.")
                    .arg(entry.name));
            continue;
        }
        // unlinkat removes a name, never what a link names, and no folder.
        if (::unlinkat(folder, entry.encodedName.constData(), 0) != 0)
            ConsoleLog::print(
                QStringLiteral("The old configuration %1 could not be removed: %2").arg(entry.name, errorText(errno)));
    }
}

QString clockOffText(qint64 offsetSeconds)
{
    // The sign is dropped here; it is used only to choose between ahead of and behind.
    const qint64 off = std::llabs(offsetSeconds);
    // The service's clock is told to the second; minutes are enough to say.
    const qint64 totalMinutes = (off + 30) / 60;
    // For example, 90061 s gives 1501 minutes: 1 day, 1 hour and 1 minute. The minute is then
    // dropped, giving "1 day 1 hour".
    const qint64 days = totalMinutes / (24 * 60);
    const qint64 hours = totalMinutes % (24 * 60) / 60;
    const qint64 minutes = totalMinutes % 60;
    const auto unit = [](qint64 count, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    };
    QStringList parts;
    if (off < 60)
        parts << unit(off, "second", "seconds");
    if (days > 0)
        parts << unit(days, "day", "days");
    if (hours > 0)
        parts << unit(hours, "hour", "hours");
    // Once the offset reaches a day, minutes are left out.
    if (minutes > 0 && days == 0)
        parts << unit(minutes, "minute", "minutes");
    // The storage's clock less ours: below zero, ours is ahead.
    return QStringLiteral("this computer's clock is off by %1 (%2 the storage's): set the right date and time, "
                          "then upload again")
        .arg(parts.join(QLatin1Char(' ')), offsetSeconds < 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"));
}

// Why a configuration file couldn't be read, in words for the person.
QString readProblem(const QString &name, const RegularFileReader::Failure &failure)
{
    // cannotRead, and any value not handled in the switch, falls through to the generic message
    // below.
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

std::optional<AWSStorageConfiguration> configurationIn(const QString &name, QString *why)
{
    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> bytes =
        RegularFileReader::read(QDir(AWSHandler::configFolderPath()).filePath(name),
                                AWSHandler::maximumConfigurationBytes, &failure, RegularFileReader::Links::refuse);
    if (!bytes) {
        *why = readProblem(name, failure);
        return std::nullopt;
    }
    QString problem;
    std::optional<AWSStorageConfiguration> configuration = AWSStorageConfiguration::fromJSON(*bytes, &problem);
    if (!configuration)
        *why = QStringLiteral("“%1” can't be used: %2.").arg(name, problem);
    return configuration;
}

// The configuration in use: of the regular visible files of the folder
// ending exactly in ".json", the last written that reads as a configuration,
// so that a JSON file of the person's own beside it is passed over. Those
// that can't be it are said on the console.
struct ConfigurationChoice {
    // False when the folder can't be listed (missing, a link).
    bool listed = false;
    // Empty when no file is a configuration.
    QString name;
    std::optional<AWSStorageConfiguration> configuration;
    // Why each file newer than the chosen one (all, when none is) is not it.
    QStringList passedOver;
};

ConfigurationChoice chooseConfiguration()
{
    ConfigurationChoice choice;
    QString error;
    // Until it is closed below, this descriptor is used only to list the folder.
    const int folder = openConfigFolder(&error);
    if (folder < 0) {
        ConsoleLog::print(QStringLiteral("No configuration files listed: %1").arg(error));
        return choice;
    }
    choice.listed = true;
    QList<FolderEntry> candidates;
    for (const FolderEntry &entry : entriesOf(folder)) {
        // Exactly ".json": "X.JSON" stays in the folder unlisted.
        if (!isConfigurationName(entry.name))
            continue;
        if (!S_ISREG(entry.mode)) {
            // A link is not the app's file, and a pipe or a folder is no file
            // at all: said, with what it is, as for the other settings files.
            RegularFileReader::Failure failure{};
            const QString path = QDir(AWSHandler::configFolderPath()).filePath(entry.name);
            // Called for the failure it fills in, so the console line states what the item is.
            RegularFileReader::open(path, AWSHandler::maximumConfigurationBytes, &failure,
                                    RegularFileReader::Links::refuse);
            ConsoleLog::print(
                QStringLiteral("The configuration file %1 is not used: %2")
                    .arg(path, RegularFileReader::reason(failure, AWSHandler::maximumConfigurationBytes)));
            choice.passedOver.append(QStringLiteral("“%1” is not a regular file.").arg(entry.name));
            continue;
        }
        candidates.append(entry);
    }
    ::close(folder);
    // The newest first; also when an interrupted import left its predecessor.
    std::sort(candidates.begin(), candidates.end(), newerThan);
    for (const FolderEntry &entry : candidates) {
        QString why;
        // The first candidate, newest first, that parses is chosen and the older ones are never
        // read. Each newer one that failed adds its reason to passedOver.
        if ((choice.configuration = configurationIn(entry.name, &why))) {
            choice.name = entry.name;
            break;
        }
        ConsoleLog::print(QStringLiteral("The configuration file %1 is not used: %2")
                              .arg(QDir(AWSHandler::configFolderPath()).filePath(entry.name), why));
        choice.passedOver.append(why);
    }
    return choice;
}

} // namespace

// One upload under way.
struct AWSHandler::Upload {
    AWSStorageConfiguration configuration;
    AWSStorageSettings settings;
    QString file;
    QString key;
    Progress progress;
    std::function<void(const std::optional<QString> &error)> finish;
    // Sent once, and once more with new credentials when S3 refused the first.
    int attempts = 0;
    // Set while an S3 put is in flight and cleared when it returns, so endUpload aborts only a
    // live request.
    AWSServiceRequest::Abort abort;
};

AWSHandler::AWSHandler() : m_notConfiguredReason(noConfigurationReason()) {}

AWSHandler &AWSHandler::shared()
{
    // A function-local static: one handler per process, made on first use.
    static AWSHandler handler;
    return handler;
}

QString AWSHandler::configFolderPath()
{
    return AppPaths::documents() + QStringLiteral("/AWS");
}

QString AWSHandler::cancelledReason()
{
    return QStringLiteral("The upload was cancelled.");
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
    // Bumping the generation keeps Cognito replies already in flight from storing an identity or
    // credentials.
    ++m_poolGeneration;
    // Their completions never run.
    for (auto &[id, upload] : std::exchange(m_uploads, {}))
        if (upload->abort)
            upload->abort();
}

void AWSHandler::configure()
{
    const ConfigurationChoice choice = chooseConfiguration();
    // When the folder can't be listed, or holds no candidate at all, nothing changes and any
    // configuration in use stays.
    if (!choice.listed || (choice.name.isEmpty() && choice.passedOver.isEmpty()))
        return;
    std::optional<AWSStorageConfiguration> configuration = choice.configuration;
    QString problem;
    if (!configuration) {
        problem = QStringLiteral("None of the files in %1 is a cloud configuration: %2")
                      .arg(configFolderPath(), choice.passedOver.join(QLatin1Char(' ')));
    } else {
        const QString path = QDir(configFolderPath()).filePath(choice.name);
        ConsoleLog::print(QStringLiteral("Cloud configuration: %1").arg(QUrl::fromLocalFile(path).toString()));
    }
    // Where the identity came from, before the settings are read again.
    const QUrl identityBefore = m_configuration ? identityEndpoint() : QUrl();
    QString settingsProblem;
    m_settings = AWSStorageSettings::load(&settingsProblem);
    // A settings problem makes even a valid configuration unusable, and the handler becomes
    // unconfigured with that reason.
    if (configuration && !settingsProblem.isEmpty()) {
        // Its endpoints were meant to replace Amazon's: nothing goes to Amazon instead.
        problem = settingsProblem + QLatin1Char('.');
        configuration.reset();
    }
    if (!configuration) {
        m_isConfigured = false;
        m_notConfiguredReason = problem;
        ConsoleLog::print(QStringLiteral("An error occurred setting up %1: %2").arg(storageName(), problem));
        return;
    }
    // Another pool, or the same at another place: its identity is not ours.
    const bool samePool = m_configuration && m_configuration->identityPoolId == configuration->identityPoolId &&
                          m_configuration->identityRegion == configuration->identityRegion;
    m_configuration = configuration;
    // A change of pool, region or endpoint drops the identity and credentials and bumps the
    // generation.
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
    // An endpoint in the settings overrides the regional default. With neither, the result is an
    // empty URL.
    if (m_settings.cognitoIdentityEndpoint)
        return *m_settings.cognitoIdentityEndpoint;
    return m_configuration ? CognitoIdentityClient::defaultEndpoint(m_configuration->identityRegion) : QUrl();
}

AWSHandler::UploadId AWSHandler::upload(const std::optional<QString> &fileName, const std::optional<QString> &folder,
                                        Completion completion, Progress progress)
{
    // Failures call the completion before returning. They return 0, which never names an upload,
    // since ids start at 1 through the pre-increment.
    const auto fail = [&completion](const QString &reason) -> UploadId {
        if (completion)
            completion(AWSAmplifyStatus::uploadError, reason);
        return 0;
    };
    if (!fileName || !folder)
        return fail(QStringLiteral("No file to upload: the file or its folder has no name."));
    const std::optional<QString> path = DocumentsHandler::filePath(*fileName, *folder);
    if (!path)
        return fail(QStringLiteral("“%1” in “%2” can't be uploaded: the name is not allowed.").arg(*fileName, *folder));
    if (!m_isConfigured || !m_configuration)
        return fail(m_notConfiguredReason);

    auto upload = std::make_shared<Upload>();
    upload->configuration = *m_configuration;
    upload->settings = m_settings;
    upload->file = *path;
    // The object key is the folder and the file name, for example "Forms/a.pdf".
    upload->key = *folder + QLatin1Char('/') + *fileName;
    // The shared last percent lets the console log only when the whole percent changes: 512 of
    // 2048 bytes logs 25% once.
    auto lastPercent = std::make_shared<int>(-1);
    upload->progress = [progress, lastPercent](qint64 sent, qint64 total) {
        const int percent = static_cast<int>(sent * 100 / total);
        if (percent != *lastPercent) {
            *lastPercent = percent;
            ConsoleLog::print(
                QStringLiteral("Progress: %1% (%2 of %3)").arg(percent).arg(sizeText(sent), sizeText(total)));
        }
        if (progress)
            progress(sent, total);
    };
    // On failure, the completion runs before the console line.
    upload->finish = [completion, key = upload->key](const std::optional<QString> &error) {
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
    const UploadId id = ++m_lastUpload;
    m_uploads[id] = upload;
    sendUpload(id);
    // It may have ended already (a file that can't be read).
    return m_uploads.count(id) ? id : 0;
}

void AWSHandler::sendUpload(UploadId id)
{
    const auto found = m_uploads.find(id);
    if (found == m_uploads.end())
        return;
    ++found->second->attempts;
    // The callback may run now, when the credentials are still usable, or later after a Cognito
    // round.
    withCredentials([this, id](const std::optional<AWSCredentials> &credentials, const QString &error) {
        const auto waiting = m_uploads.find(id);
        if (waiting == m_uploads.end())
            return; // cancelled meanwhile
        if (!credentials)
            return endUpload(id, error);
        const std::shared_ptr<Upload> upload = waiting->second;
        // A copy is kept so that a rejection drops exactly these credentials, not newer ones
        // fetched in the meantime.
        const AWSCredentials used = *credentials;
        const QUrl url = S3Client::objectURL(upload->settings.s3Endpoint, upload->configuration.bucket,
                                             upload->configuration.bucketRegion, upload->key);
        upload->abort = S3Client::putObject(
            url, upload->configuration.bucketRegion, upload->file, used, upload->settings.requestTimeoutSeconds,
            upload->progress, [this, id, used](const S3Client::PutResult &result) {
                const auto sent = m_uploads.find(id);
                if (sent == m_uploads.end())
                    return;
                // The put has returned, so there is nothing left to abort.
                sent->second->abort = nullptr;
                if (result.credentialsRejected) {
                    // Kept, they would fail every upload until they expire.
                    dropCredentials(used);
                    // Only the first rejection is retried; a second one falls through and ends the
                    // upload with S3's error.
                    if (sent->second->attempts < 2) {
                        ConsoleLog::print(QStringLiteral("S3 refused the credentials: new ones, and once more"));
                        return sendUpload(id);
                    }
                }
                std::optional<QString> error = result.error;
                const std::optional<qint64> offset = result.clockOffsetSeconds;
                const bool skewed = error && error->contains(QStringLiteral("RequestTimeTooSkewed"));
                // A clock hint is added only when the credentials were rejected and the offset is
                // known, and only if S3 named skew or the offset is at least 300 s. An offset of
                // −420 s adds "7 minutes (ahead of the storage's)".
                if (error && result.credentialsRejected && offset && (skewed || std::llabs(*offset) >= 5 * 60)) {
                    if (error->endsWith(QLatin1Char('.')))
                        error->chop(1);
                    *error += QStringLiteral("; ") + clockOffText(*offset) + QLatin1Char('.');
                }
                endUpload(id, error);
            });
    });
}

void AWSHandler::endUpload(UploadId id, const std::optional<QString> &error)
{
    const auto found = m_uploads.find(id);
    if (found == m_uploads.end())
        return;
    const std::shared_ptr<Upload> upload = found->second;
    // The upload is erased before finish, so a second end for the same id does nothing and the
    // completion sees the map without it.
    m_uploads.erase(found);
    if (upload->abort)
        std::exchange(upload->abort, nullptr)();
    upload->finish(error);
}

void AWSHandler::cancelUpload(UploadId id)
{
    // An unknown or already ended id is ignored and logs nothing.
    if (!m_uploads.count(id))
        return;
    ConsoleLog::print(QStringLiteral("Upload cancelled"));
    endUpload(id, cancelledReason());
}

void AWSHandler::dropCredentials(const AWSCredentials &refused)
{
    // The current credentials are dropped only if they are the refused ones.
    if (m_credentials && m_credentials->accessKeyId == refused.accessKeyId &&
        m_credentials->sessionToken == refused.sessionToken)
        m_credentials.reset();
}

void AWSHandler::withCredentials(CredentialsReady ready)
{
    // Credentials fresh for more than five minutes are handed over before this returns.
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
    // The generation is captured so replies that arrive after a reset or pool change are delivered
    // but not stored.
    const quint64 generation = m_poolGeneration;
    const QUrl endpoint = identityEndpoint();
    const double idle = m_settings.requestTimeoutSeconds;
    const auto getCredentials = [this, generation, endpoint, idle](const QString &identityId) {
        CognitoIdentityClient::getCredentialsForIdentity(
            endpoint, identityId, idle, [this, generation](const CognitoIdentityClient::CredentialsResult &result) {
                if (generation == m_poolGeneration) {
                    // A rejected identity is forgotten, so the next request asks getId for a new
                    // one.
                    if (result.identityRejected)
                        m_identityId.reset();
                    m_credentials = result.credentials;
                }
                deliverCredentials(result.credentials, result.error);
            });
    };
    // A known identity skips getId.
    if (m_identityId)
        return getCredentials(*m_identityId);
    CognitoIdentityClient::getId(endpoint, m_configuration ? m_configuration->identityPoolId : QString(), idle,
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
    // The list is swapped out first, so a callback that asks for credentials again starts a new
    // round.
    const QList<CredentialsReady> waiting = std::exchange(m_waiting, {});
    for (const CredentialsReady &ready : waiting)
        ready(credentials, error);
}

void AWSHandler::createConfigFolder()
{
    const QString path = configFolderPath();
    // A path that exists, or is a link even to nothing, is left alone.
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
    // Only such a name is listed and used.
    if (!isConfigurationName(name))
        return refuse(QStringLiteral("“%1” is not a configuration file: its name must end in “.json”.").arg(name));

    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> bytes = RegularFileReader::read(picked, maximumConfigurationBytes, &failure);
    if (!bytes)
        return refuse(readProblem(name, failure));
    QString problem;
    // The file is validated before anything is written, so a bad pick leaves the folder untouched.
    if (!AWSStorageConfiguration::fromJSON(*bytes, &problem))
        return refuse(QStringLiteral("“%1” can't be used: %2.").arg(name, problem));

    // Written whole, then given its name in the folder: never through a link.
    VerifiedFileReplace copy(QDir(configFolderPath()).filePath(name), AppPaths::documents(), QStringLiteral("json"));
    copy.setMakesFolders(true);
    QString error;
    // Reads the temporary copy back and compares it with the bytes picked. commit is given this
    // check.
    const auto isTheCopy = [&bytes](const QString &temporary, QString *why) {
        RegularFileReader::Failure readBack{};
        if (RegularFileReader::read(temporary, maximumConfigurationBytes, &readBack) == *bytes)
            return true;
        *why = QStringLiteral("it does not read back as written");
        return false;
    };
    // The steps stop at the first failure. An empty error is replaced by a generic message.
    if (!copy.open(&error) || !copy.write(bytes->constData(), bytes->size()) || !copy.commit(isTheCopy, &error))
        return refuse(error.isEmpty() ? QStringLiteral("“%1” could not be written.").arg(name) : error);

    // The new file is in place: the others go.
    QString why;
    const int folder = openConfigFolder(&why);
    // If the folder can't be reopened, an error is returned even though the new file is already
    // written.
    if (folder < 0)
        return refuse(why);
    // Every other configuration the app wrote goes, and the imported name is kept.
    removeFilesBut(folder, name);
    ::close(folder);
    ConsoleLog::print(QStringLiteral("Cloud configuration imported: %1").arg(name));
    return std::nullopt;
}

void AWSHandler::removeConfigFolder()
{
    const QString path = configFolderPath();
    const QFileInfo item(path);
    // For a link, only the link itself is removed.
    if (item.isSymLink()) {
        // The link, never what it points to.
        if (!QFile::remove(path))
            ConsoleLog::print(QStringLiteral("The folder %1 could not be removed.").arg(path));
        return;
    }
    QString why;
    const int folder = openConfigFolder(&why);
    if (folder < 0) {
        ConsoleLog::print(QStringLiteral("The folder %1 could not be removed: %2").arg(path, why));
        return;
    }
    // Only configurations the app wrote are removed, so anything else left makes rmdir fail and is
    // logged.
    removeFilesBut(folder, QString());
    ::close(folder);
    if (!QDir().rmdir(path))
        ConsoleLog::print(QStringLiteral("The folder %1 could not be removed: it is not empty.").arg(path));
}

std::optional<QStringList> AWSHandler::listConfigFiles()
{
    // The list holds at most the one chosen name. No value means the folder couldn't be listed,
    // and an empty list means it holds no configuration.
    const ConfigurationChoice choice = chooseConfiguration();
    if (!choice.listed)
        return std::nullopt;
    const QStringList names = choice.name.isEmpty() ? QStringList() : QStringList{choice.name};
    ConsoleLog::print(QStringLiteral("Configuration files: %1").arg(names.join(QStringLiteral(", "))));
    return names;
}
