// The user guide as it is shipped: whole paragraphs on every page, inside the
// side margins the form PDFs keep, a text layer that is the guide's own text,
// and no guide at all when its fonts cannot be loaded.
#include "BundleResource.h"
#include "PDFTableLayout.h"
#include "PDFTools.h"
#include "PDFTypefaces.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace {

using PDFTools::Word;

QString words(const QString &text)
{
    return text.simplified();
}

class UserGuideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const std::optional<QByteArray> bytes = BundleResource::read(QUrl(QStringLiteral("qrc:/documents/manual.pdf")));
        ASSERT_TRUE(bytes.has_value());
        path = m_dir.filePath(QStringLiteral("manual.pdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
        file.close();
        pages = PDFTools::pageCount(path);
        ASSERT_GE(pages, 2);
    }

    // The guide's source: the heading, then each section's title followed by
    // its paragraphs, in order; whether each is a paragraph.
    static QList<std::pair<QString, bool>> sourceBlocks()
    {
        QFile source(QStringLiteral(PELORA_MANUAL_TXT));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
        QList<std::pair<QString, bool>> blocks;
        for (const QString &line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (text.startsWith(QLatin1String("## ")))
                blocks.append({text.mid(3), false});
            else if (text.startsWith(QLatin1String("# ")))
                blocks.append({text.mid(2), false});
            else if (!text.isEmpty())
                blocks.append({words(text), true});
        }
        return blocks;
    }

    // Every page's text in reading order, without its page number.
    QStringList pageTexts() const
    {
        const qreal numberTop = 792 - PDFTableLayout::margin - QFontMetricsF(PDFTypefaces::regular(20)).height();
        QStringList texts(pages);
        for (const Word &w : PDFTools::words(path))
            if (w.box.top() < numberTop - 1)
                texts[w.page - 1] = words(texts[w.page - 1] + QLatin1Char(' ') + w.text);
        return texts;
    }

    QString path;
    int pages = 0;

private:
    QTemporaryDir m_dir;
};

// Read page after page, the text up to the end of each page is the source up
// to the end of one of its paragraphs: no page ends inside a paragraph, nor
// after a section's title.
TEST_F(UserGuideTest, EveryPageEndsAtTheEndOfAParagraph)
{
    const QList<std::pair<QString, bool>> blocks = sourceBlocks();
    ASSERT_GE(blocks.size(), 10);
    const QStringList texts = pageTexts();
    QString read;
    for (int page = 1; page <= pages; ++page) {
        read = words(read + QLatin1Char(' ') + texts[page - 1]);
        QString source;
        bool endsAParagraph = false;
        for (const auto &[block, paragraph] : blocks) {
            source = words(source + QLatin1Char(' ') + block);
            if (source.size() >= read.size()) {
                endsAParagraph = source == read && paragraph;
                break;
            }
        }
        EXPECT_TRUE(endsAParagraph) << "page " << page << " ends inside a paragraph, or after a title: \"…"
                                    << read.right(80).toStdString() << "\"";
    }
    QString whole;
    for (const auto &[block, paragraph] : blocks)
        whole = words(whole + QLatin1Char(' ') + block);
    EXPECT_EQ(read, whole);
}

// Copying or searching the guide finds the letters typed, never a ligature
// character in their place ("fill" is found as often as the source has it).
TEST_F(UserGuideTest, ItsTextHoldsTheLettersTypedWithoutLigatureCharacters)
{
    QFile source(QStringLiteral(PELORA_MANUAL_TXT));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString typed = QString::fromUtf8(source.readAll());
    const QString copied = QString::fromUtf8(PDFTools::run("pdftotext", {"-enc", "UTF-8", path, "-"}).out);
    for (const QChar c : copied)
        EXPECT_FALSE(c.unicode() >= 0xFB00 && c.unicode() <= 0xFB4F)
            << "U+" << QString::number(c.unicode(), 16).toUpper().toStdString() << " in the guide's text";
    for (const char *letters : {"fill", "fi", "ff"}) {
        const QString pair = QString::fromLatin1(letters);
        ASSERT_GT(typed.count(pair, Qt::CaseInsensitive), 0) << letters;
        EXPECT_EQ(copied.count(pair, Qt::CaseInsensitive), typed.count(pair, Qt::CaseInsensitive)) << letters;
    }
}

TEST_F(UserGuideTest, ItsTextStaysInsideTheSideMarginsOfTheFormPDFs)
{
    const QList<Word> all = PDFTools::words(path);
    ASSERT_GT(all.size(), 300);
    for (const Word &w : all) {
        const std::string where = w.text.toStdString() + " on page " + std::to_string(w.page);
        EXPECT_GE(w.box.left(), PDFTableLayout::textLeft - 0.5) << where;
        EXPECT_LE(w.box.right(), PDFTableLayout::textRight + 0.5) << where;
    }
}

// "Page N" keeps to the bottom margin the form PDFs keep, below the text.
TEST_F(UserGuideTest, EveryPageNumberStandsAboveTheBottomMarginBelowTheText)
{
    const QList<Word> all = PDFTools::words(path);
    for (int page = 1; page <= pages; ++page) {
        const Word *label = nullptr;
        const Word *number = nullptr;
        qreal textBottom = 0;
        for (const Word &w : all) {
            if (w.page != page)
                continue;
            if (w.text == QLatin1String("Page"))
                label = &w;
            else if (label && !number && w.text == QString::number(page) && qAbs(w.box.top() - label->box.top()) < 1)
                number = &w;
            else
                textBottom = std::max(textBottom, w.box.bottom());
        }
        ASSERT_TRUE(label && number) << "page " << page;
        EXPECT_LE(number->box.bottom(), PDFTableLayout::textLimit + 0.5) << "page " << page;
        EXPECT_LE(label->box.bottom(), PDFTableLayout::textLimit + 0.5) << "page " << page;
        EXPECT_LE(textBottom, label->box.top() + 0.5) << "page " << page;
        EXPECT_NEAR(label->box.left() + number->box.right(), PDFTableLayout::pageWidth, 2) << "page " << page;
    }
}

// As a form's PDF is refused without its fonts, so is the guide: the build
// stops instead of shipping pages of empty boxes.
TEST(UserGuideRendererTest, WithoutItsFontsNoGuideIsMade)
{
    const struct {
        const char *platform;
        bool made;
    } cases[] = {{"offscreen", true}, {"minimal", false}}; // the minimal platform loads no fonts
    for (const auto &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString out = dir.filePath(QStringLiteral("manual.pdf"));
        QProcess renderer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        renderer.setProcessEnvironment(environment);
        renderer.start(QStringLiteral(PELORA_MANUAL_RENDERER), {QStringLiteral(PELORA_MANUAL_TXT), out});
        ASSERT_TRUE(renderer.waitForFinished(60000)) << c.platform;
        const QString said = QString::fromUtf8(renderer.readAllStandardError());
        EXPECT_EQ(renderer.exitStatus(), QProcess::NormalExit) << c.platform;
        EXPECT_EQ(renderer.exitCode() == 0, c.made) << c.platform << ": " << said.toStdString();
        EXPECT_EQ(QFileInfo::exists(out), c.made) << c.platform;
        if (!c.made) {
            EXPECT_TRUE(said.contains(QStringLiteral("The fonts for PDFs could not be loaded"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("The user guide was not made."))) << said.toStdString();
        } else {
            EXPECT_GE(PDFTools::pageCount(out), 2);
        }
    }
}

} // namespace
