// What a person is told of an upload whose answer broke on the way: S3 and
// the identity pool on this computer answering as hostile servers do. A
// broken answer is never a stored file, and the words say what broke.
#include "AWSTestSupport.h"
#include "CognitoIdentityClient.h"
#include "RawHttpServer.h"
#include "S3Client.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using End = RawHttpServer::End;
constexpr qint64 MB = 1024 * 1024;

AWSCredentials someCredentials()
{
    return {QStringLiteral("ASIAEXAMPLE"), QStringLiteral("secret"), QStringLiteral("token"),
            QDateTime::currentDateTimeUtc().addSecs(3600)};
}

// The reason S3 or the identity pool is said to have given; none when
// stored. An outcome that comes after the wait is given up lands on the heap.
std::optional<QString> put(const RawHttpServer &server, const QString &file)
{
    const QUrl object = S3Client::objectURL(server.url("/"), QStringLiteral("pelora-uploads"),
                                            QStringLiteral("us-east-1"), QStringLiteral("Inspection/visit.pdf"));
    auto result = std::make_shared<std::optional<S3Client::PutResult>>();
    const AWSServiceRequest::Abort abort =
        S3Client::putObject(object, QStringLiteral("us-east-1"), file, someCredentials(), 10, {},
                            [result](const S3Client::PutResult &r) { *result = r; });
    if (!awstest::waitFor([&] { return result->has_value(); })) {
        abort();
        return QStringLiteral("no outcome");
    }
    return (*result)->error;
}

std::optional<QString> getId(const RawHttpServer &server)
{
    auto outcome = std::make_shared<std::optional<std::optional<QString>>>();
    CognitoIdentityClient::getId(server.url("/"), QStringLiteral("us-east-1:pool"), 10,
                                 [outcome](std::optional<QString> id, QString why) {
                                     *outcome = id ? std::nullopt : std::optional<QString>(why);
                                 });
    if (!awstest::waitFor([&] { return outcome->has_value(); }))
        return QStringLiteral("no outcome");
    return **outcome;
}

} // namespace

TEST(AWSServiceAnswers, ABrokenAnswerIsNeverAStoredFileAndItsReasonSaysWhatBroke)
{
    TempRoot root;
    const QString file = root.documents() + "/PDF/Inspection/visit.pdf";
    // Large enough that a reset comes while it is sent.
    awstest::writeFile(file, "%PDF-1.4\n" + QByteArray(16 * MB, 'p') + "\n%%EOF\n");
    const QByteArray unendingTrailers = "X: y\r\n";
    const struct {
        const char *what;
        bool identityPool;
        RawHttpServer::Answer answer;
        QString reason;
    } cases[] = {
        // S3 was reached: it is not "could not be reached".
        {"S3 resets the connection part-way through the file", false,
         {{}, End::reset, true, 0, {}, 1 * MB},
         "S3 was reached, but the connection was reset while sending ("},
        {"S3 says 500, with a header line like a 200", false,
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nHTTP/1.1 200 OK: yes\r\n\r\n"},
         "S3 refused the file (HTTP 500): no reason given"},
        {"S3's head is cut off after the whole file came", false,
         {"HTTP/1.1 200 OK\r\nContent-Le"},
         "S3's answer could not be read (its answer was cut off (the connection closed before the answer's head "
         "ended)); the file may have been stored"},
        {"S3 switches to another protocol", false,
         {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"},
         "S3's answer could not be read: the service switched to another protocol (HTTP 101)"},
        {"S3's 200 runs on in trailers", false,
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n", End::close, true, 1024 * MB, unendingTrailers},
         "S3's answer could not be read (the answer's head is larger than 2097152 bytes); the file may have been "
         "stored"},
        {"the identity pool resets the connection", true, {{}, End::reset},
         "the identity pool was reached (GetId), but the connection was reset"},
        {"the identity pool switches to another protocol", true,
         {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"},
         "the identity pool's answer to GetId could not be read: the service switched to another protocol (HTTP 101)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RawHttpServer server([&c](const QByteArray &) { return c.answer; });
        ASSERT_TRUE(server.isListening());
        const std::optional<QString> reason = c.identityPool ? getId(server) : put(server, file);
        if (!reason) {
            ADD_FAILURE() << "taken as stored";
            continue;
        }
        EXPECT_TRUE(reason->startsWith(c.reason)) << reason->toStdString();
        EXPECT_FALSE(reason->contains("could not be reached")) << reason->toStdString();
        EXPECT_LT(server.streamed(), 32 * MB);
    }
}
