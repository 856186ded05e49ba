/*
 * Keeps text as a list of styled runs and a running character count, which string() uses to
 * reserve its buffer and length() reports without walking the runs.
 */
#include "PDFAttributedText.h"

#include "PDFFramesetter.h"

PDFAttributedText::PDFAttributedText(const QString &text, const PDFTextStyle &style)
{
    append(text, style);
}

void PDFAttributedText::append(const QString &text, const PDFTextStyle &style)
{
    if (text.isEmpty())
        return;
    // An append in the last run's style extends that run, so "a" then "b" in one style give one
    // run "ab", not two.
    if (!m_runs.isEmpty() && m_runs.last().style == style)
        m_runs.last().text += text;
    else
        m_runs.append(Run{text, style});
    m_length += text.size();
}

void PDFAttributedText::append(const PDFAttributedText &other)
{
    for (const Run &run : other.m_runs)
        append(run.text, run.style);
}

QString PDFAttributedText::string() const
{
    QString s;
    s.reserve(m_length);
    for (const Run &run : m_runs)
        s += run.text;
    return s;
}

PDFAttributedText PDFAttributedText::restyled(const PDFTextStyle &style) const
{
    return PDFAttributedText(string(), style);
}

qreal PDFAttributedText::measuredHeight(qreal width) const
{
    return PDFFramesetter(*this).suggestedHeight(width);
}
