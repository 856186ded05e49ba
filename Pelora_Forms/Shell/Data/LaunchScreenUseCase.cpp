/*
 * Thin wrapper over the shared defaults; a missing launch flag counts as not launched.
 */
#include "LaunchScreenUseCase.h"

#include "UserDefaultHandler.h"

bool LaunchScreenUseCase::shouldShowLanding() const
{
    return !UserDefaultHandler::shared().launchedOnce().value_or(false);
}

void LaunchScreenUseCase::markLaunched()
{
    UserDefaultHandler::shared().setFirstLaunchDefaults();
}
