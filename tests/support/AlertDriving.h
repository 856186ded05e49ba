#pragma once

// The alert on screen as a person reads and answers it, for the screen tests.
#include "AlertController.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QString>

// "Title / message" of the alert shown now, or "<no alert>".
inline QString alertText()
{
    AlertController *alert = AlertController::presentedAlert();
    return alert ? alert->alertTitle() + QStringLiteral(" / ") + alert->message() : QStringLiteral("<no alert>");
}

// Presses the action of that title on the alert shown now.
inline void pressAlert(const QString &title)
{
    AlertController *alert = AlertController::presentedAlert();
    ASSERT_NE(alert, nullptr) << "no alert to press " << title.toStdString();
    ASSERT_TRUE(alert->pressAction(title)) << title.toStdString();
    settleUi();
}
