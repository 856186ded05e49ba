#pragma once

#include "PDFListCardCell.h"

#include <QWidget>

// One card of the stamp list: a PDF list card whose PDF picture is in the app
// colour on a white badge (so it shows on the card), with the stamp's name
// and an empty second line.
class StampListCardCell : public PDFListCardCell {
    Q_OBJECT
public:
    explicit StampListCardCell(QWidget *parent = nullptr);
};
