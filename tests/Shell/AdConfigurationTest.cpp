/*
 * Checks where AdConfiguration::adUnitIdentifier finds the ad unit and what it says when it can't
 * use it. The sources are an Ads.json in the test's application-support folder, or one under
 * PeloraForms in the user's or the system's configuration folder. The fixture swaps both XDG
 * configuration variables for empty temporary folders and puts them back afterwards, so each test
 * starts with no source but the files it writes itself.
 */
#include "AdConfiguration.h"
#include "AdTestSupport.h"
#include "QtMessageCapture.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace adtest;

namespace {

// Points the user's and the system's configuration folders at empty
// temporary ones, so no real setting on this machine leaks in.
class AdConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // qgetenv gives a null array for an unset variable, which restore below tells apart from
        // one set to empty.
        m_home = qgetenv("XDG_CONFIG_HOME");
        m_dirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", userConfig.path().toUtf8());
        qputenv("XDG_CONFIG_DIRS", systemConfig.path().toUtf8());
    }
    void TearDown() override
    {
        restore("XDG_CONFIG_HOME", m_home);
        restore("XDG_CONFIG_DIRS", m_dirs);
    }
    static void restore(const char *name, const QByteArray &value)
    {
        // Null means the variable was unset before the test, so it is removed rather than set to
        // an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    TempRoot root;
    QTemporaryDir userConfig;
    QTemporaryDir systemConfig;
    QByteArray m_home, m_dirs;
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
    // Each case rewrites the same Ads.json; a usable unit comes back trimmed, and an unusable file
    // gives an empty unit and a warning.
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
        // Made after the file is written, so only what the lookup itself prints is caught.
        QtMessageCapture capture;
        EXPECT_EQ(AdConfiguration::adUnitIdentifier(), c.unit);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(capture.messages.isEmpty());
        } else {
            EXPECT_TRUE(capture.contains(QtWarningMsg, c.problem));
            // The warning must also name the path of the file that was read.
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
    // Each step adds a source above the last while the lower ones stay, so a changed answer proves
    // which one wins.
    writeAdUnit(systemConfig.path() + "/PeloraForms", "system0000000000");
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), "system0000000000");
    writeAdUnit(userConfig.path() + "/PeloraForms", "user000000000000");
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), "user000000000000");
    writeAdUnit(root.applicationSupport(), "app0000000000000");
    EXPECT_EQ(AdConfiguration::adUnitIdentifier(), "app0000000000000");
}
