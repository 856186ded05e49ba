/*
 * Shows a header's title and subtitle on two labels, stacked in that order. configure runs in the
 * constructor before the labels are added; it creates both through their getters and overwrites
 * the placeholder texts, so a later configure after setRowHeader updates the same two labels.
 */
#include "PeloraRowHeaderWithSubtitle.h"

#include "PeloraLabel.h"

PeloraRowHeaderWithSubtitle::PeloraRowHeaderWithSubtitle(std::shared_ptr<PeloraRowHeaderTemplate> rowHeader,
                                                         QWidget *parent)
    : PeloraFormRowHeaderView(parent), m_rowHeader(std::move(rowHeader))
{
    setObjectName(QStringLiteral("headerWithSubtitle"));
    configure();
    addArrangedSubview(rowTitle());
    addArrangedSubview(rowSubTitle());
}

PeloraLabel *PeloraRowHeaderWithSubtitle::rowTitle()
{
    if (!m_rowTitle) {
        m_rowTitle = new PeloraLabel(this);
        m_rowTitle->setObjectName(QStringLiteral("rowTitle"));
        m_rowTitle->setText(QStringLiteral("Test Title"));
    }
    return m_rowTitle;
}

PeloraLabel *PeloraRowHeaderWithSubtitle::rowSubTitle()
{
    if (!m_rowSubTitle) {
        m_rowSubTitle = new PeloraLabel(this);
        m_rowSubTitle->setObjectName(QStringLiteral("rowSubTitle"));
        m_rowSubTitle->setText(QStringLiteral("Test sub Title"));
    }
    return m_rowSubTitle;
}

void PeloraRowHeaderWithSubtitle::configure()
{
    const std::optional<QString> title = m_rowHeader ? m_rowHeader->title() : std::nullopt;
    const std::optional<QString> subTitle = m_rowHeader ? m_rowHeader->subTitle() : std::nullopt;
    // A missing model or field gives an empty label, not the placeholder; the empty line still
    // keeps its place in the stack.
    rowTitle()->setText(title.value_or(QString()));
    rowSubTitle()->setText(subTitle.value_or(QString()));
}
