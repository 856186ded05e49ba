#include "PageTextReader.h"

#include "PictureShrinker.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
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

// Processor time this process has used, in seconds: what a reading costs
// whatever else the machine runs.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The page turned back by degrees clockwise (exact for quarter turns).
QImage turnedBack(const QImage &grey, int degrees)
{
    return degrees == 0 ? grey : grey.transformed(QTransform().rotate(-degrees));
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
    // Orientation detection has its own data and engine, which take a
    // fifth of a second to load: only for a page that needs it. Without the
    // data pages are still read.
    if (!m_orientationTried) {
        m_orientationTried = true;
        auto orientation = std::make_unique<tesseract::TessBaseAPI>();
        if (orientation->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0) {
            orientation->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            orientation->SetVariable("min_characters_to_try", std::to_string(orientationCharacters).c_str());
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

PageTextReader::Orientation PageTextReader::orientationOf(const QImage &grey)
{
    Orientation guess;
    if (!detectsOrientation())
        return guess;
    setImage(*m_orientation, grey);
    int degrees = 0;
    float confidence = 0;
    const char *script = nullptr;
    float scriptConfidence = 0;
    const bool found = m_orientation->DetectOrientationScript(&degrees, &confidence, &script, &scriptConfidence);
    m_orientation->Clear();
    if (found) {
        guess.degrees = ((degrees % 360) + 360) % 360;
        guess.confidence = confidence;
    }
    return guess;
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

PageTextReader::Reading PageTextReader::readAs(const QImage &grey, int pageSegmentation, double cpuSeconds)
{
    Reading reading;
    reading.pageSegmentation = pageSegmentation;
    m_api->SetPageSegMode(static_cast<tesseract::PageSegMode>(pageSegmentation));
    setImage(*m_api, grey);
    // The engine asks, word by word, whether to go on.
    struct Limit {
        double until = 0;
        bool reached = false;
    } limit{cpuSeconds > 0 ? processorSeconds() + cpuSeconds : 0};
    tesseract::ETEXT_DESC monitor;
    monitor.cancel_this = &limit;
    monitor.cancel = [](void *data, int) {
        auto *l = static_cast<Limit *>(data);
        if (l->until > 0 && processorSeconds() > l->until)
            l->reached = true;
        return l->reached;
    };
    const bool recognized = m_api->Recognize(&monitor) == 0;
    if (!recognized || limit.reached) {
        m_api->Clear();
        reading.cutShort = limit.reached;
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
        std::vector<int> heights;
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
                int left = 0, top = 0, right = 0, bottom = 0;
                if (word->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                    heights.push_back(bottom - top);
            } while (word->Next(tesseract::RIL_WORD));
        }
        reading.meanConfidence = reading.words > 0 ? confidence / float(reading.words) : 0;
        if (!heights.empty()) {
            std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
            reading.wordHeight = heights[heights.size() / 2];
        }
    }
    m_api->Clear();
    return reading;
}

PageTextReader::Reading PageTextReader::withColumns(const QImage &grey, Reading oneBlock)
{
    if (!hasColumns(grey))
        return oneBlock;
    Reading byBlocks = readAs(grey, tesseract::PSM_AUTO);
    return byBlocks.confidentCharacters >= blockReadingShare * oneBlock.confidentCharacters ? byBlocks : oneBlock;
}

QStringList PageTextReader::read(const QImage &page)
{
    if (!m_ready || page.isNull())
        return {};
    const QImage full = page.convertToFormat(QImage::Format_Grayscale8);
    // Averaged down in grey: Qt's smooth scaling would first make it 32 bits.
    const QImage grey = PictureShrinker::shrunk(full, PictureShrinker::fitted(full.size(), readingSide));
    // The turns to read the page at, in order, until one reads as text.
    // Most pages come upright; a page wider than high is mostly a page
    // photographed sideways, and reading one sideways costs two or three
    // times an upright reading: its turn is asked first.
    std::vector<int> turns;
    std::optional<Orientation> guess;
    if (grey.width() > grey.height()) {
        guess = orientationOf(grey);
        if (guess->degrees != 0 && guess->confidence >= minimumOrientationConfidence)
            turns.push_back(guess->degrees);
    }
    turns.push_back(0);
    Reading best;
    int degrees = 0;
    double firstReading = 0;
    for (size_t i = 0; i < turns.size(); ++i) {
        if (i > 0 && best.meanConfidence >= turnedPageConfidence)
            break;
        const double started = processorSeconds();
        Reading reading = readAs(turnedBack(grey, turns[i]), tesseract::PSM_SINGLE_BLOCK);
        if (i == 0)
            firstReading = processorSeconds() - started;
        if (i == 0 || reading.confidentCharacters > best.confidentCharacters) {
            best = std::move(reading);
            degrees = turns[i];
        }
        // Garbage, not nothing: read it turned as the detection says; when
        // it is unsure (or finds no text to go by, as in small print), its
        // guess first and then either way sideways.
        if (best.words == 0 || best.meanConfidence >= turnedPageConfidence || turns[i] != 0)
            continue;
        if (!guess)
            guess = orientationOf(grey);
        const auto add = [&turns](int turn) {
            if (turn != 0 && std::find(turns.begin(), turns.end(), turn) == turns.end())
                turns.push_back(turn);
        };
        add(guess->degrees);
        if (guess->confidence < minimumOrientationConfidence) {
            add(90);
            add(270);
        }
    }
    if (best.meanConfidence >= turnedPageConfidence)
        best = withColumns(turnedBack(grey, degrees), std::move(best));
    const bool unsure = best.words == 0 || best.meanConfidence < turnedPageConfidence;
    if (full.size() != grey.size() && (unsure || best.wordHeight <= smallTextHeight)) {
        const double morePixels = double(full.width()) * full.height() / (double(grey.width()) * grey.height());
        Reading larger = readAs(turnedBack(full, degrees), best.pageSegmentation,
                                largerReadingTimeFactor * morePixels * std::max(firstReading, 1.0));
        if (!larger.cutShort && larger.confidentCharacters > best.confidentCharacters)
            best = std::move(larger);
    }
    return best.lines;
}
