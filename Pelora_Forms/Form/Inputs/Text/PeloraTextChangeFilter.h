#pragma once

#include <QPointer>
#include <QValidator>

#include <functional>

class QLineEdit;

// Lets a line field refuse an edit: typed keys, pasted or dropped text and
// input-method text all pass here. The filter is asked with the text as it
// was before the edit and as it would be after it (replacement() tells the
// characters the edit inserts, empty for a deletion); a refused edit leaves
// the field as it was. Text set by the program is never refused.
class PeloraTextChangeFilter : public QValidator {
    Q_OBJECT
public:
    using ShouldChange = std::function<bool(const QString &current, const QString &result)>;

    // Installs itself as field's validator.
    PeloraTextChangeFilter(QLineEdit *field, ShouldChange shouldChange);

    State validate(QString &input, int &pos) const override;

    // The characters that turned before into after: what lies between their
    // common beginning and their common end.
    static QString replacement(const QString &before, const QString &after);

private:
    QPointer<QLineEdit> m_field;
    ShouldChange m_shouldChange;
    QString m_accepted; // the field's text after the last change
};
