#pragma once

#include "VerifiedFileReplace.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One PDF held in memory for changing with libqpdf, and the one way PDFs reach
// the disk: through VerifiedFileReplace, a private temporary file, every write
// checked, synced, reopened with libqpdf (no repair allowed) and its pages
// counted, then renamed over the target once. A failed write leaves the old
// file byte for byte; a symbolic link is never written through.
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

    // How a document reaches its file.
    struct WriteOptions {
        // No link is followed below this folder (the Documents folder);
        // empty: the file's own folder.
        QString confinedTo;
        // Missing folders between confinedTo and the file are made.
        bool makesFolders = false;
        // Not empty: the copy is encrypted with AES-256 (revision 6), user
        // and owner password both this UTF-8 text.
        QByteArray newPassword;
    };

    // Empty with error set when the document cannot be serialised.
    QByteArray toBytes(QString *error);
    bool writeTo(const QString &path, QString *error);
    // False, with the reason and what kind of failure it was, when the file
    // was left as it was.
    bool writeTo(const QString &path, const WriteOptions &options, QString *error,
                 VerifiedFileReplace::Failure *failure = nullptr);
    // Whether the file is a whole PDF of that many pages: it opens with the
    // password (empty: none) without libqpdf having to repair it.
    static bool isWholePDF(const QString &path, const QByteArray &password, size_t pages, QString *why);

private:
    PDFDocumentFile();

    QByteArray m_bytes;    // the input source of m_pdf; must outlive it
    QByteArray m_password; // what opened it, to check the written copy; wiped at the end
    std::unique_ptr<QPDF> m_pdf;
    std::vector<std::shared_ptr<PDFDocumentFile>> m_sources;
};
