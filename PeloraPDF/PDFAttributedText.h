#pragma once

#include "PDFTextStyle.h"

#include <QList>
#include <QString>

// Text made of styled runs. Line breaks ("\n") end paragraphs.
class PDFAttributedText {
public:
    struct Run {
        QString text;
        PDFTextStyle style;
    };

    PDFAttributedText() = default;
    PDFAttributedText(const QString &text, const PDFTextStyle &style);

    void append(const QString &text, const PDFTextStyle &style);
    void append(const PDFAttributedText &other);

    QString string() const;
    qsizetype length() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }
    const QList<Run> &runs() const { return m_runs; }

    // The same characters in one style.
    PDFAttributedText restyled(const PDFTextStyle &style) const;
    // Height of the text laid out at width with no bound on the height.
    qreal measuredHeight(qreal width) const;

private:
    QList<Run> m_runs;
    qsizetype m_length = 0;
};
