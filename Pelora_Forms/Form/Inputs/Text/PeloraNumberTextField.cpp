/*
 * A numeric row field. A change filter refuses any edit that inserts characters and leaves text
 * that is not number-shaped; listenForChanges then stores each shown text as it is.
 */
#include "PeloraNumberTextField.h"

#include "PeloraTextChangeFilter.h"

PeloraNumberTextField::PeloraNumberTextField(std::shared_ptr<PeloraRowInputTemplate> inputTemplate, QWidget *parent)
    : PeloraRowTextField(std::move(inputTemplate), parent)
{
    setObjectName(QStringLiteral("numberTextField"));
    new PeloraTextChangeFilter(
        this, [](const QString &current, const QString &result) { return shouldChangeText(current, result); });
    // The decimal pad of an on-screen keyboard.
    setInputMethodHints(inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    listenForChanges();
}

bool PeloraNumberTextField::shouldChangeText(const QString &current, const QString &result, const QLocale &locale)
{
    // An edit that inserts nothing, a pure deletion, is always taken. For example, "abc" to "ab"
    // inserts "" and passes, while "1.5" to "1.5x" inserts "x" and fails the shape test.
    return PeloraTextChangeFilter::replacement(current, result).isEmpty() || isNumberText(result, locale);
}

bool PeloraNumberTextField::isNumberText(const QString &text, const QLocale &locale)
{
    // The scan goes left to right: an optional leading '-', then digits, with the locale separator
    // allowed once. With "." as separator, "-1.5" passes, "1.2.3" fails at the second ".", and ""
    // passes because the loop never runs.
    const QString separator = locale.decimalPoint();
    qsizetype at = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool separated = false;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++at;
        } else if (!separated && !separator.isEmpty() && QStringView(text).mid(at).startsWith(separator)) {
            separated = true;
            at += separator.size();
        } else {
            return false;
        }
    }
    return true;
}
