#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace tesseract {
class TessBaseAPI;
}

// One Tesseract engine in this process: reads the lines of text of a page.
// Used by the helper program only; the app reads pages through it.
class PageTextReader {
public:
    explicit PageTextReader(const QString &language);
    ~PageTextReader();
    PageTextReader(const PageTextReader &) = delete;
    PageTextReader &operator=(const PageTextReader &) = delete;

    // False when the language data could not be loaded.
    bool isReady() const { return m_ready; }

    // The page's lines, top to bottom, without blank ones.
    QStringList read(const QImage &page);

private:
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    bool m_ready = false;
};
