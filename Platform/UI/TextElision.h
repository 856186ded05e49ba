#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// How much of a text fits: the lines a text takes at a width, the last one
// ending in "…" when the text needs more lines than allowed.
class TextElision {
public:
    // text wrapped at word boundaries (inside a word when one does not fit
    // alone) into at most maxLines lines of width pixels; line breaks in the
    // text are kept. With maxLines 1 the text is one line, cut with "…".
    static QStringList lines(const QString &text, const QFont &font, int width, int maxLines);
    // The one-line form: text as it fits in width, ending in "…" when cut.
    static QString elided(const QString &text, const QFont &font, int width);
    // True when lines() had to cut the text.
    static bool isCut(const QString &text, const QStringList &shownLines);
    // Shows the full text as widget's tooltip while it is cut, and takes the
    // tooltip away again once it fits; a tooltip its owner set is left alone.
    // autoToolTip remembers what was set here.
    static void showFullTextAsToolTip(QWidget *widget, const QString &fullText, bool cut, QString &autoToolTip);
};
