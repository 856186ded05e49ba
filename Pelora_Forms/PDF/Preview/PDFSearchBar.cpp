/*
 * Ties a QLineEdit, a count label and two step buttons to a QPdfSearchModel that searches the set
 * document. Typing resets the choice and hands the trimmed text to the model. The model's row and
 * reset signals all land in resultsChanged, which shows the first result or, after a reload, waits
 * for the remembered index m_wanted before making it current again. showResult wraps any index
 * into range, and refresh keeps the label and buttons in step with m_current and the result count.
 */
#include "PDFSearchBar.h"

#include "AccessibleRoles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSearchModel>
#include <QToolButton>

PDFSearchBar::PDFSearchBar(QWidget *parent)
    : QWidget(parent), m_field(new QLineEdit(this)), m_count(new QLabel(this)), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this)), m_model(new QPdfSearchModel(this))
{
    setObjectName(QStringLiteral("previewSearchBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    m_field->setObjectName(QStringLiteral("previewSearch"));
    m_field->setPlaceholderText(QStringLiteral("Search"));
    m_field->setAccessibleName(QStringLiteral("Search in the PDF"));
    AccessibleRoles::enableClearButton(m_field, QStringLiteral("Clear text"));
    m_count->setObjectName(QStringLiteral("previewSearchCount"));
    m_count->setMinimumWidth(56);
    m_count->setAlignment(Qt::AlignCenter);
    m_previous->setObjectName(QStringLiteral("previewSearchPrevious"));
    m_previous->setText(QStringLiteral("‹"));
    m_previous->setToolTip(QStringLiteral("Previous result"));
    m_previous->setAccessibleName(m_previous->toolTip());
    m_next->setObjectName(QStringLiteral("previewSearchNext"));
    m_next->setText(QStringLiteral("›"));
    m_next->setToolTip(QStringLiteral("Next result"));
    m_next->setAccessibleName(m_next->toolTip());
    for (QToolButton *b : {m_previous, m_next}) {
        b->setAutoRaise(true);
        b->setFixedSize(32, 28);
    }
    layout->addWidget(m_field, 1);
    layout->addWidget(m_count);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);

    // Each edit forgets both the current and the remembered result and clears the view's highlight
    // before the model starts on the new text.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_current = -1;
        m_wanted = -1;
        Q_EMIT resultChosen(QPdfLink(), false);
        m_model->setSearchString(text.trimmed());
        refresh();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &PDFSearchBar::next);
    connect(m_previous, &QToolButton::clicked, this, &PDFSearchBar::previous);
    connect(m_next, &QToolButton::clicked, this, &PDFSearchBar::next);
    // Results arrive in batches as pages are searched, and a reset comes with a new document or
    // string; all three end in resultsChanged.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PDFSearchBar::resultsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &PDFSearchBar::resultsChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PDFSearchBar::resultsChanged);
    refresh();
}

void PDFSearchBar::setDocument(QPdfDocument *document)
{
    m_document = document;
    m_model->setDocument(document);
}

void PDFSearchBar::documentReloaded()
{
    // The model keeps what it found in the old pages; it searches again
    // only for another document or text.
    if (m_current >= 0)
        m_wanted = m_current;
    m_current = -1;
    // Setting null and then the document again, and below an empty and then the same string, makes
    // each count as a change, so the model resets and searches the reloaded pages.
    m_model->setDocument(nullptr);
    m_model->setDocument(m_document);
    if (!m_model->searchString().isEmpty()) {
        const QString text = m_model->searchString();
        m_model->setSearchString(QString());
        m_model->setSearchString(text);
    }
    refresh();
}

int PDFSearchBar::resultCount() const
{
    return m_model->rowCount(QModelIndex());
}

void PDFSearchBar::resultsChanged()
{
    // A reset or a shorter result list can leave the index past the end; it falls back to none.
    if (m_current >= resultCount())
        m_current = -1;
    // While a remembered result is not yet reached, nothing else is chosen, not even result 0, so
    // the view is not moved away from where it already is.
    if (m_current < 0 && m_wanted >= 0) {
        // Chosen again, where the view already is.
        if (m_wanted < resultCount()) {
            m_current = m_wanted;
            m_wanted = -1;
            Q_EMIT resultChosen(m_model->resultAtIndex(m_current), false);
        }
    } else if (m_current < 0 && resultCount() > 0) {
        // Nothing current and nothing remembered: the first result found is shown and brought into
        // view; showResult refreshes, hence the return.
        showResult(0);
        return;
    }
    refresh();
}

void PDFSearchBar::showResult(int index)
{
    const int count = resultCount();
    if (count == 0)
        return;
    m_wanted = -1;
    // Wraps both ways: with 5 results, index 5 gives 0, and index -1 gives ((-1 % 5) + 5) % 5 = 4.
    m_current = ((index % count) + count) % count;
    refresh();
    Q_EMIT resultChosen(m_model->resultAtIndex(m_current), true);
}

QPdfLink PDFSearchBar::currentLink() const
{
    return m_current < 0 ? QPdfLink() : m_model->resultAtIndex(m_current);
}

void PDFSearchBar::next()
{
    // With no current result, stepping starts from the remembered one, or from -1, so that next
    // gives result 0.
    showResult((m_current < 0 ? m_wanted : m_current) + 1);
}

void PDFSearchBar::previous()
{
    const int from = m_current < 0 ? m_wanted : m_current;
    // With neither a current nor a remembered result, previous asks for -1, which wraps to the
    // last result.
    showResult(from < 0 ? -1 : from - 1);
}

void PDFSearchBar::refresh()
{
    const int count = resultCount();
    const bool searching = !m_field->text().trimmed().isEmpty();
    if (!searching)
        m_count->clear();
    else if (count == 0)
        m_count->setText(QStringLiteral("0"));
    else
        m_count->setText(QStringLiteral("%1 / %2").arg(m_current + 1).arg(count));
    // Both buttons are enabled only with two results or more.
    m_previous->setEnabled(count > 1);
    m_next->setEnabled(count > 1);
}
