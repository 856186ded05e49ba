#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

// A text row of the settings editors: a white card with rounded corners and
// a gray shadow, holding a plain text field 44 points high that shows the
// placeholder (as given, not localised) while empty. The field is bound both
// ways to a text: every keystroke sends the text at once, and a text the
// value gets from elsewhere (a read) shows in the field.
class CompanyViewRow : public QWidget {
    Q_OBJECT
public:
    CompanyViewRow(CurrentValueSubject<QString> &valueFromParent, const QString &keyFromParent,
                   QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_field; }
    QString keyFromParent() const { return m_key; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect cardRect() const;

    QLineEdit *m_field;
    QString m_key;
    std::optional<Cancellable> m_binding;
};
