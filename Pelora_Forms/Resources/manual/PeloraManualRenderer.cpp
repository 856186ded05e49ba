// Renders the user guide text (manual.txt) into the bundled "manual.pdf" at
// build time, with the app's own paginated text document: "# " gives the
// heading, each "## " section a label and its paragraphs the text below it.
// The guide keeps the side margins the form PDFs keep (30 points), and is
// not made at all without its fonts.
#include "PDFCreator.h"
#include "PDFTableLayout.h"
#include "PDFTypefaces.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: PeloraManualRenderer <manual.txt> <manual.pdf>\n");
        return 2;
    }
    QFile input(arguments.at(1));
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(input.fileName()), qPrintable(input.errorString()));
        return 1;
    }

    QString heading;
    QList<PDFModel> sections;
    QTextStream in(&input);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("## "))) {
            sections.append(PDFModel(line.mid(3), QString()));
        } else if (line.startsWith(QLatin1String("# "))) {
            heading = line.mid(2);
        } else if (!line.isEmpty() && !sections.isEmpty()) {
            QString &body = sections.last().body;
            body += (body.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
    }
    if (heading.isEmpty() || sections.isEmpty()) {
        std::fprintf(stderr, "%s: a \"# \" heading and at least one \"## \" section are needed\n",
                     qPrintable(input.fileName()));
        return 1;
    }

    PDFTypefaces::load();
    const QString noFonts = PDFTypefaces::unavailableReason();
    if (!noFonts.isEmpty()) {
        std::fprintf(stderr, "%s The user guide was not made.\n", qPrintable(noFonts));
        return 1;
    }
    // No title and no folder: the creator writes no file of its own.
    PDFCreator creator({}, std::nullopt, std::nullopt, PDFFont::medium, std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt);
    creator.setPdfFont(PDFFont::medium);
    creator.setFolderName(heading);
    creator.setDataList(sections);
    // The text's frame runs between the side margins; top and foot as they are.
    creator.setMarginPoint(QPointF(PDFTableLayout::textLeft, creator.marginPoint().y()));
    const QByteArray pdf = creator.prepareData();
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "the user guide could not be drawn\n");
        return 1;
    }
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly) || output.write(pdf) != pdf.size() || !output.commit()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(output.fileName()), qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
