/*
 * Keeps the marks as a stack, with a redo stack beside it: undo moves the last mark across, and
 * redo moves it back.
 */
#include "PDFMarkupSession.h"

void PDFMarkupSession::add(const PDFMark &mark)
{
    m_marks.append(mark);
    m_undone.clear();
}

void PDFMarkupSession::undo()
{
    if (!m_marks.isEmpty())
        m_undone.append(m_marks.takeLast());
}

void PDFMarkupSession::redo()
{
    if (!m_undone.isEmpty())
        m_marks.append(m_undone.takeLast());
}

void PDFMarkupSession::clear()
{
    m_marks.clear();
    m_undone.clear();
}
