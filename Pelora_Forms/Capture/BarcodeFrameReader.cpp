/*
 * Decodes barcodes from camera frames on a one-thread pool and reports the first accepted code
 * through codeRead. offer() drops frames while a decode is running and posts each result back
 * through a queued call to decoded(). decoded() clears the busy flag, counts the frame and applies
 * the agreement rule for unsure readings. m_stopped ends all work: stop(), the first emitted code
 * and the destructor each set it. reading() is static, so read() decodes a single frame without an
 * instance.
 */
#include "BarcodeFrameReader.h"

#include "BarcodeDecoder.h"

BarcodeFrameReader::BarcodeFrameReader(QObject *parent) : QObject(parent)
{
    m_worker.setMaxThreadCount(1);
}

BarcodeFrameReader::~BarcodeFrameReader()
{
    // Set before waiting, so no new task is started while the pool drains.
    m_stopped = true;
    m_worker.waitForDone();
}

void BarcodeFrameReader::offer(const QVideoFrame &frame)
{
    if (m_stopped || !frame.isValid())
        return;
    // m_busy is cleared only in decoded(), so every frame offered between the start of a decode
    // and its result is counted as dropped.
    if (m_busy) {
        ++m_dropped;
        return;
    }
    m_busy = true;
    // The task holds its own copy of the frame, so the camera can go on delivering frames while
    // this one is decoded.
    m_worker.start([this, frame] {
        const std::optional<BarcodeDecoder::Reading> code = reading(frame);
        // Back on the main thread; the destructor waits for this task, and
        // deleting the reader drops the call still queued.
        QMetaObject::invokeMethod(
            this, [this, code] { decoded(code); }, Qt::QueuedConnection);
    });
}

void BarcodeFrameReader::decoded(const std::optional<BarcodeDecoder::Reading> &code)
{
    // Cleared before the early returns, so the next frame is taken even when this one gave no
    // code. m_decoded counts every finished decode, with or without a code.
    m_busy = false;
    ++m_decoded;
    if (m_stopped || !code)
        return;
    // Unsure "123" then unsure "123": the first is stored and the second matches and is emitted.
    // Unsure "123" then unsure "1234": "1234" is stored and waits for agreement. A sure reading is
    // emitted at once, whatever m_unsure holds.
    if (!code->sure && m_unsure != code->text) {
        m_unsure = code->text;
        return;
    }
    // Set before the signal, so a result still queued, or a frame offered from a slot, cannot emit
    // a second code.
    m_stopped = true;
    emit codeRead(code->text);
}

void BarcodeFrameReader::stop()
{
    m_stopped = true;
}

std::optional<QString> BarcodeFrameReader::read(const QVideoFrame &frame)
{
    // Decodes a single frame only; the agreement across frames in decoded() does not apply.
    return BarcodeDecoder::sureText(reading(frame));
}

std::optional<BarcodeDecoder::Reading> BarcodeFrameReader::reading(const QVideoFrame &frame)
{
    QVideoFrame mapped(frame);
    // A frame that cannot be mapped for reading gives no code and is not converted.
    if (!mapped.map(QVideoFrame::ReadOnly))
        return std::nullopt;
    const int width = mapped.width();
    const int height = mapped.height();
    const uchar *plane = mapped.bits(0);
    const int stride = mapped.bytesPerLine(0);
    std::optional<BarcodeDecoder::Reading> code;
    bool converted = false;
    switch (mapped.pixelFormat()) {
    // The first plane is the luminance.
    case QVideoFrameFormat::Format_Y8:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
        // The stride is passed so that row padding is skipped.
        code = BarcodeDecoder::reading(plane, width, height, stride);
        break;
    // Packed: every other byte is a luminance.
    case QVideoFrameFormat::Format_YUYV:
        // YUYV bytes run Y U Y V, so the luminance sits at even offsets.
        code = BarcodeDecoder::reading(plane, width, height, stride, 2);
        break;
    case QVideoFrameFormat::Format_UYVY:
        // UYVY bytes run U Y V Y, so reading starts one byte in; a null plane stays null instead
        // of being offset.
        code = BarcodeDecoder::reading(plane ? plane + 1 : nullptr, width, height, stride, 2);
        break;
    default:
        converted = true;
        break;
    }
    // Unmapped before the conversion below, which works from the original frame and not from the
    // mapped bits.
    mapped.unmap();
    if (converted)
        code = BarcodeDecoder::reading(frame.toImage());
    return code;
}
