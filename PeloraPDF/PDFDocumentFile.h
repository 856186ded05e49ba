#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One PDF held in memory for changing with libqpdf, and the one way PDFs reach
// the disk: a temporary file in the target folder renamed over the target, so
// a failed write leaves the old file byte for byte.
//
// The whole file is read into memory first: the document never depends on the
// file it came from, which a write then replaces.
//
// An encrypted file opens with its password and is written back encrypted
// the same way (same passwords, permissions and method): a change never
// removes a lock.
class PDFDocumentFile {
public:
    // Null when the file is missing or is no PDF; error says why.
    static std::shared_ptr<PDFDocumentFile> open(const QString &path, QString *error);
    // The same for a file that may be locked; a password that does not open
    // it is an error too (passwordRefused set, when given).
    static std::shared_ptr<PDFDocumentFile> open(const QString &path, const QString &password, QString *error,
                                                 bool *passwordRefused = nullptr);
    static std::shared_ptr<PDFDocumentFile> fromBytes(const QByteArray &bytes, const QString &description,
                                                      QString *error);
    static std::shared_ptr<PDFDocumentFile> fromBytes(const QByteArray &bytes, const QString &description,
                                                      const QString &password, QString *error,
                                                      bool *passwordRefused = nullptr);
    // A document without pages, for documents that begin none.
    static std::shared_ptr<PDFDocumentFile> empty();

    ~PDFDocumentFile();
    PDFDocumentFile(const PDFDocumentFile &) = delete;
    PDFDocumentFile &operator=(const PDFDocumentFile &) = delete;

    QPDF &pdf() { return *m_pdf; }
    bool isEncrypted() const;
    std::vector<QPDFPageObjectHelper> pages();

    // Objects copied from another document read their data from it until this
    // one is written: keep it alive that long.
    void keepAlive(const std::shared_ptr<PDFDocumentFile> &source);

    // The document-information entries (Title, Author, Subject, Creator...).
    // Absent when there is no such entry or it holds no text.
    std::optional<QString> infoText(const char *key);
    bool hasInfo();
    // False (and nothing changed) when the document has no information dictionary
    // and create is false.
    bool setInfoText(const char *key, const QString &value, bool create = false);

    // Empty with error set when the document cannot be serialised.
    QByteArray toBytes(QString *error);
    bool writeTo(const QString &path, QString *error);
    // Writes bytes the same way: temporary file in the same folder, then rename.
    static bool writeBytes(const QByteArray &bytes, const QString &path, QString *error);

private:
    PDFDocumentFile();

    QByteArray m_bytes; // the input source of m_pdf; must outlive it
    std::unique_ptr<QPDF> m_pdf;
    std::vector<std::shared_ptr<PDFDocumentFile>> m_sources;
};
