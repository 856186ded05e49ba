#include "PageTextReader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

PageTextReader::PageTextReader(const QString &language) : m_api(std::make_unique<tesseract::TessBaseAPI>())
{
    // Missing or damaged data makes Init return -1 (the data folder comes
    // from TESSDATA_PREFIX, else Tesseract's own).
    m_ready = m_api->Init(nullptr, language.toUtf8().constData(), tesseract::OEM_DEFAULT) == 0;
}

PageTextReader::~PageTextReader()
{
    m_api->End();
}

QStringList PageTextReader::read(const QImage &page)
{
    QStringList lines;
    if (!m_ready || page.isNull())
        return lines;
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
    if (m_api->Recognize(nullptr) != 0)
        return lines;
    std::unique_ptr<tesseract::ResultIterator> line(m_api->GetIterator());
    if (!line)
        return lines;
    do {
        const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        const QString trimmed = text ? QString::fromUtf8(text.get()).trimmed() : QString();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    } while (line->Next(tesseract::RIL_TEXTLINE));
    m_api->Clear();
    return lines;
}
