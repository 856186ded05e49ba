/*
 * Reads an .xlsx package back for tests by running the `unzip` command for each member it needs
 * and parsing that member's XML with QXmlStreamReader. member is the one way in to the package
 * bytes. sharedStrings, sheet, sheetNames, pictures and cellStyles each read their own members and
 * keep no state between calls, so they can be called in any order, and each call runs unzip again.
 * sheet resolves shared-string indexes through sharedStrings, and Cell::style indexes the list
 * that cellStyles returns. pictures follows the sheet's relationship part to its drawing, then the
 * drawing's relationship part to the image bytes.
 */
#pragma once

// Reads a written .xlsx the way another program would: the members come out
// of the package through `unzip`, the sheet, drawing and style XML are parsed
// here, independently of the writer.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

namespace workbook {

inline QByteArray member(const QString &xlsx, const QString &name)
{
    // `unzip -p` writes the member's bytes to standard output, and only that channel is read, so
    // unzip's messages on standard error never enter the result. A missing package or member gives
    // whatever was written, often nothing, and the readers below then find nothing.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

inline QStringList members(const QString &xlsx)
{
    // `unzip -Z1` lists one member name per line. Empty lines are dropped, so an unreadable
    // package gives an empty list.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), xlsx});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Whether `unzip -t` finds the package whole.
inline bool packageIsWhole(const QString &xlsx)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), xlsx});
    unzip.waitForFinished(30000);
    // A crash of unzip counts as not whole, and so does any nonzero exit code.
    return unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}

// "B3" -> (row 3, column 2), both from 1.
inline std::pair<int, int> cellPosition(const QString &ref)
{
    // The leading letters form a base-26 number with A as 1, and the rest is the row. "AB12" gives
    // column 1, then 1*26+2 = 28, with row 12. Letters are counted from capital A.
    int column = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        column = column * 26 + (ref.at(i++).unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), column};
}

struct Cell {
    QString text;
    QString type; // the t attribute
    int style = 0;
};

struct Sheet {
    QMap<std::pair<int, int>, Cell> cells; // (row, column) from 1
    QMap<int, double> rowHeights;          // rows with a custom height
    QMap<int, double> columnWidths;        // column from 1, in characters as a spreadsheet shows them
    QStringList rowText(int row) const
    {
        QStringList texts;
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
            if (it.key().first == row)
                texts.append(it->text);
        return texts;
    }
    QString text(int row, int column) const { return cells.value({row, column}).text; }
};

// A cell's text as a spreadsheet shows it: "_x0041_" is the escape of "A"
// (any UTF-16 unit by its four hex digits), "_x005F_" that of "_".
inline QString unescaped(const QString &text)
{
    // Without "_x" no escape can match, so the text is returned as it is.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype from = 0;
    // Text between matches is copied unchanged, and each match becomes the single UTF-16 unit its
    // hex digits give, so "a_x005F_b" becomes "a_b". A "_x" that is not followed by four hex
    // digits and "_" stays as written.
    for (QRegularExpressionMatchIterator it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(from, match.capturedStart() - from);
        result += QChar(match.captured(1).toUShort(nullptr, 16));
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

inline QStringList sharedStrings(const QString &xlsx)
{
    QStringList strings;
    QXmlStreamReader xml(member(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (xml.isStartElement() && xml.name() == u"t" && inItem) {
            // Every t in the item is appended, so a string split into formatted runs comes out
            // joined. The whole string is unescaped once, at the end of the item, and its place in
            // the list is the index a t="s" cell stores.
            current += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"si") {
            strings.append(unescaped(current));
            inItem = false;
        }
    }
    return strings;
}

inline Sheet sheet(const QString &xlsx, int number = 1)
{
    Sheet result;
    const QStringList shared = sharedStrings(xlsx);
    QXmlStreamReader xml(member(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(number)));
    // Holds the position of the last c start tag; the t and v elements that follow belong to that
    // cell.
    std::pair<int, int> at;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"col") {
            // Stored with the cell padding the width shown leaves out.
            const double width = qRound((a.value(QLatin1String("width")).toDouble() - 0.7109375) * 100) / 100.0;
            // A single col element covers columns min to max, all with the same width.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                result.columnWidths[c] = width;
        } else if (xml.name() == u"row") {
            // Only rows marked customHeight get an entry; every other row is absent from
            // rowHeights.
            if (a.value(QLatin1String("customHeight")) == u"1")
                result.rowHeights[a.value(QLatin1String("r")).toInt()] = a.value(QLatin1String("ht")).toDouble();
        } else if (xml.name() == u"c") {
            at = cellPosition(a.value(QLatin1String("r")).toString());
            // Every c element gets an entry, even one without a value, with empty text. s is the
            // index into cellStyles and is 0 when absent.
            result.cells[at] =
                Cell{QString(), a.value(QLatin1String("t")).toString(), a.value(QLatin1String("s")).toInt()};
        } else if (xml.name() == u"t") {
            // Inline strings bypass sharedStrings, so each t under the cell is unescaped here and
            // appended.
            result.cells[at].text += unescaped(xml.readElementText());
        } else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            // For t="s" the value is an index into the shared strings, and an index out of range
            // gives empty text. Every other type keeps the raw value text.
            result.cells[at].text = result.cells[at].type == u"s" ? shared.value(v.toInt()) : v;
        }
    }
    return result;
}

