/*
 * Runs moto_server as a child process on a free port and polls until it accepts connections. Then
 * come four calls that are neither signed nor checked: create a role, give it an S3 policy, create
 * the bucket, and assume the role. The temporary credentials are parsed from the AssumeRole reply.
 * object() then uses them for signed GETs. Every call goes through send(), which blocks.
 */
#include "MotoServer.h"

#include "AWSSigner.h"
#include "S3Client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

struct Answer {
    int status = 0;
    QByteArray body;
};

// Blocks in a local event loop until the reply finishes, for at most 20 s. A timed-out or failed
// request has no HTTP status, so status is 0. The reply is deleted while its manager still exists.
Answer send(QNetworkRequest request, const QByteArray &verb, const QByteArray &body = {})
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return answer;
}

// A query call to moto's IAM or STS. Unsigned: the first calls are not
// checked, and the credential scope only tells moto which service is meant.
Answer query(const QUrl &url, const QString &service, const QList<std::pair<QString, QString>> &parameters)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Authorization", "AWS4-HMAC-SHA256 Credential=AKIDSETUP/20260101/us-east-1/" +
                                              service.toLatin1() + "/aws4_request, SignedHeaders=host, Signature=0");
    QByteArrayList form;
    // Each pair is percent-encoded into a form body, as in
    // "Action=CreateRole&Version=2010-05-08&...".
    for (const auto &[key, value] : parameters)
        form.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return send(request, "POST", form.join('&'));
}

// Returns the text of the first element with that name anywhere in the XML, or an empty string
// when there is none.
QString element(const QByteArray &xml, const QString &name)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return reader.readElementText();
    }
    return {};
}

// Listening on port 0 lets the OS pick a free port. The probe closes when it returns, so the port
// is free again, though not reserved for moto.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Kills moto outright and waits up to 5 s so no child outlives the test.
MotoServer::~MotoServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString MotoServer::executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("moto_server"));
}

bool MotoServer::start(const QString &bucket, QString *problem)
{
    const quint16 port = freePort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Four matches the four setup calls below (CreateRole, PutRolePolicy, the bucket PUT,
    // AssumeRole). Any later call must be signed.
    environment.insert(QStringLiteral("INITIAL_NO_AUTH_ACTION_COUNT"), QStringLiteral("4"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(executable(),
                    {QStringLiteral("-H"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port)});
    m_url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Python takes a few seconds to load moto.
    QElapsedTimer clock;
    clock.start();
    bool up = false;
    // Tries to connect about every 250 ms for up to 60 s. waitForFinished(250) both paces the loop
    // and notices when moto has exited, which ends the loop early.
    while (!up && clock.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        up = socket.waitForConnected(250);
        if (!up)
            m_process.waitForFinished(250);
    }
    if (!up) {
        *problem = QStringLiteral("moto_server did not start: ") + QString::fromLocal8Bit(m_process.readAll());
        return false;
    }

    const QString trust = QStringLiteral(R"({"Version":"2012-10-17","Statement":[{"Effect":"Allow",)"
                                         R"("Principal":{"AWS":"*"},"Action":"sts:AssumeRole"}]})");
    const QString policy =
        QStringLiteral(R"({"Version":"2012-10-17","Statement":[{"Effect":"Allow","Action":"s3:*","Resource":"*"}]})");
    const Answer role = query(m_url, QStringLiteral("iam"),
                              {{"Action", "CreateRole"},
                               {"Version", "2010-05-08"},
                               {"RoleName", "uploader"},
                               {"AssumeRolePolicyDocument", trust}});
    const Answer allowed = query(m_url, QStringLiteral("iam"),
                                 {{"Action", "PutRolePolicy"},
                                  {"Version", "2010-05-08"},
                                  {"RoleName", "uploader"},
                                  {"PolicyName", "s3"},
                                  {"PolicyDocument", policy}});
    // The bucket is created with a plain path-style PUT at the server's root.
    const Answer made = send(QNetworkRequest(QUrl(m_url.toString() + QLatin1Char('/') + bucket)), "PUT");
    const Answer assumed = query(m_url, QStringLiteral("sts"),
                                 {{"Action", "AssumeRole"},
                                  {"Version", "2011-06-15"},
                                  {"RoleArn", "arn:aws:iam::123456789012:role/uploader"},
                                  {"RoleSessionName", "upload-test"},
                                  {"DurationSeconds", "3600"}});
    // All four statuses appear in the reason, in call order, so the failing step can be seen. A 0
    // means no answer came.
    if (role.status != 200 || allowed.status != 200 || made.status != 200 || assumed.status != 200) {
        *problem = QStringLiteral("moto refused the setup: %1 %2 %3 %4")
                       .arg(role.status)
                       .arg(allowed.status)
                       .arg(made.status)
                       .arg(assumed.status);
        return false;
    }
    // A missing element leaves that field empty; only the four statuses are checked.
    m_credentials.accessKeyId = element(assumed.body, QStringLiteral("AccessKeyId"));
    m_credentials.secretKey = element(assumed.body, QStringLiteral("SecretAccessKey"));
    m_credentials.sessionToken = element(assumed.body, QStringLiteral("SessionToken"));
    // The expiry is set locally to match the DurationSeconds of 3600 asked for, not read from
    // moto's reply.
    m_credentials.expiration = QDateTime::currentDateTimeUtc().addSecs(3600);
    return true;
}

std::optional<QByteArray> MotoServer::object(const QString &bucket, const QString &key) const
{
    // The signature covers an empty payload hash, and the headers AWSSigner::sign returns are set
    // on the request as they are. Any status other than 200, including 0 on a timeout, gives
    // nullopt.
    const QUrl url = S3Client::objectURL(m_url, bucket, region(), key);
    QNetworkRequest request(url);
    for (const auto &[name, value] : AWSSigner::sign("GET", url, {}, AWSSigner::emptyPayloadHash(), m_credentials,
                                                     region(), QStringLiteral("s3"), QDateTime::currentDateTimeUtc()))
        request.setRawHeader(name, value);
    const Answer answer = send(request, "GET");
    if (answer.status != 200)
        return std::nullopt;
    return answer.body;
}
