#include "AdConfiguration.h"
#include "AdTestSupport.h"
#include "IsolatedConfigFolders.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

using namespace adtest;

namespace {

// Fresh Application Support and configuration folders, so no real setting
// of this machine leaks in.
class AdConfigurationTest : public ::testing::Test {
protected:
    TempRoot root;
    IsolatedConfigFolders config;
};

} // namespace

TEST_F(AdConfigurationTest, TheFileSetsTheUnitAndAnUnusableOneIsReportedAndGivesNone)
{
    struct Case {
        const char *what;
        QByteArray contents;
        QString unit;
        QString problem; // empty: no warning
    };
    const Case cases[] = {
        {"a unit", R"({"adUnitIdentifier": "a1b2c3d4e5f60718"})", "a1b2c3d4e5f60718", {}},
        {"spaces around it", R"({"adUnitIdentifier": "  a1b2c3d4e5f60718\n"})", "a1b2c3d4e5f60718", {}},
        {"not a text", R"({"adUnitIdentifier": 42})", {}, "\"adUnitIdentifier\" is not a text"},
        {"no unit", R"({"adUnit": "a1b2c3d4e5f60718"})", {}, "it has no \"adUnitIdentifier\""},
        {"a list", R"(["a1b2c3d4e5f60718"])", {}, "not a JSON object"},
        {"not JSON", "adUnitIdentifier=a1b2c3d4e5f60718", {}, "not a JSON object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeAdSettings(root.applicationSupport(), c.contents);
        QtMessageCapture capture;
        EXPECT_EQ(AdConfiguration::adUnitIdentifier(), c.unit);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(capture.messages.isEmpty());
        } else {
            EXPECT_TRUE(capture.contains(QtWarningMsg, c.problem));
            EXPECT_TRUE(capture.contains(QtWarningMsg, root.applicationSupport() + "/Ads.json"));
        }
    }
}

TEST_F(AdConfigurationTest, WithoutAFileThereIsNoUnitAndNoComplaint)
{
    QtMessageCapture capture;
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), QString());
    EXPECT_TRUE(capture.messages.isEmpty());
}

TEST_F(AdConfigurationTest, ApplicationSupportComesBeforeTheUsersThenTheSystemsConfiguration)
{
    writeAdUnit(config.systemConfig.path() + "/PeloraForms", "system0000000000");
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), "system0000000000");
    writeAdUnit(config.userConfig.path() + "/PeloraForms", "user000000000000");
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), "user000000000000");
    writeAdUnit(root.applicationSupport(), "app0000000000000");
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), "app0000000000000");
}
