#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The calendar a date row opens below its title line. It starts at today;
// each day the person picks is handed to selectedCallBack as "5-MAR-2024".
class PeloraDatePickerView : public QCalendarWidget {
    Q_OBJECT
public:
    explicit PeloraDatePickerView(QWidget *parent = nullptr);

    std::function<void(const QString &)> selectedCallBack;

    // The picked day, formatted, to selectedCallBack.
    void dateChanged();
    // Today, as "5 MAR 2024" (spaces), to selectedCallBack.
    void valueOfNow();

    // Day without padding, month name, full year; none for an invalid date.
    static std::optional<QString> dateText(const QDate &date, QChar separator);
};