inline QStringList sheetNames(const QString &xlsx)
{
    QStringList names;
    // Names come in the order the sheet elements appear in workbook.xml.
    QXmlStreamReader xml(member(xlsx, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            names.append(xml.attributes().value(QLatin1String("name")).toString());
    }
    return names;
}

// One picture on the sheet: its top-left corner (cell from 1, offset in
// EMU), its extent in EMU and the bytes of the picture it shows.
struct Picture {
    // row and column are the from cell's zero-based indices plus one.
    int row = 0;
    int column = 0;
    qint64 columnOffset = 0;
    qint64 rowOffset = 0;
    qint64 width = 0;
    qint64 height = 0;
    QByteArray data;
};

inline QList<Picture> pictures(const QString &xlsx, int sheetNumber = 1)
{
    // sheet -> drawing -> image, through the relationship parts.
    const auto targets = [&](const QString &rels) {
        // Maps each relationship Id to its Target, written relative to the part the relationships
        // belong to.
        QHash<QString, QString> byId;
        QXmlStreamReader xml(member(xlsx, rels));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                byId[xml.attributes().value(QLatin1String("Id")).toString()] =
                    xml.attributes().value(QLatin1String("Target")).toString();
        }
        return byId;
    };
    QString drawing;
    // Only the drawing's file name is kept, because its own relationship part is found under
    // xl/drawings/_rels by that name.
    for (const QString &target : targets(QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(sheetNumber)))
        if (target.contains(QLatin1String("drawings/")))
            drawing = target.section(QLatin1Char('/'), -1);
    if (drawing.isEmpty())
        return {};
    const QHash<QString, QString> images = targets(QStringLiteral("xl/drawings/_rels/%1.rels").arg(drawing));

    QList<Picture> found;
    QXmlStreamReader xml(member(xlsx, QStringLiteral("xl/drawings/") + drawing));
    Picture current;
    // col and row appear in a two-cell anchor's to element as well. inFrom keeps those values from
    // overwriting the top-left corner.
    bool inFrom = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"from")
                inFrom = true;
            else if (name == u"col" && inFrom)
                current.column = xml.readElementText().toInt() + 1;
            else if (name == u"row" && inFrom)
                current.row = xml.readElementText().toInt() + 1;
            else if (name == u"colOff" && inFrom)
                current.columnOffset = xml.readElementText().toLongLong();
            else if (name == u"rowOff" && inFrom)
                current.rowOffset = xml.readElementText().toLongLong();
            else if (name == u"ext" && xml.attributes().hasAttribute(QLatin1String("cx"))) {
                // Only an ext that carries cx is taken as the extent. A later such ext in the same
                // anchor replaces an earlier one.
                current.width = xml.attributes().value(QLatin1String("cx")).toLongLong();
                current.height = xml.attributes().value(QLatin1String("cy")).toLongLong();
            } else if (name == u"blip") {
                // The r:embed attribute, looked up in its namespace, names the image through the
                // drawing's relationships. An unknown id gives an empty target.
                const QString target = images.value(
                    xml.attributes()
                        .value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                               QLatin1String("embed"))
                        .toString());
                // Targets are relative to xl/drawings, so "../" is cut and "xl/" is put in front:
                // "../media/image1.png" becomes "xl/media/image1.png".
                current.data = member(xlsx, QStringLiteral("xl/") + target.mid(3)); // "../media/x"
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"from")
                inFrom = false;
            else if (xml.name() == u"twoCellAnchor" || xml.name() == u"oneCellAnchor") {
                // The end of a one-cell or two-cell anchor closes a picture. current is then reset
                // so that no field carries over into the next picture.
                found.append(current);
                current = Picture();
            }
        }
    }
    return found;
}

