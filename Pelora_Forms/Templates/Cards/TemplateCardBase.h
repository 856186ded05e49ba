#pragma once

#include "Tavrix/DynamicDataCell.h"
#include "Tavrix/Model/ListUIModel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;

// What the two cards of the build tab share (a template in the template
// list, a row in a template's rows): a card in the app colour with a white
// icon, a title and a second line, rounded and shadowed. A tapped card is
// not highlighted. Long texts end in "…" with the whole text as tooltip.
class TemplateCardBase : public QWidget, public Tavrix::DynamicDataCell<Tavrix::ListUIModel> {
    Q_OBJECT
public:
    QPointer<QLabel> imgView;
    QPointer<ElidedLabel> messageLabel;
    QPointer<ElidedLabel> titleLabel;
    QPointer<QWidget> containerView;
    // Holds the card and leaves room for its shadow; drawn by nothing.
    QPointer<QWidget> shadowView;

    static constexpr int iconSize = 30;

    // No row changes nothing; otherwise the two lines get the row's texts.
    void configure(const std::shared_ptr<Tavrix::ListUIModel> &row) override;

    double cornerRadius() const { return m_cornerRadius; }

protected:
    TemplateCardBase(double cornerRadius, const QString &iconName, QWidget *parent);

    virtual QString titleText(const Tavrix::ListUIModel &row) const = 0;
    virtual QString messageText(const Tavrix::ListUIModel &row) const = 0;

private:
    void setUpCell(const QString &iconName);

    double m_cornerRadius;
};
