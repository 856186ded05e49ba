#include "PageTextReader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QRect>
#include <QTransform>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Words at or above this confidence count as text that was found.
constexpr float confidentWord = 70.0F;

void setImage(tesseract::TessBaseAPI &api, const QImage &grey)
{
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, static_cast<int>(grey.bytesPerLine()));
}

bool isText(tesseract::PolyBlockType type)
{
    switch (type) {
    case tesseract::PT_FLOWING_TEXT:
    case tesseract::PT_HEADING_TEXT:
    case tesseract::PT_PULLOUT_TEXT:
    case tesseract::PT_CAPTION_TEXT:
    case tesseract::PT_TABLE:
        return true;
    default:
        return false;
    }
}

} // namespace

PageTextReader::PageTextReader(const QString &language) : m_api(std::make_unique<tesseract::TessBaseAPI>())
{
    // Missing or damaged data makes Init return -1 (the data folder comes
    // from TESSDATA_PREFIX, else Tesseract's own).
    m_ready = m_api->Init(nullptr, language.toUtf8().constData(), tesseract::OEM_DEFAULT) == 0;
}

bool PageTextReader::detectsOrientation()
{
    // Orientation detection has its own data and engine, which take half a
    // second to load: only for a page that needs it. Without the data pages
    // are still read.
    if (!m_orientationTried) {
        m_orientationTried = true;
        auto orientation = std::make_unique<tesseract::TessBaseAPI>();
        if (orientation->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0) {
            orientation->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            // Twenty characters tell a page's turn as surely as the fifty
            // the engine would try, in half the time.
            orientation->SetVariable("min_characters_to_try", "20");
            m_orientation = std::move(orientation);
        }
    }
    return m_orientation != nullptr;
}

PageTextReader::~PageTextReader()
{
    if (m_orientation)
        m_orientation->End();
    m_api->End();
}

int PageTextReader::turnedBy(const QImage &grey)
{
    if (!detectsOrientation())
        return 0;
    setImage(*m_orientation, grey);
    int degrees = 0;
    float confidence = 0;
    const char *script = nullptr;
    float scriptConfidence = 0;
    const bool found =
        m_orientation->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
    m_orientation->Clear();
    if (!found || confidence < minimumOrientationConfidence)
        return 0;
    return ((degrees % 360) + 360) % 360;
}

bool PageTextReader::hasColumns(const QImage &grey)
{
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    setImage(*m_api, grey);
    std::vector<QRect> blocks;
    {
        const std::unique_ptr<tesseract::PageIterator> block(m_api->AnalyseLayout());
        if (block) {
            do {
                int left = 0, top = 0, right = 0, bottom = 0;
                if (isText(block->BlockType()) &&
                    block->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom))
                    blocks.emplace_back(QPoint(left, top), QPoint(right, bottom));
            } while (block->Next(tesseract::RIL_BLOCK));
        }
    }
    m_api->Clear();
    // A column is a block at least a fifth of the page wide and a few lines
    // high; two of them side by side, mostly level with each other, make
    // columns. Narrow blocks (line numbers, a stray mark) do not count.
    const int minimumWidth = grey.width() / 5;
    const int minimumHeight = grey.height() / 20;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QRect &a = blocks[i];
        if (a.width() < minimumWidth || a.height() < minimumHeight)
            continue;
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            const QRect &b = blocks[j];
            if (b.width() < minimumWidth || b.height() < minimumHeight)
                continue;
            const bool apart = a.right() < b.left() || b.right() < a.left();
            const int level = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            if (apart && level > std::min(a.height(), b.height()) / 2)
                return true;
        }
    }
    return false;
}

PageTextReader::Reading PageTextReader::readAs(const QImage &grey, int pageSegmentation)
{
    Reading reading;
    m_api->SetPageSegMode(static_cast<tesseract::PageSegMode>(pageSegmentation));
    setImage(*m_api, grey);
    if (m_api->Recognize(nullptr) != 0) {
        m_api->Clear();
        return reading;
    }
    {
        const std::unique_ptr<tesseract::ResultIterator> line(m_api->GetIterator());
        if (line) {
            do {
                const std::unique_ptr<char[]> text(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
                const QString trimmed = text ? QString::fromUtf8(text.get()).trimmed() : QString();
                if (!trimmed.isEmpty())
                    reading.lines.append(trimmed);
            } while (line->Next(tesseract::RIL_TEXTLINE));
        }
        const std::unique_ptr<tesseract::ResultIterator> word(m_api->GetIterator());
        float confidence = 0;
        if (word) {
            do {
                const std::unique_ptr<char[]> text(word->GetUTF8Text(tesseract::RIL_WORD));
                if (!text)
                    continue;
                const float sure = word->Confidence(tesseract::RIL_WORD);
                ++reading.words;
                confidence += sure;
                if (sure >= confidentWord)
                    reading.confidentCharacters += static_cast<int>(std::strlen(text.get()));
            } while (word->Next(tesseract::RIL_WORD));
        }
        reading.meanConfidence = reading.words > 0 ? confidence / float(reading.words) : 0;
    }
    m_api->Clear();
    return reading;
}

PageTextReader::Reading PageTextReader::readAsLaidOut(const QImage &grey)
{
    if (!hasColumns(grey))
        return readAs(grey, tesseract::PSM_SINGLE_BLOCK);
    Reading byBlocks = readAs(grey, tesseract::PSM_AUTO);
    Reading oneBlock = readAs(grey, tesseract::PSM_SINGLE_BLOCK);
    return byBlocks.confidentCharacters >= blockReadingShare * oneBlock.confidentCharacters ? byBlocks : oneBlock;
}

QStringList PageTextReader::read(const QImage &page)
{
    if (!m_ready || page.isNull())
        return {};
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // Most pages come upright: they are read once, without asking for the
    // turn.
    Reading asItCame = readAsLaidOut(grey);
    if (asItCame.words == 0 || asItCame.meanConfidence >= turnedPageConfidence)
        return asItCame.lines;
    const int turned = turnedBy(grey);
    if (turned == 0)
        return asItCame.lines;
    Reading upright = readAsLaidOut(grey.transformed(QTransform().rotate(-turned)));
    return upright.confidentCharacters >= asItCame.confidentCharacters ? upright.lines : asItCame.lines;
}
