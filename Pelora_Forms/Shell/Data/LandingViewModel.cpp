/*
 * Builds the landing model from a fixed title and three highlight pairs, each text translated
 * through localizedString, and publishes it through currentValueSubject.
 */
#include "LandingViewModel.h"

#include "KuvConstants.h"
#include "LocalizationTable.h"

void LandingViewModel::loadHighlights()
{
    const auto item = [](const char *title, const char *value) {
        return HighlightItemModel{localizedString(QString::fromUtf8(title)), localizedString(QString::fromUtf8(value))};
    };
    LandingModel model;
    model.title = KuvConstants::LandingScreen::Text::whatsInThere();
    model.hightLightItems = QList<HighlightItemModel>{
        item("Build your form", "Build your form desc"),
        item("Powerful features", "Powerful features desc"),
        item("Create PDF and Collaborate", "Create PDF and Collaborate desc"),
    };
    // Each call builds and sends a complete model; nothing is kept between calls.
    currentValueSubject.send(model);
}
