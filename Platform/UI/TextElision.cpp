/*
 * Fits text into a pixel width for display. elided() flattens the text to one line and cuts it
 * with an ellipsis only when its full advance exceeds the width. lines() lays the text out with
 * QTextLayout, keeps line breaks as forced breaks and passes everything past the last allowed line
 * to elided(). isCut() compares lines() output with the source, ignoring whitespace.
 * showFullTextAsToolTip() uses that answer to set a widget's tooltip, and the caller's autoToolTip
 * string records which tooltip it set.
 */
#include "TextElision.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace {
// Both '\n' and U+2028 become spaces so words stay apart on one line; the overflow that lines()
// passes in still holds U+2028 separators.
QString oneLine(QString text)
{
    // A single line shows line breaks as spaces.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text;
}
} // namespace

QString TextElision::elided(const QString &text, const QFont &font, int width)
{
    const QString line = oneLine(text);
    const QFontMetrics fm(font);
    // Text that fits comes back whole, without going through elidedText.
    if (fm.horizontalAdvance(line) <= width)
        return line;
    // A negative width is clamped to 0 before elidedText.
    return fm.elidedText(line, Qt::ElideRight, std::max(0, width));
}

QStringList TextElision::lines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty())
        return {};
    // A maxLines of 0 or below is treated as 1, giving one elided line rather than none.
    if (maxLines <= 1)
        return {elided(text, font, width)};

    QString laid = text;
    // QTextLayout takes U+2028 as a forced line break, so each '\n' is turned into one before
    // layout.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans; // start, length
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Every line gets the same width, clamped to at least 1 pixel.
        line.setLineWidth(std::max(1, width));
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    QStringList out;
    const int shown = std::min<int>(maxLines, static_cast<int>(spans.size()));
    for (int i = 0; i < shown; ++i) {
        const bool last = i == shown - 1;
        const bool more = spans.size() > maxLines;
        if (last && more) {
            // The last line takes everything left, cut to fit.
            out.append(elided(laid.mid(spans[i].first).trimmed(), font, width));
        } else {
            QString line = laid.mid(spans[i].first, spans[i].second);
            // A forced break stays at the end of its line's span, so it is removed before the line
            // is shown.
            line.remove(QChar::LineSeparator);
            out.append(line.trimmed());
        }
    }
    return out;
}

// Example: "a b" shown as ["a", "b"] joins to "ab", which equals "ab" once whitespace goes, so it
// is not cut; an elided last line adds "…", so it differs.
bool TextElision::isCut(const QString &text, const QStringList &shownLines)
{
    // Whitespace only moves between lines; anything else missing was cut.
    QString shown = shownLines.join(QString());
    QString full = text;
    shown.remove(QRegularExpression(QStringLiteral("\\s")));
    full.remove(QRegularExpression(QStringLiteral("\\s")));
    return shown != full;
}

void TextElision::showFullTextAsToolTip(QWidget *widget, const QString &fullText, bool cut, QString &autoToolTip)
{
    const QString current = widget->toolTip();
    // The tooltip counts as set here only while it still equals the text stored in autoToolTip; an
    // empty autoToolTip never matches, so a tooltip set by the widget's owner is neither replaced
    // nor cleared.
    const bool ours = !autoToolTip.isEmpty() && current == autoToolTip;
    if (cut) {
        // Only an empty tooltip or one set here earlier is replaced, and not when it already shows
        // fullText.
        if (current != fullText && (current.isEmpty() || ours)) {
            autoToolTip = fullText;
            widget->setToolTip(fullText);
        }
    } else if (ours) {
        // Once the text fits, the tooltip set here is removed and autoToolTip cleared, so a later
        // tooltip from the owner is not taken for ours.
        widget->setToolTip(QString());
        autoToolTip.clear();
    }
}
