#pragma once

#include <QImage>
#include <QList>

// The pages of one document scan, in the order they were taken.
struct DocumentCameraScan {
    QList<QImage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    QImage imageOfPage(int index) const { return pages.value(index); }
};
