// "Upload to S3" of one PDF, as the PDF list runs it (configure, then the
// upload, through the list's view model), against services on this computer
// that answer with a very large body: S3 refusing the file with a 300 MB
// error, and the identity pool answering GetId with 100 MB. Then a 300 MB PDF
// that S3 takes, with the longest time the main thread went without
// turning its event loop while it was hashed and sent (stall_max_ms: what a
// person sees as a frozen window, Cancel included).
//   CloudUploadBench --benchmark_repetitions=5
// Each repetition is one upload, to its answer on the screen; median, p90 and
// p99 are over repetitions. peak_MB is the process's resident peak during one
// upload (the kernel's high-water mark, reset just before it), base_MB the
// resident size just before, growth_MB the difference, streamed_MB what the
// service managed to hand over before the upload gave its answer up.
#include "AWSHandler.h"
#include "AppPaths.h"
#include "BenchMain.h"
#include "Latency.h"
#include "ProcessMemory.h"
#include "PDFListViewModel.h"
#include "RawHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Answers every request with `status` and a body of `bytes` (without a
// length: read to the close) in the service's own form: the text between
// `prefix` and `suffix` is one long run of letters. It is streamed as fast
// as the client takes it, so the service itself holds a quarter MiB at most.
class LargeAnswerServer : public QTcpServer {
public:
    LargeAnswerServer(int status, qint64 bytes, QByteArray prefix, QByteArray suffix)
        : m_status(status), m_bytes(bytes), m_prefix(std::move(prefix)), m_suffix(std::move(suffix))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    qint64 streamed = 0;

private:
    void serve(QTcpSocket *socket)
    {
        auto left = std::make_shared<qint64>(-1);
        auto seen = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, left, seen] {
            *seen += socket->readAll();
            const int end = seen->indexOf("\r\n\r\n");
            if (*left >= 0 || end < 0)
                return;
            const QByteArray head = seen->left(end).toLower();
            const int at = head.indexOf("content-length:");
            const qint64 length =
                at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (head.contains("expect: 100-continue") && seen->size() - end - 4 < length)
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            if (seen->size() - end - 4 < length)
                return;
            *left = m_bytes - m_prefix.size() - m_suffix.size();
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) +
                          " Large\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n" + m_prefix);
            streamed += m_prefix.size();
            pump(socket, left);
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, left] { pump(socket, left); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
    void pump(QTcpSocket *socket, const std::shared_ptr<qint64> &left)
    {
        static const QByteArray piece(256 * 1024, 'x');
        while (*left > 0 && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < piece.size()) {
            const qint64 n = std::min<qint64>(piece.size(), *left);
            socket->write(piece.constData(), n);
            *left -= n;
            streamed += n;
        }
        if (*left == 0) {
            *left = -2;
            socket->write(m_suffix);
            streamed += m_suffix.size();
            socket->disconnectFromHost();
        }
    }

    int m_status;
    qint64 m_bytes;
    QByteArray m_prefix;
    QByteArray m_suffix;
};

