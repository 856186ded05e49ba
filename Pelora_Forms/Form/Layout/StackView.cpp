/*
 * Wraps a QBoxLayout to line widgets up along one axis, with spacing and optional margins. The
 * margins are kept aside and are given to the layout only while the margin-relative flag is on.
 * Inserting a view also moves it in the tab order to match its place in the arrangement.
 */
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
    // With the flag off, the layout gets zero margins, while the stored margins stay ready for
    // when the flag is turned back on.
    m_layout->setContentsMargins(m_marginsRelative ? m_layoutMargins : QMargins());
}

void StackView::addArrangedSubview(QWidget *view)
{
    insertArrangedSubview(view, -1);
}

namespace {

// The widgets inside root that can take the focus, in Qt's focus chain order.
QList<QWidget *> focusableIn(QWidget *root)
{
    QList<QWidget *> found;
    if (root->focusPolicy() != Qt::NoFocus)
        found.append(root);
    int guard = 0;
    // The guard caps the walk at 100000 steps in case the chain never comes back to root.
    for (QWidget *w = root->nextInFocusChain(); w && w != root && guard < 100000; w = w->nextInFocusChain(), ++guard)
        if (root->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
            found.append(w);
    return found;
}

} // namespace

void StackView::insertArrangedSubview(QWidget *view, int index)
{
    if (!view)
        return;
    // Removing the view first moves an already arranged view to the new index instead of adding it
    // twice.
    if (m_layout->indexOf(view) >= 0)
        m_layout->removeWidget(view);
    m_layout->insertWidget(index, view);
    // Tab follows the arrangement, not the order the views were made in: a
    // view put between others comes after the ones above it.
    const QList<QWidget *> views = arrangedSubviews();
    const qsizetype at = views.indexOf(view);
    // The first view has nothing above it to follow. A view appended at the end keeps the tab
    // order it already has.
    if (at <= 0 || at == views.size() - 1)
        return;
    QWidget *previous = nullptr;
    // The loop steps back past views with nothing focusable, so the chain links to the last
    // focusable widget of the nearest view above.
    for (qsizetype i = at - 1; i >= 0 && !previous; --i) {
        const QList<QWidget *> above = focusableIn(views.at(i));
        previous = above.isEmpty() ? nullptr : above.last();
    }
    if (!previous)
        return;
    for (QWidget *w : focusableIn(view)) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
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
