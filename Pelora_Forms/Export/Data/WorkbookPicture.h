#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// A picture ready for the workbook writer: data in a format the writer takes
// (JPEG, PNG, GIF or BMP) with the pixel size and resolution the writer will
// read from it. The writer draws a picture at its pixel size scaled by
// 96 / dpi, so the scale that gives an exact on-sheet size needs both.
struct WorkbookPicture {
    QByteArray data;
    int width = 0;
    int height = 0;
    double xDpi = 96;
    double yDpi = 96;

    // The picture as stored; a format the writer does not take (WebP, HEIC
    // through a plug-in, ...) is converted to PNG. None when the data is no
    // picture at all.
    static std::optional<WorkbookPicture> from(const QByteArray &data);
    // The picture for a place `shown` pixels large: one with more than
    // `detail` times those pixels on both sides is scaled down (its shape
    // kept) until one side has just that, turned upright as the camera meant
    // it, and saved again (JPEG, or PNG when it is see-through). A camera's
    // photo then weighs what a cell shows, not what the camera took.
    static std::optional<WorkbookPicture> from(const QByteArray &data, QSize shown, int detail);

    // The scale factors that show the picture `w` by `h` pixels on the sheet.
    double xScaleFor(int w) const { return w / (width * 96.0 / xDpi); }
    double yScaleFor(int h) const { return h / (height * 96.0 / yDpi); }
};
