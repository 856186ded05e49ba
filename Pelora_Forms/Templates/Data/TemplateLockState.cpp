/*
 * Reads the lock setting at each call, mapping true to locked.
 */
#include "TemplateLockState.h"

#include "UserDefaultHandler.h"

TemplateLockState currentTemplateLockState()
{
    return UserDefaultHandler::shared().isTemplateLocked() ? TemplateLockState::locked : TemplateLockState::unlocked;
}
