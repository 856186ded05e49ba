/*
 * A master-detail line whose only action is logging a tap.
 */
#include "PeloraMasterDetailSimpleView.h"

#include "ConsoleLog.h"

#include <QMouseEvent>

PeloraMasterDetailSimpleView::PeloraMasterDetailSimpleView(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                                           QWidget *parent)
    : PeloraMasterDetailLine(std::move(inputTemplate), QStringLiteral("peloraMasterDetailSimpleView"), parent)
{
}

void PeloraMasterDetailSimpleView::rowTapped()
{
    ConsoleLog::debug(QStringLiteral("Tapped"));
}

void PeloraMasterDetailSimpleView::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted for every button, so no release goes on to the parent; a left release inside the
    // widget counts as a tap, with no matching press needed.
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        rowTapped();
}
