#pragma once

#include <QString>
#include <QTime>
#include <QTimeEdit>

#include <functional>
#include <optional>

// The 24-hour time field a time row opens below its title line. It starts
// at the current time; each time the person sets (typing, arrow keys or the
// mouse wheel) is handed to selectedCallBack as "07:05".
class PeloraTimePickerView : public QTimeEdit {
    Q_OBJECT
public:
    explicit PeloraTimePickerView(QWidget *parent = nullptr);

    std::function<void(const QString &)> selectedCallBack;

    // The set time, formatted, to selectedCallBack.
    void dateChanged();
    // The current time, formatted, to selectedCallBack.
    void valueOfNow();

    // Two-digit hour (0 to 23) and minute; none for an invalid time.
    static std::optional<QString> timeText(const QTime &time);
};
