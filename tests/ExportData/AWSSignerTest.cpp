// The request signature S3 checks, against a table made offline with
// botocore's S3 signer (S3SigV4Auth, the clock set to 2026-03-14 15:09:26 UTC,
// the URL's path quoted with "/" and "~" kept, the query as it travels).
#include "AWSSigner.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

TEST(AWSSigner, SignsAsBotocoreDoes)
{
    const struct {
        QByteArray method;
        QString base; // scheme, host and the bucket's path, if any
        QString key;
        QString region;
        bool sessionToken;
        QByteArray body;
        bool contentType;
        QByteArray path; // as it travels
        QByteArray authorization;
        // Further signed headers, and the query as it travels.
        QList<AWSSigner::Header> more = {};
        QByteArray query = {};
    } cases[] = {
        {"PUT", "https://examplebucket.s3.us-east-1.amazonaws.com", "Inspection/Site visit 12.pdf", "us-east-1", true,
         "%PDF-1.4 hello", true, "/Inspection/Site%20visit%2012.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-east-1/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=e5c916da52c3a404cf05f9385f98ae2c268fc6a9ad0c636a92f0382a2b9ac71c"},
        {"PUT", "https://examplebucket.s3.us-east-1.amazonaws.com", "Inspection/Site visit 12.pdf", "us-east-1", false,
         "%PDF-1.4 hello", true, "/Inspection/Site%20visit%2012.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-east-1/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date, "
         "Signature=3366bf3cf4d6d0fe904c27ede73b6d26e4228623d84835df3e84e5484d0e23f9"},
        {"PUT", "https://reports.s3.eu-central-1.amazonaws.com", "Prüfung/Ünïcode 日本.pdf", "eu-central-1", true,
         QByteArray(1000, 'x'), true, "/Pr%C3%BCfung/%C3%9Cn%C3%AFcode%20%E6%97%A5%E6%9C%AC.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/eu-central-1/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=1281cf9e06e5861f67634edc75ca03b832358e90ff2c25d58dd0473af6b8030a"},
        {"PUT", "https://s3.ap-southeast-2.amazonaws.com/my.dotted.bucket", "a+b/c!d'e(f)g*h~i_j.k-l=m&n,o;p@q$r.pdf",
         "ap-southeast-2", true, "", true,
         "/my.dotted.bucket/a%2Bb/c%21d%27e%28f%29g%2Ah~i_j.k-l%3Dm%26n%2Co%3Bp%40q%24r.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/ap-southeast-2/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=3f0fd3c5207d543e49fd13be181cdf9910306efa083730faabdf64469291f080"},
        {"PUT", "http://127.0.0.1:4566/uploads", "Folder/%41 100%.pdf", "us-west-2", true,
         QByteArray("\x00\x01\x02", 3), true, "/uploads/Folder/%2541%20100%25.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-west-2/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=16c53e49213cb9517aef16305f3859d5b4ae65ed8d9777b09387facac6915c6c"},
        {"GET", "http://127.0.0.1:4566/uploads", "Folder/file.pdf", "us-west-2", true, "", false,
         "/uploads/Folder/file.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-west-2/s3/aws4_request, "
         "SignedHeaders=host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=fdcfc4c02e601d40fecc39a053eaa309b2725d76e027c306a81c74b7606a2cb0"},
        // A value's inner runs of spaces are signed as one space, its ends trimmed.
        {"PUT", "http://127.0.0.1:4566/uploads", "Inspection/visit.pdf", "us-west-2", true, "%PDF-1.4 hello", true,
         "/uploads/Inspection/visit.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-west-2/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;x-amz-meta-title;x-amz-security-token, "
         "Signature=5de92c79c003e823f7d43bfbc992500e81fc3faba8bc847f0e804f045b7a7e43",
         {{"x-amz-meta-title", "  Site   visit  12  "}}},
        // An IPv6 host is signed, as it travels, in brackets.
        {"PUT", "http://[::1]:4566/uploads", "Inspection/visit.pdf", "us-west-2", true, "%PDF-1.4 hello", true,
         "/uploads/Inspection/visit.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-west-2/s3/aws4_request, "
         "SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=a2bcaf5399c0bd3c1ae48bceaafe9ebbd4ea5226e6abd5642f3b9f0e18dea0f9"},
        // "~" is unreserved: signed as itself in the path and in the query.
        {"GET", "http://127.0.0.1:4566/uploads", "Site~Visits/visit~2.pdf", "us-west-2", true, "", false,
         "/uploads/Site~Visits/visit~2.pdf",
         "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20260314/us-west-2/s3/aws4_request, "
         "SignedHeaders=host;x-amz-content-sha256;x-amz-date;x-amz-security-token, "
         "Signature=ca0cd49a0a0fe22c95a45f95552bd8ac5033f439ea1a9adf370dcc4c3462b184",
         {}, "versionId=3~HL4kqtJlcpXroDTDmJ%2BrmSpXd3dIbrHY"},
    };
    AWSCredentials credentials;
    credentials.accessKeyId = "AKIDEXAMPLE";
    credentials.secretKey = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
    const QDateTime now(QDate(2026, 3, 14), QTime(15, 9, 26), Qt::UTC);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        credentials.sessionToken = c.sessionToken ? "IQoJb3JpZ2luX2VjEXAMPLE/SessionToken+With=Chars" : "";
        const QUrl url = QUrl::fromEncoded(c.base.toUtf8() + '/' + AWSSigner::uriEncode(c.key, true) +
                                           (c.query.isEmpty() ? QByteArray() : '?' + c.query));
        // What travels is what is signed.
        EXPECT_EQ(url.path(QUrl::FullyEncoded).toLatin1(), c.path);
        const QByteArray payloadHash = QCryptographicHash::hash(c.body, QCryptographicHash::Sha256).toHex();
        QList<AWSSigner::Header> headers = c.more;
        if (c.contentType)
            headers.append(AWSSigner::Header("Content-Type", "application/pdf"));
        const QList<AWSSigner::Header> added =
            AWSSigner::sign(c.method, url, headers, payloadHash, credentials, c.region, "s3", now);

        QMap<QByteArray, QByteArray> byName;
        for (const auto &[name, value] : added)
            byName.insert(name, value);
        EXPECT_EQ(byName.value("authorization"), c.authorization);
        EXPECT_EQ(byName.value("x-amz-date"), "20260314T150926Z");
        EXPECT_EQ(byName.value("x-amz-content-sha256"), payloadHash);
        EXPECT_EQ(byName.value("x-amz-security-token"), credentials.sessionToken.toUtf8());
        EXPECT_EQ(byName.contains("x-amz-security-token"), c.sessionToken);
    }
}
