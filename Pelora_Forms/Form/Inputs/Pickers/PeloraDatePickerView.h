#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The calendar a date row opens below its title line. Every day the person
// picks is handed to selectedCallBack as "5-MAR-2024", the day already
// chosen too (clicked again, or Enter), so today can be chosen on a row
// that holds another date.
class PeloraDatePickerView : public QCalendarWidget {
    Q_OBJECT
public:
    explicit PeloraDatePickerView(QWidget *parent = nullptr);

    std::function<void(const QString &)> selectedCallBack;

    // The picked day, formatted, to selectedCallBack.
    void dateChanged();
    // Today, formatted, to selectedCallBack.
    void valueOfNow();
    // Shows the day without handing it on.
    void showDate(const QDate &date);

    // Day without padding, month name, full year, joined by "-": the one
    // form a date row writes. None for an invalid date.
    static std::optional<QString> dateText(const QDate &date);
    // A stored value: "5-MAR-2024", or "5 MAR 2024" as rows filled on their
    // first opening were once written (a padded day and any case of the
    // month name are read too). None for anything else.
    static std::optional<QDate> dateOf(const QString &text);
};
