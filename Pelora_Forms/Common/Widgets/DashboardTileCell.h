#pragma once

#include "PeloraGridModel.h"
#include "TessaryDynamicDataCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// What both dashboard tiles are made of: a card in the app colour with a
// soft shadow, an icon at the top left, the title under it and the count at
// the bottom, all in white, on a clear content view.
class DashboardTileCell : public QWidget, public Tessary::DynamicDataCell<PeloraGridModel> {
    Q_OBJECT
public:
    ~DashboardTileCell() override;

    QPointer<QWidget> containerView;
    QPointer<QLabel> lblCategory;
    QPointer<QLabel> lblCount;
    QPointer<QLabel> imgView;

    static constexpr int iconSize = 30;

protected:
    // The icon is drawn from the named image.
    DashboardTileCell(const QString &iconName, QWidget *parent);

    // The icon's row, with room on its right for a button.
    QHBoxLayout *topRow() const { return m_topRow; }
    void showTexts(const QString &category, const QString &count);

private:
    void setUpTile(const QString &iconName);

    QHBoxLayout *m_topRow = nullptr;
};
