/*
 * Holds one PDF in memory for libqpdf and writes it back to disk. Opening reads the whole file
 * into bytes the object keeps, because libqpdf reads its objects from that buffer for as long as
 * the QPDF lives. Writing first counts the pages. It then streams QPDFWriter's output into a
 * VerifiedFileReplace through ReplacePipeline. Finally the commit reopens the written copy with
 * isWholePDF, using the new password or the one that opened the document. Documents whose objects
 * were copied in are held in m_sources until this one is destroyed.
 */
#include "PDFDocumentFile.h"

#include "SecretWipe.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace {

// Streams what QPDFWriter produces into the temporary file in large blocks (the
// writer hands over many tiny pieces): no copy of the whole document in
// memory. The first failed write stops the writer; after it nothing more is
// written and nothing throws again (finish may run while unwinding).
class ReplacePipeline : public Pipeline {
public:
    explicit ReplacePipeline(VerifiedFileReplace &file) : Pipeline("replacement file", nullptr), m_file(file)
    {
        // Reserving one block up front means appending never reallocates: a piece is appended only
        // when buffer plus piece fit within blockSize.
        m_buffer.reserve(blockSize);
    }
    void write(unsigned char const *data, size_t length) override
    {
        // Once a write has failed, the writer is stopped at its next piece and lost bytes are
        // never retried.
        if (m_failed)
            throw std::runtime_error("write failed");
        // A piece that would overflow the block empties it first. With 200 KiB buffered and a 100
        // KiB piece, 300 KiB exceeds 256 KiB, so the 200 KiB go out and the 100 KiB start a new
        // block.
        if (size_t(m_buffer.size()) + length > blockSize && !flushBlock())
            throw std::runtime_error("write failed");
        // A piece of a block or more goes straight to the file. The buffer is already empty here,
        // because buffer plus such a piece exceeds blockSize unless the buffer held nothing, so
        // byte order is kept.
        if (length >= blockSize) {
            if (!writeOut(reinterpret_cast<const char *>(data), length))
                throw std::runtime_error("write failed");
        } else {
            m_buffer.append(reinterpret_cast<const char *>(data), qsizetype(length));
        }
    }
    // The result is ignored so this never throws; a failure stays in m_failed for the caller to
    // read through failed().
    void finish() override { flushBlock(); }
    bool failed() const { return m_failed; }

private:
    static constexpr size_t blockSize = 256 * 1024;

    bool flushBlock()
    {
        if (m_failed)
            return false;
        if (m_buffer.isEmpty())
            return true;
        const bool ok = writeOut(m_buffer.constData(), size_t(m_buffer.size()));
        // Cleared even when the write failed, so its bytes are never written later out of order.
        m_buffer.clear();
        return ok;
    }
    bool writeOut(const char *data, size_t length)
    {
        if (m_file.write(data, qint64(length)))
            return true;
        m_failed = true;
        return false;
    }

