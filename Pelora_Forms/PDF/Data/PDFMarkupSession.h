#pragma once

#include "PDFMark.h"

#include <QList>

// The marks made since the file was last written, with undo and redo of
// them. A new mark ends what could be redone.
class PDFMarkupSession {
public:
    void add(const PDFMark &mark);
    bool canUndo() const { return !m_marks.isEmpty(); }
    bool canRedo() const { return !m_undone.isEmpty(); }
    void undo();
    void redo();
    // After the marks were written: a new session.
    void clear();

    const QList<PDFMark> &marks() const { return m_marks; }
    bool isEmpty() const { return m_marks.isEmpty(); }

private:
    QList<PDFMark> m_marks;
    QList<PDFMark> m_undone; // the last undone at the end
};
