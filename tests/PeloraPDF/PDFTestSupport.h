#pragma once

#include "PDFCreator.h"
#include "PDFModel.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

// A temporary Documents folder handed to the framework for one test.
class PDFTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousRoot = PDFCreator::documentsRoot();
        PDFCreator::setDocumentsRoot(documents());
    }
    void TearDown() override { PDFCreator::setDocumentsRoot(m_previousRoot); }

    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString pdfPath(const QString &folder, const QString &title) const
    {
        return documents() + QStringLiteral("/PDF/") + folder + QLatin1Char('/') + title + QStringLiteral(".pdf");
    }
    // Every file below the temporary folder, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(m_dir.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }
    QString tempPath() const { return m_dir.path(); }

    static QImage solid(const QColor &colour, int width = 40, int height = 40)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    static QList<PDFModel> rows(int count, const QString &prefix = QStringLiteral("Field"))
    {
        QList<PDFModel> list;
        for (int i = 0; i < count; ++i)
            list.append(PDFModel(QStringLiteral("%1 %2").arg(prefix).arg(i), QStringLiteral("Answer %1").arg(i)));
        return list;
    }

private:
    QTemporaryDir m_dir;
    QString m_previousRoot;
};

// While it lives, files this process writes may not grow past limit bytes:
// a write past it fails the way a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_previous;
        l.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
