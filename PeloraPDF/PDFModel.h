#pragma once

#include "PDFable.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// One row of a form PDF. A plain value: QImage is implicitly shared, so a
// copy shares the pictures and a change to a copy never reaches the original.
// image, video and imageAssets are absent unless set; absent is not empty.
class PDFModel : public PDFable {
public:
    PDFModel() = default;
    PDFModel(const QString &title, const QString &body) : title(title), body(body) {}

    std::optional<QImage> image;
    std::optional<QString> video;
    std::optional<QList<QImage>> imageAssets;
    QString title;
    QString body;

    QString pdfTitle() const override { return title; }
    void setPdfTitle(const QString &t) override { title = t; }
    QString pdfBody() const override { return body; }
    void setPdfBody(const QString &b) override { body = b; }
    std::optional<QString> pdfVideo() const override { return video; }
    void setPdfVideo(const std::optional<QString> &v) override { video = v; }
};
