#pragma once

#include "Tavrix/DynamicDataCell.h"
#include "Tavrix/Model/ListUIModel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;

// What the PDF and forms list cards share: a card (CardStyle) with a white
// icon, a name and a second line that takes no room while empty, inside
// margins that leave room for the shadow. Long names end in "…" with the
// whole name as tooltip.
class ListCardBaseCell : public QWidget, public Tavrix::DynamicDataCell<Tavrix::ListUIModel> {
    Q_OBJECT
public:
    QPointer<QLabel> imgView;
    QPointer<ElidedLabel> messageLabel;
    QPointer<ElidedLabel> titleLabel;
    QPointer<QWidget> containerView;
    // Where the card's shadow falls; drawn by the card itself.
    QPointer<QWidget> shadowView;

    static constexpr int iconSize = 34;

protected:
    // The icon is drawn from the named image; extraBottom is room kept free
    // under the texts.
    ListCardBaseCell(const QString &iconName, int extraBottom, QWidget *parent);

    void showTexts(const QString &title, const QString &message);
};
