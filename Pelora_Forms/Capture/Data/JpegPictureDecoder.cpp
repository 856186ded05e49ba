#include "JpegPictureDecoder.h"

#include "PictureShrinker.h"

#include <QColorSpace>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;
    // Past the header: the picture's own data.
    bool inScans;
    bool tooManyScans;
    // The file ended where libjpeg looked for more, and it went on as if
    // the end marker were there: whole only when nothing else was missing
    // (judged once every scan is in); why, if not.
    bool fileEnded;
    char endMessage[JMSG_LENGTH_MAX];
    // The file, for a look at the bytes libjpeg skips.
    const uchar *bytes;
    qsizetype size;
    // The components a scan of a sequential file of several scans brought.
    unsigned scannedComponents;
};

[[noreturn]] void stopOnError(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    errors->base.format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void stopAsDamaged(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (errors->fileEnded)
        std::memcpy(errors->message, errors->endMessage, sizeof errors->message); // the cause
    else
        errors->base.format_message(cinfo, errors->message);
    errors->damaged = true;
    std::longjmp(errors->jump, 1);
}

// Whether the bytes libjpeg skipped before a marker, its warning says how
// many, are zero bytes: the padding some writers put after a scan's data.
// Anything else there is data the scan decoded to its end without: its
// codes fell out of step, and the picture above is garbled.
bool skippedOnlyPadding(j_common_ptr common)
{
    const auto *errors = reinterpret_cast<const ErrorManager *>(common->err);
    const auto *cinfo = reinterpret_cast<j_decompress_ptr>(common);
    const qsizetype skipped = errors->base.msg_parm.i[0];
    // libjpeg's place in the file is just past the last byte it skipped,
    // unless the file ended there and it read an end marker of its own.
    const JOCTET *next = cinfo->src->next_input_byte;
    qsizetype at = next > errors->bytes && next <= errors->bytes + errors->size ? next - errors->bytes - 1
                                                                                 : errors->size - 1;
    while (at >= 0 && errors->bytes[at] == 0xFF)
        --at; // a marker's 0xFF bytes, which may be repeated
    if (skipped <= 0 || at + 1 < skipped)
        return false;
    for (qsizetype i = at + 1 - skipped; i <= at; ++i)
        if (errors->bytes[i] != 0)
            return false;
    return true;
}

// libjpeg warns of data it could not decode and goes on, the rest of the
// picture grey or garbled: such a warning is a damaged file. Not every
// warning is one: zero bytes after a scan's data are padding, and a file
// missing only its end marker still has every row.
void stopOnDamage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    ++errors->base.num_warnings;
    switch (errors->base.msg_code) {
    case JWRN_JPEG_EOF: // the file ends: libjpeg reads an end marker of its own
        // Arithmetic codes read past their data as a matter of course:
        // there the end cannot be told from a cut.
        if (!errors->inScans || reinterpret_cast<j_decompress_ptr>(cinfo)->arith_code)
            stopAsDamaged(cinfo);
        if (!errors->fileEnded)
            errors->base.format_message(cinfo, errors->endMessage);
        errors->fileEnded = true;
        return;
    case JWRN_EXTRANEOUS_DATA: // bytes skipped before a marker
        // Between the header's markers they are nothing; after a scan's
        // data only zero bytes are.
        if (errors->inScans && !skippedOnlyPadding(cinfo))
            stopAsDamaged(cinfo);
        return;
    case JWRN_HIT_MARKER:        // data missing: libjpeg decodes zeros instead
    case JWRN_MUST_RESYNC:       // data missing between restart markers
    case JWRN_NOT_SEQUENTIAL:    // scans out of order
    case JWRN_BOGUS_PROGRESSION: // a progressive scan missing
    case JWRN_HUFF_BAD_CODE:     // corrupt data
    case JWRN_ARITH_BAD_CODE:
        stopAsDamaged(cinfo);
    default:
        return; // about the header's extras: an unknown JFIF version, a colour profile
    }
}

