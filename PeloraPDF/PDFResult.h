#pragma once

#include <QString>

// What one operation of a PDF creator did to its file, so a screen can tell
// the user: the file was written, nothing was asked of it, or the operation
// failed (the file, if any, is as it was) and why.
class PDFResult {
public:
    enum Status { written, unchanged, failed };

    PDFResult() = default;
    static PDFResult wrote(const QString &path) { return PDFResult(written, QString(), path); }
    static PDFResult nothingDone(const QString &reason, const QString &path = QString())
    {
        return PDFResult(unchanged, reason, path);
    }
    static PDFResult failure(const QString &reason, const QString &path = QString())
    {
        return PDFResult(failed, reason, path);
    }

    Status status() const { return m_status; }
    bool isWritten() const { return m_status == written; }
    bool isFailed() const { return m_status == failed; }
    // Empty when written; otherwise a sentence for the user.
    QString reason() const { return m_reason; }
    // The file the operation worked on (empty when no path could be made).
    QString path() const { return m_path; }

private:
    PDFResult(Status status, const QString &reason, const QString &path)
        : m_status(status), m_reason(reason), m_path(path)
    {
    }

    Status m_status = unchanged;
    QString m_reason;
    QString m_path;
};
