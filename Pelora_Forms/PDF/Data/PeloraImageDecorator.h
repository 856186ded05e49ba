#pragma once

#include "PDFModel.h"

#include <QList>

// Sorts the rows of a filled form for the preview document: the rows for its
// text table and the rows that get picture pages of their own. Stateless;
// every call returns a new list and leaves its input alone.
class PeloraImageDecorator {
public:
    PeloraImageDecorator() = default;
    virtual ~PeloraImageDecorator() = default;

    // The rows without pictures when there are at least two of them;
    // otherwise every row, the titles of rows with pictures emptied.
    virtual QList<PDFModel> textRows(const QList<PDFModel> &rows) const;
    // The rows with pictures, last first: each picture page goes in straight
    // after the table, so adding them last-first leaves them in list order.
    virtual QList<PDFModel> imageRows(const QList<PDFModel> &rows) const;
    // The rows without a video, last first.
    virtual QList<PDFModel> rowsWithoutVideo(const QList<PDFModel> &rows) const;

    // An empty list of pictures counts as none.
    static bool carriesPictures(const PDFModel &row);
};
