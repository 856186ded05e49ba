// The PDF peer's job done by our PDF maker, as a program of its own, for a
// whole-process comparison (start, fonts, layout, file written, exit):
//   FormPDFWholeProcess ROWS OUT.pdf
// The rows are the peer's: "Question i" with a wrapped answer, under a
// letterhead and the heading "Inspection form". bench/compare-pdf-peer runs
// both programs side by side.
#include "PDFCreator.h"
#include "PDFModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROWS OUT.pdf\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = QString::fromLocal8Bit(argv[1]).toInt();
    const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[2]));

    QList<PDFModel> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append(PDFModel(QStringLiteral("Question %1").arg(i),
                             QStringLiteral("Answer text for row %1. ").arg(i).repeated(3).trimmed()));

    // The creator writes into a Documents folder; the file is moved to OUT.
    QTemporaryDir documents(QFileInfo(out).absolutePath() + QStringLiteral("/.form-pdf-XXXXXX"));
    PDFCreator::setDocumentsRoot(documents.path());
    const PDFCreator creator(rows, QStringLiteral("form"), QStringLiteral("Inspection form"), PDFFont(), std::nullopt,
                             std::nullopt, std::nullopt, QStringLiteral("Company\nDetail"));
    if (!creator.result().isWritten()) {
        std::fprintf(stderr, "%s\n", qPrintable(creator.result().reason()));
        return 1;
    }
    QFile::remove(out);
    if (!QFile::rename(creator.result().path(), out)) {
        std::fprintf(stderr, "could not move the PDF to %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
