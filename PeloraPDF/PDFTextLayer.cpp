#include "PDFTextLayer.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <set>
#include <string>

namespace {

// Latin, Armenian and Hebrew ligatures and forms, then the Arabic ones.
bool isPresentationForm(char16_t c)
{
    return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

QString fromHex(QByteArrayView hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toByteArray());
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

QByteArray toHex(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

bool hasPresentationForm(const QString &text)
{
    for (const QChar c : text)
        if (isPresentationForm(c.unicode()))
            return true;
    return false;
}

QString typed(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += isPresentationForm(c.unicode()) ? QString(c).normalized(QString::NormalizationForm_KC) : QString(c);
    return out;
}

} // namespace

QByteArray PDFTextLayer::withTypedText(const QByteArray &cmap)
{
    // Hex strings, array brackets and the words that open and close sections.
    static const QRegularExpression token(QStringLiteral("<[0-9A-Fa-f\\s]*>|\\[|\\]|[A-Za-z]+"));
    const QString text = QString::fromLatin1(cmap);
    enum class Section { None, Char, Range } section = Section::None;
    // Position of the current entry: bfchar <src> <dst>; bfrange <lo> <hi>
    // then one <dst> that counts up, or [ <dst> ... ].
    int field = 0;
    bool inArray = false;
    uint low = 0;
    uint high = 0;
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    const auto replace = [&](const QRegularExpressionMatch &m, const QString &with) {
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        out += with;
        copied = m.capturedEnd();
        changed = true;
    };
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringView word = m.capturedView();
        if (word == u"beginbfchar") {
            section = Section::Char;
            field = 0;
        } else if (word == u"beginbfrange") {
            section = Section::Range;
            field = 0;
        } else if (word == u"endbfchar" || word == u"endbfrange") {
            section = Section::None;
        } else if (section == Section::Range && word == u"[") {
            inArray = true;
        } else if (section == Section::Range && word == u"]") {
            inArray = false;
            field = 0;
        } else if (section != Section::None && word.startsWith(u'<')) {
            const QByteArray hex = word.mid(1, word.size() - 2).toLatin1();
            if (section == Section::Char) {
                if (field == 1) {
                    const QString dst = fromHex(hex);
                    if (hasPresentationForm(dst))
                        replace(m, toHex(typed(dst)));
                }
                field = 1 - field;
            } else if (inArray) {
                const QString dst = fromHex(hex);
                if (hasPresentationForm(dst))
                    replace(m, toHex(typed(dst)));
            } else if (field == 0) {
                low = hex.toUInt(nullptr, 16);
                field = 1;
            } else if (field == 1) {
                high = hex.toUInt(nullptr, 16);
                field = 2;
            } else {
                // A destination that counts up over the range: spelled out
                // one by one when any of its characters needs mapping back.
                const QString first = fromHex(hex);
                QList<QString> dsts;
                bool any = false;
                for (uint code = low; code <= high && code >= low && !first.isEmpty(); ++code) {
                    QString dst = first;
                    dst.back() = QChar(char16_t(first.back().unicode() + (code - low)));
                    any = any || hasPresentationForm(dst);
                    dsts.append(dst);
                }
                if (any) {
                    QString array = QStringLiteral("[");
                    for (const QString &dst : dsts)
                        array += toHex(typed(dst)) + QLatin1Char(' ');
                    array += QLatin1Char(']');
                    replace(m, array);
                }
                field = 0;
            }
        }
    }
    if (!changed)
        return cmap;
    out += QStringView(text).mid(copied);
    return out.toLatin1();
}

void PDFTextLayer::restoreTypedText(QPDF &pdf)
{
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
        if (!fonts.isDictionary())
            continue;
        for (const std::string &name : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(name);
            QPDFObjectHandle map = font.isDictionary() ? font.getKey("/ToUnicode") : QPDFObjectHandle::newNull();
            if (!map.isStream() || !seen.insert(map.getObjGen()).second)
                continue;
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            const QByteArray cmap(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
            const QByteArray rewritten = withTypedText(cmap);
            if (rewritten != cmap)
                map.replaceStreamData(rewritten.toStdString(), QPDFObjectHandle::newNull(),
                                      QPDFObjectHandle::newNull());
        }
    }
}
