#include "AppPaths.h"
#include "AppWindow.h"
#include "Color.h"
#include "ImageAssets.h"
#include "PlaceholderTabCoordinator.h"
#include "Tab1ViewController1.h"
#include "Tab1ViewController2.h"
#include "Tab2ViewController1.h"
#include "Tab2ViewController2.h"
#include "TabBarController.h"
#include "TabCoordinatorDecorator.h"
#include "UiAppearance.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PeloraForms"));
    QApplication::setApplicationVersion(QStringLiteral(PELORA_APP_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Keep every file of the app under <dir>."),
                                  QStringLiteral("dir"));
    parser.addOption(rootOption);
    parser.process(app);
    if (parser.isSet(rootOption))
        AppPaths::setRoot(parser.value(rootOption));

    AppWindow window;
    UiAppearance::setTintColor(appBlueColor());
    auto tabs = std::make_shared<TabCoordinatorDecorator>(&window);
    tabs->start();
    auto addTab = [&](std::shared_ptr<MainCoordinateClient> tab, const QString &title, const QString &image) {
        tab->setCoordinator(std::make_shared<MainCoordinatorDecorator>());
        tab->start();
        tabs->children.push_back(tab);
        NavigationController *nav = tab->coordinator()->navigationController();
        nav->setTitle(title);
        nav->tabBarItem().image = ImageAssets::tintedIcon(image, UiAppearance::unselectedTabColor());
        nav->tabBarItem().selectedImage = ImageAssets::tintedIcon(image, appBlueColor());
    };
    addTab(std::make_shared<PlaceholderTabCoordinator<Tab1ViewController1, Tab1ViewController2>>(),
           QStringLiteral(" Pelora Forms"), QStringLiteral("doc"));
    addTab(std::make_shared<PlaceholderTabCoordinator<Tab2ViewController1, Tab2ViewController2>>(),
           QStringLiteral("PDFs"), QStringLiteral("pdf"));
    QList<ViewController *> navs;
    for (const auto &tab : tabs->children)
        navs.append(tab->coordinator()->navigationController());
    tabs->tabBarController()->setViewControllers(navs);
    window.makeKeyAndVisible();
    return QApplication::exec();
}
