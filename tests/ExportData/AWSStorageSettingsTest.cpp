// The installation's settings of the cloud upload: where credentials and
// files may travel.
#include "AWSStorageSettings.h"
#include "AWSTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

TEST(AWSStorageSettings, EndpointsAreHttpsOrPlainHttpTo127001Only)
{
    TempRoot root;
    const QString path = root.path() + "/AWSStorage.json";
    const struct {
        QByteArray json;
        bool usable;
    } cases[] = {
        {R"({})", true},
        {R"({"cognitoIdentityEndpoint": "https://cognito.internal.example", "s3Endpoint": "https://s3.example:8443"})",
         true},
        {R"({"s3Endpoint": "http://127.0.0.1:4566", "requestTimeoutSeconds": 5})", true},
        {R"({"s3Endpoint": "http://localhost:4566"})", false},
        {R"({"s3Endpoint": "http://10.0.0.5:4566"})", false},
        {R"({"cognitoIdentityEndpoint": "http://s3.example.com"})", false},
        {R"({"s3Endpoint": "ftp://127.0.0.1"})", false},
        {R"({"s3Endpoint": "https://user:secret@s3.example.com"})", false},
        {R"({"s3Endpoint": "https://s3.example.com/?redirect=x"})", false},
        {R"({"s3Endpoint": 42})", false},
        {R"({"setupPage": ["x"]})", false},
        {R"({"requestTimeoutSeconds": 0})", false},
        {R"([])", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        awstest::writeFile(path, c.json);
        QString problem;
        const std::optional<AWSStorageSettings> settings = AWSStorageSettings::fromFile(path, &problem);
        EXPECT_EQ(settings.has_value(), c.usable) << problem.toStdString();
        EXPECT_EQ(problem.isEmpty(), c.usable);
    }

    awstest::writeFile(path, R"({"setupPage": "https://guide.example/s3", "s3Endpoint": "http://127.0.0.1:4566"})");
    const AWSStorageSettings settings = *AWSStorageSettings::fromFile(path);
    EXPECT_EQ(settings.setupPage, "https://guide.example/s3");
    EXPECT_EQ(settings.s3Endpoint, QUrl("http://127.0.0.1:4566"));
    EXPECT_EQ(settings.cognitoIdentityEndpoint, std::nullopt);
    EXPECT_EQ(settings.requestTimeoutSeconds, 60.0);
}
