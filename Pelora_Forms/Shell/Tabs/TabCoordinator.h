#pragma once

#include "TabCoordinateClient.h"

#include <QMargins>
#include <QString>

#include <memory>

// Builds the app's five tabs on the tab decorator: forms, PDFs, build forms,
// settings, demo, each a tab coordinator with its own navigation controller.
class TabCoordinator : public TabCoordinateClient {
public:
    TabCoordinator() = default;

    void startDecorator() override;
    void start() override;
    void setUpTabs() override;

    void styleFormsTab();
    void stylePDFTab();
    void styleBuildTab();
    void styleSettingsTab();
    void styleDemoTab();

    void addTabOneCoordinator();
    void addTabTwoCoordinator();
    void addTabThreeCoordinator();
    void addTabFourCoordinator();
    void addTabFiveCoordinator();

    // Unselected tab images are drawn in this grey, the selected one in the app colour.
    static QColor unselectedImageColor() { return QColor(170, 170, 170); }

private:
    template <typename T>
    void addTab();
    void styleTab(int index, const QString &title, const QString &imageName, const QMargins &imageInsets = {});
};
