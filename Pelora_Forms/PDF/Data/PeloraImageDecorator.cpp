/*
 * Splits a filled form's rows by whether they carry pictures, or by whether they carry a video.
 * Each method copies what it keeps into a new list; the picture and video lists come out in
 * reverse order.
 */
#include "PeloraImageDecorator.h"

#include <algorithm>

bool PeloraImageDecorator::carriesPictures(const PDFModel &row)
{
    return row.imageAssets && !row.imageAssets->isEmpty();
}

QList<PDFModel> PeloraImageDecorator::textRows(const QList<PDFModel> &rows) const
{
    QList<PDFModel> withoutPictures;
    for (const PDFModel &row : rows) {
        if (!carriesPictures(row))
            withoutPictures.append(row);
    }
    // Example: A (text), B (pictures), C (text) gives [A, C]. With only A as text, all three rows
    // return, with B's title cleared.
    if (withoutPictures.size() >= 2)
        return withoutPictures;

    QList<PDFModel> all = rows;
    for (PDFModel &row : all) {
        if (carriesPictures(row))
            row.title = QString();
    }
    return all;
}

QList<PDFModel> PeloraImageDecorator::imageRows(const QList<PDFModel> &rows) const
{
    QList<PDFModel> withPictures;
    // Walking backwards: rows [A, B, C] where A and C carry pictures give [C, A].
    std::copy_if(rows.crbegin(), rows.crend(), std::back_inserter(withPictures), carriesPictures);
    return withPictures;
}

QList<PDFModel> PeloraImageDecorator::rowsWithoutVideo(const QList<PDFModel> &rows) const
{
    QList<PDFModel> withoutVideo;
    std::copy_if(rows.crbegin(), rows.crend(), std::back_inserter(withoutVideo),
                 [](const PDFModel &row) { return !row.video.has_value(); });
    return withoutVideo;
}
