/*
 * A validator that lets a callback refuse edits to a QLineEdit. It tracks the last accepted text
 * through textChanged, so the callback sees the text both before and after an edit.
 */
#include "PeloraTextChangeFilter.h"

#include <QLineEdit>

#include <algorithm>

PeloraTextChangeFilter::PeloraTextChangeFilter(QLineEdit *field, ShouldChange shouldChange)
    : QValidator(field), m_field(field), m_shouldChange(std::move(shouldChange)), m_accepted(field->text())
{
    // The field has already taken the new text when it asks, so the text
    // before the edit is kept here.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_accepted = text; });
    field->setValidator(this);
}

QValidator::State PeloraTextChangeFilter::validate(QString &input, int &) const
{
    // With no callback, or when the input equals the last accepted text, the edit is accepted
    // without asking.
    if (!m_shouldChange || input == m_accepted)
        return Acceptable;
    return m_shouldChange(m_accepted, input) ? Acceptable : Invalid;
}

QString PeloraTextChangeFilter::replacement(const QString &before, const QString &after)
{
    // The common head is trimmed first, then the common tail, which is kept from overlapping the
    // head. For example, "abc" to "abXc" gives head 2, tail 1 and "X"; "aa" to "aaa" gives head 2,
    // tail 0 and "a".
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    return after.mid(head, after.size() - head - tail);
}