// The identity pool as it answers a guest of a pool that exists.
class IdentityPool : public QTcpServer {
public:
    IdentityPool()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                auto seen = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [socket, seen] {
                    *seen += socket->readAll();
                    const int end = seen->indexOf("\r\n\r\n");
                    if (end < 0 || !seen->mid(end).contains('}'))
                        return;
                    QJsonObject answer{{"IdentityId", "us-east-1:7d1e2b9a-41c3-4b7e-8d2f-93a1c6e0b5f4"}};
                    if (seen->contains("GetCredentialsForIdentity"))
                        answer.insert("Credentials",
                                      QJsonObject{{"AccessKeyId", "ASIABENCHKEY"},
                                                  {"SecretKey", "benchSecret"},
                                                  {"SessionToken", "benchToken"},
                                                  {"Expiration", double(QDateTime::currentSecsSinceEpoch() + 3600)}});
                    const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-amz-json-1.1\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray configuration()
{
    const QJsonObject identity{{"PoolId", "us-east-1:0f3c3a52-8a2c-4f8e-9a55-5e1bd1c7a001"}, {"Region", "us-east-1"}};
    return QJsonDocument(
               QJsonObject{
                   {"auth",
                    QJsonObject{
                        {"plugins", QJsonObject{{"awsCognitoAuthPlugin",
                                                 QJsonObject{{"CredentialsProvider",
                                                              QJsonObject{{"CognitoIdentity",
                                                                           QJsonObject{{"Default", identity}}}}}}}}}}},
                   {"storage", QJsonObject{{"plugins", QJsonObject{{"awsS3StoragePlugin",
                                                                    QJsonObject{{"bucket", "pelora-uploads"},
                                                                                {"region", "us-east-1"}}}}}}}})
        .toJson();
}

enum class Large { s3Error, identityAnswer };

void run(benchmark::State &state, Large large, qint64 bytes)
{
    QTemporaryDir root;
    AppPaths::setRoot(root.path());
    IdentityPool pool;
    LargeAnswerServer server = large == Large::s3Error
                                   ? LargeAnswerServer(500, bytes,
                                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>"
                                                       "InternalError</Code><Message>",
                                                       "</Message><RequestId>4442587FB7D0A2F9</RequestId></Error>")
                                   : LargeAnswerServer(200, bytes, "{\"IdentityId\":\"us-east-1:", "\"}");
    const QString identity = large == Large::identityAnswer ? server.address() : pool.address();
    writeFile(
        AppPaths::applicationSupport() + "/AWSStorage.json",
        QJsonDocument(QJsonObject{{"cognitoIdentityEndpoint", identity}, {"s3Endpoint", server.address()}}).toJson());
    writeFile(root.path() + "/Downloads/amplifyconfiguration.json", configuration());
    if (AWSHandler::shared().importConfigFile(
            QUrl::fromLocalFile(root.path() + "/Downloads/amplifyconfiguration.json"))) {
        state.SkipWithError("the configuration was not imported");
        return;
    }
    writeFile(AppPaths::documents() + "/PDF/Inspection/visit.pdf",
              "%PDF-1.4\n" + QByteArray(200 * 1024, 'p') + "\n%%EOF\n");
    PDFListViewModel model(nullptr);
    model.templateName = QStringLiteral("Inspection");
    model.syncModelId = QStringLiteral("visit.pdf");

    Latency latency(state);
    long base = 0;
    long peak = 0;
    qint64 streamed = 0;
    for (auto _ : state) {
        AWSHandler::shared().reset();
        resetPeak();
        base = statusKB("VmRSS");
        const qint64 before = server.streamed;
        bool answered = false;
        QString reason;
        latency.measure([&] {
            model.uploadPDF([&](AWSAmplifyStatus, const QString &why) {
                answered = true;
                reason = why;
            });
            QElapsedTimer waited;
            waited.start();
            while (!answered && waited.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        });
        peak = statusKB("VmHWM");
        streamed = server.streamed - before;
        if (!answered)
            state.SkipWithError("no answer within two minutes");
        state.SetLabel(reason.left(90).toStdString());
    }
    AWSHandler::shared().reset();
    state.counters["base_MB"] = double(base) / 1024;
    state.counters["peak_MB"] = double(peak) / 1024;
    state.counters["growth_MB"] = double(peak - base) / 1024;
    state.counters["streamed_MB"] = double(streamed) / (1024 * 1024);
}

// The upload of a 300 MB PDF that S3 (on a thread of its own, so none of its
// work falls on the app's main thread) reads whole and takes.
void CloudUpload_MainThreadStallDuringA300MBUpload(benchmark::State &state)
{
    constexpr qint64 bytes = 300LL * 1024 * 1024;
    QTemporaryDir root;
    AppPaths::setRoot(root.path());
    IdentityPool pool;
    RawHttpServer s3([](const QByteArray &) {
        return RawHttpServer::Answer{
            "HTTP/1.1 200 OK\r\nETag: \"1b2cf535f27731c974343645a3985328\"\r\nContent-Length: 0\r\n\r\n"};
    });
    writeFile(AppPaths::applicationSupport() + "/AWSStorage.json",
              QJsonDocument(QJsonObject{{"cognitoIdentityEndpoint", pool.address()},
                                        {"s3Endpoint", s3.url(QStringLiteral("/")).toString()}})
                  .toJson());
    writeFile(root.path() + "/Downloads/amplifyconfiguration.json", configuration());
    if (AWSHandler::shared().importConfigFile(
            QUrl::fromLocalFile(root.path() + "/Downloads/amplifyconfiguration.json"))) {
        state.SkipWithError("the configuration was not imported");
        return;
    }
    // A PDF of 300 MB: pages of text that do not repeat.
    {
        QDir().mkpath(AppPaths::documents() + "/PDF/Inspection");
        QFile pdf(AppPaths::documents() + "/PDF/Inspection/survey.pdf");
        if (!pdf.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        QByteArray page(1024 * 1024, Qt::Uninitialized);
        for (qint64 written = 0, n = 0; written < bytes; written += page.size(), ++n) {
            for (qsizetype i = 0; i < page.size(); ++i)
                page[i] = char('a' + (i * 7 + n * 13) % 26);
            pdf.write(page);
        }
    }
    PDFListViewModel model(nullptr);
    model.templateName = QStringLiteral("Inspection");
    model.syncModelId = QStringLiteral("survey.pdf");

    Latency latency(state);
    std::vector<double> stalls;
    qint64 received = 0;
    for (auto _ : state) {
        AWSHandler::shared().reset();
        const qint64 before = s3.bodyReceived();
        bool answered = false;
        QString reason;
        double longest = 0;
        latency.measure([&] {
            QElapsedTimer sinceTurn;
            sinceTurn.start();
            // A tick every millisecond: the gap between two is how long the
            // loop did not turn.
            QTimer tick;
            tick.setTimerType(Qt::PreciseTimer);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
                sinceTurn.restart();
            });
            tick.start(1);
            model.uploadPDF([&](AWSAmplifyStatus, const QString &why) {
                answered = true;
                reason = why;
            });
            longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
            QElapsedTimer waited;
            waited.start();
            while (!answered && waited.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        });
        stalls.push_back(longest);
        received = s3.bodyReceived() - before;
        if (!answered || !reason.isEmpty())
            state.SkipWithError(answered ? reason.left(90).toStdString().c_str() : "no answer within two minutes");
    }
    AWSHandler::shared().reset();
    std::sort(stalls.begin(), stalls.end());
    state.counters["stall_max_ms"] = stalls.empty() ? 0 : stalls.back();
    state.counters["stall_median_ms"] = stalls.empty() ? 0 : stalls[stalls.size() / 2];
    state.counters["received_MB"] = double(received) / (1024 * 1024);
}

void CloudUpload_S3RefusesWithA300MBError(benchmark::State &state)
{
    run(state, Large::s3Error, 300LL * 1024 * 1024);
}

void CloudUpload_IdentityPoolAnswers100MB(benchmark::State &state)
{
    run(state, Large::identityAnswer, 100LL * 1024 * 1024);
}

} // namespace

BENCHMARK(CloudUpload_MainThreadStallDuringA300MBUpload)->Apply([](benchmark::internal::Benchmark *b) {
    singleOperations(b, 5);
});
BENCHMARK(CloudUpload_S3RefusesWithA300MBError)->Apply([](benchmark::internal::Benchmark *b) {
    singleOperations(b, 5);
});
BENCHMARK(CloudUpload_IdentityPoolAnswers100MB)->Apply([](benchmark::internal::Benchmark *b) {
    singleOperations(b, 5);
});

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
