/*
 * Adds the placeholder screens' blue "Push" button, wired to run the given action.
 */
#include "PlaceholderScreens.h"

#include <QPushButton>

void PlaceholderScreens::addPushButton(QWidget *screen, std::function<void()> action)
{
    auto *button = new QPushButton(QStringLiteral("Push"), screen);
    button->setObjectName(QStringLiteral("pushButton"));
    button->setGeometry(100, 100, 100, 50);
    button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(0, 122, 255); color: white; border: none; }"));
    // The button is the connection's context, so the link ends with it; an empty action makes
    // clicks do nothing.
    QObject::connect(button, &QPushButton::clicked, button, [action] {
        if (action)
            action();
    });
    button->show();
}
