#pragma once

#include "CompanyViewRow.h"

// A text row of the stamp editor: the same card and field as the letterhead's.
class StampRow : public CompanyViewRow {
    Q_OBJECT
public:
    StampRow(CurrentValueSubject<QString> &valueFromParent, const QString &keyFromParent, QWidget *parent = nullptr);
};
