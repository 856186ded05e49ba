/*
 * Builds the line the master-detail controls share: a horizontal stack view, fixed at 44 high and
 * pinned to the top by a margin-free vertical layout, holding one black title label. The label
 * starts with the localized "Stamps", and the constructor puts the model's placeholder in its
 * place when there is one; subclasses append to the same horizontal stack.
 */
#include "PeloraMasterDetailLine.h"

#include "LocalizationTable.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"

#include <QVBoxLayout>

PeloraMasterDetailLine::PeloraMasterDetailLine(std::shared_ptr<PeloraRowInputTemplate> inputTemplate,
                                               const QString &objectName, QWidget *parent)
    : QWidget(parent), m_inputTemplate(std::move(inputTemplate))
{
    setObjectName(objectName);
    if (m_inputTemplate) {
        if (const std::optional<QString> text = m_inputTemplate->rowplaceHolderLabel())
            rowTitle()->setText(*text);
    }
    // The widget's own minimum matches the stack's fixed 44, so the row is never squeezed below
    // the line.
    setMinimumHeight(44);
    pinStack();
    stackView()->hStack()->addArrangedSubview(rowTitle());
}

PeloraHStackView *PeloraMasterDetailLine::stackView()
{
    if (!m_stackView)
        m_stackView = new PeloraHStackView(this);
    return m_stackView;
}

PeloraLabel *PeloraMasterDetailLine::rowTitle()
{
    if (!m_rowTitle) {
        m_rowTitle = new PeloraLabel(this);
        m_rowTitle->setObjectName(QStringLiteral("rowTitle"));
        QPalette black = m_rowTitle->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        m_rowTitle->setPalette(black);
        m_rowTitle->setText(localizedString(QStringLiteral("Stamps")));
    }
    return m_rowTitle;
}

void PeloraMasterDetailLine::pinStack()
{
    auto *pin = new QVBoxLayout(this);
    pin->setContentsMargins(0, 0, 0, 0);
    pin->setSpacing(0);
    stackView()->setFixedHeight(44);
    // Held at the top by alignment: a stretch below it would make the row
    // take a share of the form's spare height.
    pin->addWidget(stackView(), 0, Qt::AlignTop);
}
