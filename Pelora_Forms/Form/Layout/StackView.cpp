#include "StackView.h"

#include <QBoxLayout>

StackView::StackView(Qt::Orientation axis, QWidget *parent)
    : QWidget(parent), m_axis(axis),
      m_layout(new QBoxLayout(axis == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    m_layout->setSpacing(0);
    applyMargins();
}

int StackView::spacing() const
{
    return m_layout->spacing();
}

void StackView::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void StackView::setLayoutMargins(const QMargins &margins)
{
    m_layoutMargins = margins;
    applyMargins();
}

void StackView::setLayoutMarginsRelativeArrangement(bool relative)
{
    m_marginsRelative = relative;
    applyMargins();
}

void StackView::applyMargins()
{
    m_layout->setContentsMargins(m_marginsRelative ? m_layoutMargins : QMargins());
}

void StackView::addArrangedSubview(QWidget *view)
{
    insertArrangedSubview(view, -1);
}

void StackView::insertArrangedSubview(QWidget *view, int index)
{
    if (!view)
        return;
    if (m_layout->indexOf(view) >= 0)
        m_layout->removeWidget(view);
    m_layout->insertWidget(index, view);
}

QList<QWidget *> StackView::arrangedSubviews() const
{
    QList<QWidget *> views;
    views.reserve(m_layout->count());
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *w = m_layout->itemAt(i)->widget())
            views.append(w);
    }
    return views;
}
