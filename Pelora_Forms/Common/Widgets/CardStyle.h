#pragma once

#include <QString>

class QLabel;
class QWidget;

// The look the list cards and the dashboard tiles share: a panel in the app
// colour with rounded corners and a soft shadow falling 4 points down, a
// white icon and white texts on it.
class CardStyle {
public:
    CardStyle() = delete;

    // The panel, named "containerView".
    static QWidget *makeCard(QWidget *parent);
    // The named image in white at size x size, named "imgView".
    static QLabel *makeIcon(const QString &iconName, int size, QWidget *parent);
    // The style sheet of a label on the card.
    static QString whiteText() { return QStringLiteral("QLabel { color: white; background: transparent; }"); }
};
