/*
 * Builds a row's header as a vertical stack. The factory picks a header view for the model, and
 * only when one comes back are the separator line and then that view added, in that order. The
 * separator is made once and cached, so later calls to headerBorder return the same widget.
 */
#include "PeloraFormRowHeader.h"

#include "PeloraFormRowHeaderFactory.h"
#include "PeloraHStack.h"
#include "PeloraHeaderUI.h"

PeloraFormRowHeader::PeloraFormRowHeader(const std::shared_ptr<PeloraRowHeaderTemplate> &rowHeader, QWidget *parent)
    : PeloraFormRowHeaderView(parent)
{
    setObjectName(QStringLiteral("rowHeaderView"));
    setUp(rowHeader);
}

QWidget *PeloraFormRowHeader::headerBorder()
{
    if (!m_headerBorder) {
        m_headerBorder = new QWidget(this);
        m_headerBorder->setObjectName(QStringLiteral("headerBorder"));
        m_headerBorder->setFixedHeight(1);
        m_headerBorder->setAutoFillBackground(true);
        // Its own role: it would inherit the form's white one.
        m_headerBorder->setBackgroundRole(QPalette::Window);
        QPalette palette = m_headerBorder->palette();
        palette.setColor(QPalette::Window, PeloraHStack::borderColor());
        m_headerBorder->setPalette(palette);
    }
    return m_headerBorder;
}

void PeloraFormRowHeader::setUp(const std::shared_ptr<PeloraRowHeaderTemplate> &rowHeader)
{
    std::unique_ptr<PeloraHeaderUI> header = PeloraFormRowHeaderFactory().make(rowHeader);
    auto *view = dynamic_cast<QWidget *>(header.get());
    // A null result, or one that is not a QWidget, leaves the stack empty; the unique_ptr deletes
    // whatever was made.
    if (!view)
        return;
    header.release(); // the stack owns it from here
    m_headerContent = view;
    addArrangedSubview(headerBorder());
    addArrangedSubview(view);
}
