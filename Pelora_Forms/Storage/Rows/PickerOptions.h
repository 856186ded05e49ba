#pragma once

#include <QString>
#include <QStringList>

// The choices of an options row, however they come (typed in the builder or
// imported from a template file): each trimmed, empty ones dropped, so
// " Ipsium" and a blank choice never reach a picker.
class PickerOptions {
public:
    PickerOptions() = delete;

    static QStringList cleaned(const QStringList &options);
    // Options typed as one text, "," between them ("Lorem, Ipsium").
    static QStringList fromText(const QString &text);
};