    VerifiedFileReplace &m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace

// Warnings about damage libqpdf works around are not printed; only what it throws reaches callers.
PDFDocumentFile::PDFDocumentFile() : m_pdf(std::make_unique<QPDF>())
{
    m_pdf->setSuppressWarnings(true);
}

// The destructor body runs before any member is destroyed, so the QPDF also goes before the
// documents held in m_sources.
PDFDocumentFile::~PDFDocumentFile()
{
    // The document goes before the bytes it reads from.
    m_pdf.reset();
    // Overwritten before QByteArray frees it. This also runs for documents that failed to open,
    // because fromBytes drops them through their shared_ptr.
    SecretWipe::wipe(m_password);
}

std::shared_ptr<PDFDocumentFile> PDFDocumentFile::open(const QString &path, QString *error)
{
    return open(path, QString(), error);
}

std::shared_ptr<PDFDocumentFile> PDFDocumentFile::open(const QString &path, const QString &password, QString *error,
                                                       bool *passwordRefused)
{
    QFile file(path);
    // Checked apart from open so that a missing file gets its own message instead of the open
    // error text.
    if (!file.exists()) {
        *error = QStringLiteral("There is no PDF at %1.").arg(path);
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The PDF %1 could not be read: %2").arg(path, file.errorString());
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading stops early, so the device error is
    // checked to refuse a short read.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("The PDF %1 could not be read: %2").arg(path, file.errorString());
        return nullptr;
    }
    return fromBytes(bytes, path, password, error, passwordRefused);
}

std::shared_ptr<PDFDocumentFile> PDFDocumentFile::fromBytes(const QByteArray &bytes, const QString &description,
                                                            QString *error)
{
    return fromBytes(bytes, description, QString(), error);
}

std::shared_ptr<PDFDocumentFile> PDFDocumentFile::fromBytes(const QByteArray &bytes, const QString &description,
                                                            const QString &password, QString *error,
                                                            bool *passwordRefused)
{
    // Reset first so that a caller never sees a value left from an earlier call.
    if (passwordRefused)
        *passwordRefused = false;
    // Built with new because the constructor is private; the shared_ptr owns it from here.
    std::shared_ptr<PDFDocumentFile> doc(new PDFDocumentFile);
    // libqpdf is handed m_bytes, not the caller's array, so the buffer it reads from lives exactly
    // as long as the document.
    doc->m_bytes = bytes;
    // Kept as UTF-8 so writeTo can reopen the written copy with the same password; an empty
    // password is passed to libqpdf as none.
    doc->m_password = password.toUtf8();
    const QByteArray &secret = doc->m_password;
    try {
        doc->m_pdf->processMemoryFile(description.toStdString().c_str(), doc->m_bytes.constData(),
                                      size_t(doc->m_bytes.size()), secret.isEmpty() ? nullptr : secret.constData());
        // Reading the page tree here turns a damaged file into an error now
        // rather than in the middle of a change.
        QPDFPageDocumentHelper(*doc->m_pdf).getAllPages();
    } catch (const QPDFExc &e) {
        // Only qpdf_e_password counts as a refused password; every other libqpdf error is reported
        // as a file that does not open.
        if (e.getErrorCode() == qpdf_e_password) {
            if (passwordRefused)
                *passwordRefused = true;
            *error = password.isEmpty() ? QStringLiteral("%1 is locked with a password.").arg(description)
                                        : QStringLiteral("The password does not open %1.").arg(description);
        } else {
            *error =
                QStringLiteral("%1 is not a PDF that can be opened: %2").arg(description, QString::fromUtf8(e.what()));
        }
        // Returning null drops doc, whose destructor wipes the stored password.
        return nullptr;
    } catch (const std::exception &e) {
        *error = QStringLiteral("%1 is not a PDF that can be opened: %2").arg(description, QString::fromUtf8(e.what()));
        return nullptr;
    }
    return doc;
}

std::shared_ptr<PDFDocumentFile> PDFDocumentFile::empty()
{
    std::shared_ptr<PDFDocumentFile> doc(new PDFDocumentFile);
    // Made without input bytes, so m_bytes stays empty: emptyPDF builds the document itself.
    doc->m_pdf->emptyPDF();
    return doc;
}

bool PDFDocumentFile::isEncrypted() const
{
    return m_pdf->isEncrypted();
}

std::vector<QPDFPageObjectHelper> PDFDocumentFile::pages()
{
    // A new helper each call reads the page tree as it is now, so pages added or removed since
    // earlier calls are counted.
    return QPDFPageDocumentHelper(*m_pdf).getAllPages();
}

void PDFDocumentFile::keepAlive(const std::shared_ptr<PDFDocumentFile> &source)
{
    // Sources are released only when this document is destroyed, after its QPDF.
    m_sources.push_back(source);
}

bool PDFDocumentFile::hasInfo()
{
    return m_pdf->getTrailer().getKey("/Info").isDictionary();
}

std::optional<QString> PDFDocumentFile::infoText(const char *key)
{
    // The information dictionary hangs from the trailer; a missing dictionary or key, or a value
    // of another type, gives nullopt rather than an error.
    QPDFObjectHandle info = m_pdf->getTrailer().getKey("/Info");
    if (!info.isDictionary())
        return std::nullopt;
    QPDFObjectHandle value = info.getKey(key);
    if (!value.isString())
        return std::nullopt;
    // getUTF8Value decodes the PDF text string into UTF-8 whichever encoding it was stored in.
    return QString::fromStdString(value.getUTF8Value());
}

bool PDFDocumentFile::setInfoText(const char *key, const QString &value, bool create)
{
    QPDFObjectHandle trailer = m_pdf->getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        if (!create)
            return false;
        // Made indirect so that the trailer refers to it as its own object.
        info = m_pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    // toStdString gives UTF-8, which newUnicodeString stores as a PDF text string; any existing
    // entry under key is replaced.
    info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
    return true;
}

QByteArray PDFDocumentFile::toBytes(QString *error)
{
    try {
        QPDFWriter writer(*m_pdf);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // The whole output is built in memory and copied out of libqpdf's buffer into the returned
        // array.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &e) {
        *error = QStringLiteral("The PDF could not be made: %1").arg(QString::fromUtf8(e.what()));
        return QByteArray();
    }
}

bool PDFDocumentFile::writeTo(const QString &path, QString *error)
{
    return writeTo(path, WriteOptions(), error);
}

bool PDFDocumentFile::isWholePDF(const QString &path, const QByteArray &password, size_t pages, QString *why)
{
    // Read through a mapping: libqpdf reading the file itself seeks for
    // every object, which costs more than the whole check otherwise.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    const qint64 size = file.size();
    // An empty file is not mapped and gets its own reason below.
    const uchar *bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes) {
        *why = size > 0 ? file.errorString() : QStringLiteral("it is empty");
        return false;
    }
    try {
        // pdf lives inside the try block, so it is destroyed before file unmaps the bytes it reads
        // from at the end of the function.
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file that needs repair to open is not the file that was written.
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile(QFile::encodeName(path).constData(), reinterpret_cast<const char *>(bytes),
                              size_t(size), password.isEmpty() ? nullptr : password.constData());
        const size_t found = QPDFPageDocumentHelper(pdf).getAllPages().size();
        // A page count that differs rejects a copy even when it parses: with 4 pages expected and
        // 3 found, why reads "it has 3 pages instead of 4".
        if (found != pages) {
            *why = QStringLiteral("it has %1 pages instead of %2").arg(found).arg(pages);
            return false;
        }
    } catch (const std::exception &e) {
        *why = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool PDFDocumentFile::writeTo(const QString &path, const WriteOptions &options, QString *error,
                              VerifiedFileReplace::Failure *failure)
{
    VerifiedFileReplace file(path, options.confinedTo, QStringLiteral("pdf"));
    file.setMakesFolders(options.makesFolders);
    // Every failure path goes through here. A file that reports no failure of its own is given
    // other, so a false return never comes with none.
    const auto failed = [&](const QString &reason) {
        *error = reason;
        if (failure)
            *failure = file.failure() == VerifiedFileReplace::Failure::none ? VerifiedFileReplace::Failure::other
                                                                            : file.failure();
        return false;
    };
    size_t pages = 0;
    try {
        // Counted before the temporary file is opened, so a page tree that cannot be read stops
        // the write before any file exists. The count is also what the check after writing
        // expects.
        pages = this->pages().size();
    } catch (const std::exception &e) {
        return failed(QStringLiteral("The PDF could not be made: %1").arg(QString::fromUtf8(e.what())));
    }
    QString reason;
    if (!file.open(&reason))
        return failed(reason);
    // Declared outside the try so that its failed state can still be read in the catch.
    ReplacePipeline pipeline(file);
    try {
        // QPDFWriter keeps the encryption of an encrypted source as it was
        // (its passwords, permissions and method) unless told otherwise, so a
        // locked file stays locked.
        QPDFWriter writer(*m_pdf);
        writer.setOutputPipeline(&pipeline);
        // User and owner password are both the new one; every permission is granted, with full
        // printing and the metadata encrypted too.
        if (!options.newPassword.isEmpty())
            writer.setR6EncryptionParameters(options.newPassword.constData(), options.newPassword.constData(), true,
                                             true, true, true, true, true, qpdf_r3p_full, true);
        writer.write();
        pipeline.finish();
    } catch (const std::exception &e) {
        // When the pipeline itself failed, its exception is not reported here and control falls
        // through to the commit.
        if (!pipeline.failed())
            return failed(QStringLiteral("The PDF could not be made: %1").arg(QString::fromUtf8(e.what())));
    }
    // A failed write is reported by the commit with its cause.
    const QByteArray &password = options.newPassword.isEmpty() ? m_password : options.newPassword;
    // The callback runs isWholePDF on the written copy against the page count taken before
    // writing.
    if (!file.commit([&](const QString &written, QString *why) { return isWholePDF(written, password, pages, why); },
                     &reason))
        return failed(reason);
    if (failure)
        *failure = VerifiedFileReplace::Failure::none;
    return true;
}
