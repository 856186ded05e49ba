/*
 * Builds the confirm-delete alert with a Cancel and a destructive Delete action and presents it
 * from the screen's navigation controller, or from the screen itself when it has none; a null
 * screen asks nothing.
 */
#include "RowDeletionQuestion.h"

#include "AlertController.h"
#include "LocalizationTable.h"
#include "NavigationController.h"

void RowDeletionQuestion::ask(ViewController *screen, const QString &message, std::function<void()> confirmed)
{
    if (!screen)
        return;
    auto *alert = new AlertController(localizedString(QStringLiteral("Confirm delete")), message);
    // "Cancel" first: Return on the question keeps the row.
    alert->addAction(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel);
    alert->addAction(QStringLiteral("Delete"), AlertAction::Style::Destructive, std::move(confirmed));
    if (NavigationController *navigation = screen->navigationController())
        navigation->present(alert);
    else
        screen->present(alert);
}
