#pragma once

// Codes of the kinds the scanner reads, many of each kind and length, made
// for the barcode benchmarks: what the writer is given and what a right
// reading says.
#include <ZXing/BarcodeFormat.h>
#include <ZXing/ReadBarcode.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace BarcodeKinds {

using ZXing::BarcodeFormat;

inline QString digits(std::mt19937 &random, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(QChar('0' + static_cast<int>(random() % 10)));
    return out;
}

// The GTIN check digit of the digits before it.
inline QChar gtinCheck(const QString &payload)
{
    int sum = 0;
    for (int i = 0; i < payload.size(); ++i) {
        const int d = payload.at(payload.size() - 1 - i).unicode() - '0';
        sum += d * (i % 2 == 0 ? 3 : 1);
    }
    return QChar('0' + (10 - sum % 10) % 10);
}

// A UPC-E's six digits (number system 0) as the UPC-A they stand for,
// without its check digit.
inline QString upcaOfUpce(const QString &six)
{
    const QString d = six;
    switch (d.at(5).unicode() - '0') {
    case 0:
    case 1:
    case 2:
        return "0" + d.mid(0, 2) + d.at(5) + "0000" + d.mid(2, 3);
    case 3:
        return "0" + d.mid(0, 3) + "00000" + d.mid(3, 2);
    case 4:
        return "0" + d.mid(0, 4) + "00000" + d.at(4);
    default:
        return "0" + d.mid(0, 5) + "0000" + d.at(5);
    }
}

inline QString fromSet(std::mt19937 &random, const char *set, int count)
{
    const int n = static_cast<int>(std::strlen(set));
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(QChar(set[random() % static_cast<unsigned>(n)]));
    return out;
}

inline const char *const alphanumeric = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./";
inline const char *const code39Set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-.$/+%";

struct Code {
    QString printed;  // what the writer is given
    QString expected; // what a right reading says
};

struct Kind {
    const char *name;
    BarcodeFormat format;
    // The variant-th code of the kind.
    std::function<Code(std::mt19937 &random, int variant)> make;
};

inline const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> list{
        {"EAN-13", BarcodeFormat::EAN13,
         [](std::mt19937 &r, int) {
             const QString p = digits(r, 12);
             return Code{p + gtinCheck(p), p + gtinCheck(p)};
         }},
        {"UPC-A", BarcodeFormat::UPCA,
         [](std::mt19937 &r, int) {
             const QString p = digits(r, 11);
             // Read as the EAN-13 it is part of.
             return Code{p + gtinCheck(p), "0" + p + gtinCheck(p)};
         }},
        {"EAN-8", BarcodeFormat::EAN8,
         [](std::mt19937 &r, int) {
             const QString p = digits(r, 7);
             return Code{p + gtinCheck(p), p + gtinCheck(p)};
         }},
        {"UPC-E", BarcodeFormat::UPCE,
         [](std::mt19937 &r, int) {
             const QString six = digits(r, 6);
             const QString code = "0" + six + gtinCheck(upcaOfUpce(six));
             return Code{code, code};
         }},
        {"Code 128", BarcodeFormat::Code128,
         [](std::mt19937 &r, int v) {
             const int lengths[] = {6, 10, 14, 20};
             const QString t = v % 2 == 0 ? fromSet(r, alphanumeric, lengths[v % 4]) : digits(r, lengths[v % 4]);
             return Code{t, t};
         }},
        {"Code 39", BarcodeFormat::Code39,
         [](std::mt19937 &r, int v) {
             const int lengths[] = {4, 7, 10, 13};
             const QString t = fromSet(r, code39Set, lengths[v % 4]);
             return Code{t, t};
         }},
        {"Code 93", BarcodeFormat::Code93,
         [](std::mt19937 &r, int v) {
             const int lengths[] = {4, 7, 10, 13};
             const QString t = fromSet(r, code39Set, lengths[v % 4]);
             return Code{t, t};
         }},
        {"ITF-14", BarcodeFormat::ITF,
         [](std::mt19937 &r, int) {
             const QString p = digits(r, 13);
             return Code{p + gtinCheck(p), p + gtinCheck(p)};
         }},
        {"I2of5 6-12", BarcodeFormat::ITF,
         [](std::mt19937 &r, int v) {
             const QString t = digits(r, 6 + 2 * (v % 4));
             return Code{t, t};
         }},
        {"I2of5 16-20", BarcodeFormat::ITF,
         [](std::mt19937 &r, int v) {
             const int lengths[] = {16, 16, 18, 20};
             const QString t = digits(r, lengths[v % 4]);
             return Code{t, t};
         }},
    };
    return list;
}

// Modules of one character: what "a digit wide" means for the kind.
inline double characterModules(const Kind &kind, const Code &code, int modules)
{
    switch (kind.format) {
    case BarcodeFormat::Code128:
        return 11;
    case BarcodeFormat::Code39:
        return static_cast<double>(modules) / (code.printed.size() + 2);
    case BarcodeFormat::Code93:
        return 9;
    case BarcodeFormat::ITF:
        return static_cast<double>(modules) / (code.printed.size() + 1);
    default:
        return 7;
    }
}

// What zxing-cpp reads on a grey frame at its defaults, as the scanner tells it.
inline std::optional<QString> zxingDefaults(const QImage &grey)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view);
    if (!result.isValid())
        return std::nullopt;
    QString text = QString::fromStdString(result.text());
    // A UPC-A is the EAN-13 with a leading 0, as the scanner tells it.
    if (result.format() == ZXing::BarcodeFormat::UPCA)
        text.prepend(QLatin1Char('0'));
    return text;
}

// The machine's load averages, given beside every figure.
inline QString loadNow()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace BarcodeKinds
