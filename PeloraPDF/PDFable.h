#pragma once

#include <QString>

#include <optional>

// The three text-like properties every PDF row offers; nothing reads rows
// through it, but callers may write generic code against it.
class PDFable {
public:
    virtual ~PDFable() = default;

    virtual QString pdfTitle() const = 0;
    virtual void setPdfTitle(const QString &title) = 0;
    virtual QString pdfBody() const = 0;
    virtual void setPdfBody(const QString &body) = 0;
    virtual std::optional<QString> pdfVideo() const = 0;
    virtual void setPdfVideo(const std::optional<QString> &video) = 0;
};
