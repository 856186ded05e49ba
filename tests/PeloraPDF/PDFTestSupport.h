/*
 * Points the creator's Documents root and the file replacer's temporary root into a fresh
 * temporary folder for each test. The creator's previous root is restored when the test ends.
 * SetUp must have run before documents(), pdfPath() or allFiles() name anything real. Tests build
 * their input with the solid() and rows() helpers and look for output at pdfPath().
 */
#pragma once

#include "FileSizeLimit.h"
#include "FileTree.h"
#include "PDFCreator.h"
#include "PDFModel.h"
#include "VerifiedFileReplace.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// A temporary Documents folder handed to the framework for one test.
class PDFTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The Documents root is static on PDFCreator and shared by all tests, so it is saved here
        // for TearDown to put back.
        m_previousRoot = PDFCreator::documentsRoot();
        PDFCreator::setDocumentsRoot(documents());
        // Temporaries inside the test's folder: one left behind shows in allFiles().
        VerifiedFileReplace::setTemporaryRoot(m_dir.path() + QStringLiteral("/Temporary"));
    }
    void TearDown() override
    {
        PDFCreator::setDocumentsRoot(m_previousRoot);
        VerifiedFileReplace::setTemporaryRoot(QString());
    }

    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString pdfPath(const QString &folder, const QString &title) const
    {
        // For example, folder "Site" and title "Form" give
        // <temporary>/Documents/PDF/Site/Form.pdf.
        return documents() + QStringLiteral("/PDF/") + folder + QLatin1Char('/') + title + QStringLiteral(".pdf");
    }
    // Every file below the temporary folder, relative to it.
    QStringList allFiles() const { return filesBelow(m_dir.path()); }
    QString tempPath() const { return m_dir.path(); }

    // A single-colour RGB32 image, 40x40 by default, so a rendered page holds that colour over the
    // picture's whole box.
    static QImage solid(const QColor &colour, int width = 40, int height = 40)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // For example, rows(2) gives ("Field 0", "Answer 0") and ("Field 1", "Answer 1").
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
