#include "ListCardCell.h"

#include "PeloraProgressBar.h"
#include "LocalizationTable.h"
#include "UiAppearance.h"

#include <QEvent>

#include <algorithm>

ListCardCell::ListCardCell(QWidget *parent)
    // The bottom leaves room for the bar under the texts.
    : ListCardBaseCell(QStringLiteral("doc"), barBottom + PeloraProgressBar::barHeight, parent)
{
    setObjectName(QStringLiteral("ListCardCell"));
    // The card lies on the list's white; painting that white ourselves keeps
    // a tapped row from showing the table's selection grey around the card.
    UiAppearance::fillBackground(this, Qt::white);
    containerView->installEventFilter(this);
    showProgress();
}

void ListCardCell::configure(const std::shared_ptr<Tavrix::ListUIModel> &row)
{
    if (!row)
        return;
    showTexts(row->formName ? *row->formName : row->name.value_or(QString()), row->inputType.value_or(QString()));
    setProgress(row->progress.value_or(0.0));
    // The row is read by what it shows: the name, then how far it is filled.
    setAccessibleName(accessibleName() + QStringLiteral(", ") +
                      localizedString(QStringLiteral("%1% filled"))
                          .arg(PeloraProgressBar::percent(row->progress.value_or(0.0))));
}

void ListCardCell::setProgress(double progress)
{
    m_progress = progress;
    showProgress();
}

void ListCardCell::showProgress()
{
    // The bar shown so far goes at once, so a reused card never holds two.
    delete hostingController.data();
    hostingController = new PeloraProgressBar(m_progress, containerView);
    placeBar();
    hostingController->show();
}

void ListCardCell::placeBar()
{
    if (!hostingController || !containerView)
        return;
    const QRect card = containerView->rect();
    const int width = std::max(0, card.width() - barLeading - barTrailing);
    hostingController->setGeometry(barLeading, card.height() - barBottom - PeloraProgressBar::barHeight, width,
                                   PeloraProgressBar::barHeight);
}

bool ListCardCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == containerView && event->type() == QEvent::Resize)
        placeBar();
    return QWidget::eventFilter(watched, event);
}

QSize ListCardCell::sizeHint() const
{
    // Margins, the card's padding, the bar and the icon at the least.
    const QSize laidOut = QWidget::sizeHint();
    return QSize(laidOut.width(),
                 std::max(laidOut.height(), 16 + 24 + barBottom + PeloraProgressBar::barHeight + iconSize));
}