// A progressive JPEG may have any number of scans, and each goes over the
// whole picture: a small file of two thousand scans keeps a worker busy
// for twenty seconds. libjpeg asks this between rows of each scan, so it
// also notes which components each scan brings.
void limitScans(j_common_ptr common)
{
    auto *cinfo = reinterpret_cast<j_decompress_ptr>(common);
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (errors->inScans)
        for (int i = 0; i < cinfo->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
            if (cinfo->cur_comp_info[i])
                errors->scannedComponents |= 1u << cinfo->cur_comp_info[i]->component_index;
    if (cinfo->input_scan_number <= JpegPictureDecoder::maximumScans)
        return;
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
}

// Whether the scans read brought all of the picture: every coefficient of
// a progressive JPEG to its last bit, every component of a sequential one.
// Asked once every scan is in, before libjpeg lets go of what it kept.
bool everyScanIn(const jpeg_decompress_struct &cinfo, unsigned scannedComponents)
{
    if (cinfo.progressive_mode) {
        if (!cinfo.coef_bits)
            return false;
        for (int c = 0; c < cinfo.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo.coef_bits[c][k] != 0)
                    return false;
        return true;
    }
    for (int c = 0; c < cinfo.num_components; ++c)
        if (!(scannedComponents & (1u << cinfo.comp_info[c].component_index)))
            return false;
    return true;
}

// Whether the file ends in zero bytes where its data should go on: a file
// is often made at its full size and filled as its data comes, and one
// whose last part never came ends so. libjpeg reads those zeros as codes.
// A whole JPEG's data ends in the bits that pad its last byte with ones,
// or in the zero that follows a byte of 0xFF there.
bool endsInZeroFill(const ErrorManager &errors)
{
    return errors.size >= 2 && errors.bytes[errors.size - 1] == 0 && errors.bytes[errors.size - 2] != 0xFF;
}

// What the decoding keeps across libjpeg's jump back on an error: out of
// the function that sets the jump, so that nothing it changes is lost.
struct Decoding {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    DecodedPicture result;
    QByteArray iccProfile;
    std::vector<JSAMPLE> cmykRow;
};

// Bytes that the coefficients of a picture read in more than one scan take
// while it decodes (libjpeg's whole-picture buffer).
qint64 coefficientBytes(const jpeg_decompress_struct &cinfo)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo)))
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &component = cinfo.comp_info[c];
        const auto roundUp = [](qint64 value, qint64 multiple) { return (value + multiple - 1) / multiple * multiple; };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
                 roundUp(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

// Fills decoding.result; false when libjpeg stopped it. Nothing here may
// need destroying when libjpeg jumps back: all of it lives in decoding.
bool decodeInto(Decoding &decoding, const QByteArray &bytes, int longestSide, qint64 memoryLimit)
{
    jpeg_decompress_struct &cinfo = decoding.cinfo;
    cinfo.err = jpeg_std_error(&decoding.errors.base);
    decoding.errors.base.error_exit = stopOnError;
    decoding.errors.base.emit_message = stopOnDamage;
    if (setjmp(decoding.errors.jump))
        return false;
    jpeg_create_decompress(&cinfo);
    decoding.progress.progress_monitor = limitScans;
    cinfo.progress = &decoding.progress;
    decoding.errors.bytes = reinterpret_cast<const uchar *>(bytes.constData());
    decoding.errors.size = bytes.size();
    jpeg_mem_src(&cinfo, decoding.errors.bytes, static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF); // the colour profile
    jpeg_read_header(&cinfo, TRUE);
    DecodedPicture &result = decoding.result;
    result.size = QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    result.kind = QString::fromLatin1(cinfo.progressive_mode ? "a progressive JPEG" : "a JPEG");
    JOCTET *icc = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength) && icc) {
        decoding.iccProfile = QByteArray(reinterpret_cast<const char *>(icc), static_cast<qsizetype>(iccLength));
        std::free(icc);
    }

    QImage::Format format = QImage::Format_RGB32;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        // Straight into Qt's 0xffRRGGBB words.
        cinfo.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        break;
    }
    // The smallest of libjpeg's eighths that is still no smaller than the
    // picture the use needs: the rest is averaged down after.
    const QSize wanted = PictureShrinker::fitted(result.size, longestSide);
    cinfo.scale_denom = 8;
    for (cinfo.scale_num = 1; cinfo.scale_num < 8; ++cinfo.scale_num) {
        if (qint64(result.size.width()) * cinfo.scale_num >= qint64(wanted.width()) * 8 &&
            qint64(result.size.height()) * cinfo.scale_num >= qint64(wanted.height()) * 8)
            break;
    }
    jpeg_calc_output_dimensions(&cinfo);
    const QSize decoded(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    const qint64 bytesPerPixel = format == QImage::Format_Grayscale8 ? 1 : 4;
    // While it decodes: the coefficients and the decoded picture; after,
    // that picture and the one averaged down from it.
    const qint64 decodedBytes = qint64(decoded.width()) * decoded.height() * bytesPerPixel;
    result.neededBytes =
        std::max(coefficientBytes(cinfo) + decodedBytes,
                 decodedBytes + (decoded == wanted ? 0 : qint64(wanted.width()) * wanted.height() * bytesPerPixel));
    if (result.neededBytes > memoryLimit) {
        result.problem = DecodedPicture::Problem::tooLarge;
        return true;
    }
    // libjpeg's own allocations held to the same bound.
    cinfo.mem->max_memory_to_use = static_cast<long>(memoryLimit);
    decoding.errors.inScans = true;
    jpeg_start_decompress(&cinfo);
    result.picture = QImage(decoded, format);
    if (result.picture.isNull()) {
        result.problem = DecodedPicture::Problem::tooLarge;
        return true;
    }
    if (cinfo.out_color_space == JCS_CMYK)
        decoding.cmykRow.resize(size_t(decoded.width()) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar *line = result.picture.scanLine(static_cast<int>(cinfo.output_scanline));
        JSAMPROW row = cinfo.out_color_space == JCS_CMYK ? decoding.cmykRow.data() : line;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            continue;
        if (cinfo.out_color_space != JCS_CMYK)
            continue;
        // JPEG keeps CMYK inverted (Adobe's way): each of C, M, Y says how
        // much of its light is left, K too.
        auto *pixels = reinterpret_cast<QRgb *>(line);
        const JSAMPLE *cmyk = decoding.cmykRow.data();
        for (int x = 0; x < decoded.width(); ++x, cmyk += 4) {
            const int k = cmyk[3];
            pixels[x] = qRgb(k * cmyk[0] / 255, k * cmyk[1] / 255, k * cmyk[2] / 255);
        }
    }
    // A file that ended before its end marker is whole when every row came
    // from its own data (libjpeg says when it decodes zeros instead), no
    // scan is missing, and it does not end as one never filled to its end.
    const bool allScansIn = everyScanIn(cinfo, decoding.errors.scannedComponents);
    // The rest of the file up to its end marker: data left over is damage.
    jpeg_finish_decompress(&cinfo);
    if (decoding.errors.fileEnded && (!allScansIn || endsInZeroFill(decoding.errors)))
        stopAsDamaged(reinterpret_cast<j_common_ptr>(&cinfo));
    return true;
}

} // namespace

bool JpegPictureDecoder::isJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

DecodedPicture JpegPictureDecoder::decode(const QByteArray &bytes, int longestSide, qint64 memoryLimit)
{
    auto decoding = std::make_unique<Decoding>();
    const bool finished = decodeInto(*decoding, bytes, longestSide, memoryLimit);
    jpeg_destroy_decompress(&decoding->cinfo);
    DecodedPicture result = std::move(decoding->result);
    if (!finished) {
        result.picture = QImage();
        if (decoding->errors.tooManyScans) {
            result.problem = DecodedPicture::Problem::tooManyScans;
            return result;
        }
        result.problem = decoding->errors.damaged ? DecodedPicture::Problem::damaged : DecodedPicture::Problem::unreadable;
        result.detail = QString::fromLocal8Bit(decoding->errors.message);
        return result;
    }
    if (result.problem != DecodedPicture::Problem::none) {
        result.picture = QImage();
        return result;
    }
    result.picture = PictureShrinker::shrunk(result.picture, PictureShrinker::fitted(result.size, longestSide));
    if (!decoding->iccProfile.isEmpty())
        result.picture.setColorSpace(QColorSpace::fromIccProfile(decoding->iccProfile));
    return result;
}
