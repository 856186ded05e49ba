#include "RateApp.h"

#include "ConsoleLog.h"
#include "SettingsStore.h"
#include "UserDefaultHandler.h"

void RateApp::incrementRunCount()
{
    const auto defaults = UserDefaultHandler::shared().defaults();
    defaults->setInteger(UserDefaultHandler::Keys::rateNumberOfRuns(), runCount() + 1);
    defaults->synchronize();
}

qint64 RateApp::runCount()
{
    const auto count =
        UserDefaultHandler::shared().defaults()->integerValue(UserDefaultHandler::Keys::rateNumberOfRuns());
    if (!count)
        return 0;
    ConsoleLog::debug(QStringLiteral("runs %1").arg(*count));
    return *count;
}

void RateApp::requestReviewIfNeeded()
{
    // The decision is always "no"; a desktop build has no store-review service to ask either.
    (void)shouldRequestReview();
}
