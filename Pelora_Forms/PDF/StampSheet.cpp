/*
 * Lists the stored stamps as an action sheet and looks up a stamp's picture by name. Both
 * functions read the whole stamp list from the local store on each call. When the store yields no
 * list, present shows nothing and image returns none.
 */
#include "StampSheet.h"

#include "AlertController.h"
#include "LocalizationTable.h"
#include "StampListLocalStore.h"
#include "ViewController.h"

#include <QPointer>

#include <algorithm>

void StampSheet::present(ViewController *screen, std::function<void(const std::optional<QString> &)> picked)
{
    const std::optional<QList<Stamp>> stamps = StampListLocalStore().allStamps();
    if (!stamps)
        return;
    auto *sheet = new AlertController(localizedString(QStringLiteral("Stamp")),
                                      localizedString(QStringLiteral("Please Select a Stamp")),
                                      AlertController::Style::ActionSheet);
    // Because of this guard, a tap after the screen is gone does nothing instead of calling
    // picked.
    QPointer<ViewController> guard(screen);
    for (const Stamp &stamp : *stamps) {
        // A stamp without a name is listed with an empty title, and picking it passes none.
        const std::optional<QString> name = stamp.stampName;
        sheet->addAction(name.value_or(QString()), AlertAction::Style::Default, [guard, picked, name] {
            if (guard)
                picked(name);
        });
    }
    sheet->addAction(QStringLiteral("Dismiss"), AlertAction::Style::Cancel);
    screen->present(sheet);
}

std::optional<QImage> StampSheet::image(const std::optional<QString> &stampName)
{
    const std::optional<QList<Stamp>> stamps = StampListLocalStore().allStamps();
    if (!stamps)
        return std::nullopt;
    const auto found = std::find_if(stamps->cbegin(), stamps->cend(),
                                    [&stampName](const Stamp &stamp) { return stamp.stampName == stampName; });
    if (found == stamps->cend() || !found->stampImage)
        return std::nullopt;
    return QImage::fromData(*found->stampImage);
}