// The look of a cell, from its style index: font, fill, border, alignment.
struct CellStyle {
    QString font;
    double size = 0;
    bool bold = false;
    QString fill; // ARGB of a solid fill, "" for none
    bool border = false;
    QString horizontal; // "" = general
    QString vertical;   // "" = bottom
};

inline QList<CellStyle> cellStyles(const QString &xlsx)
{
    struct Font {
        QString name;
        double size = 0;
        bool bold = false;
    };
    QList<Font> fonts;
    QStringList fills;
    QList<bool> borders;
    QList<CellStyle> styles;
    QXmlStreamReader xml(member(xlsx, QStringLiteral("xl/styles.xml")));
    // Holds the last container started among fonts, fills, borders, cellStyleXfs and cellXfs,
    // which decides what a child element means. cellStyleXfs is tracked only so its xf entries are
    // not taken for cell styles.
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto a = xml.attributes();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs" ||
                name == u"cellStyleXfs")
                section = name.toString();
            else if (name == u"font" && section == u"fonts")
                fonts.append(Font());
            else if (name == u"name" && section == u"fonts")
                fonts.last().name = a.value(QLatin1String("val")).toString();
            else if (name == u"sz" && section == u"fonts")
                fonts.last().size = a.value(QLatin1String("val")).toDouble();
            else if (name == u"b" && section == u"fonts")
                fonts.last().bold = true;
            else if (name == u"fill" && section == u"fills")
                fills.append(QString());
            else if (name == u"fgColor" && section == u"fills")
                fills.last() = a.value(QLatin1String("rgb")).toString();
            else if (name == u"border" && section == u"borders")
                borders.append(false);
            else if ((name == u"left" || name == u"right" || name == u"top" || name == u"bottom") &&
                     section == u"borders" && a.hasAttribute(QLatin1String("style")))
                borders.last() = true;
            else if (name == u"xf" && section == u"cellXfs") {
                // There is one CellStyle per xf in cellXfs, in order, so a cell's s attribute
                // indexes the returned list. An id out of range gives an empty font, no fill or no
                // border.
                CellStyle style;
                const Font font = fonts.value(a.value(QLatin1String("fontId")).toInt());
                style.font = font.name;
                style.size = font.size;
                style.bold = font.bold;
                // A fill holds the rgb of its fgColor, and stays empty when the fgColor is absent
                // or has no rgb.
                style.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                // A border counts when any of its left, right, top or bottom sides has a style
                // attribute.
                style.border = borders.value(a.value(QLatin1String("borderId")).toInt());
                styles.append(style);
            } else if (name == u"alignment" && section == u"cellXfs") {
                // An alignment sets the xf appended last. An xf without one keeps empty strings,
                // which stand for general and bottom.
                styles.last().horizontal = a.value(QLatin1String("horizontal")).toString();
                styles.last().vertical = a.value(QLatin1String("vertical")).toString();
            }
        }
    }
    return styles;
}

} // namespace workbook
