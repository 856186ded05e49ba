/*
 * Checks that PeloraImageDecorator splits a list of PDFModel rows three ways: textRows for the
 * table, imageRows for the picture pages, and rowsWithoutVideo. Each case builds its rows from
 * short specs through row(), calls the three methods on one decorator, and compares their results
 * through shown(), which flattens each row to "title|body|pictures". The input is also flattened
 * before and after the calls, so a method that changed rows in place would fail even if its own
 * output were right.
 */
#include "PeloraImageDecorator.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A row written as its title with marks: "*" pictures, "[]" an empty list of
// pictures, "~" a video. Bodies repeat the title so a test sees whether
// anything but the title changed.
PDFModel row(const QString &spec)
{
    // The video mark is stripped first, so it has to come last in a spec: "C*~" is a picture row
    // with a video, while "C~*" would leave "C~" as the title of a picture row without video.
    QString title = spec;
    PDFModel model;
    if (title.endsWith(u'~')) {
        title.chop(1);
        model.video = QStringLiteral("AAAA");
    }
    if (title.endsWith(QStringLiteral("[]"))) {
        title.chop(2);
        // An empty list is set rather than left absent, so shown() prints "0" for it and "-" for a
        // row with no list at all.
        model.imageAssets = QList<QImage>();
    } else if (title.endsWith(u'*')) {
        title.chop(1);
        // Any non-null image will do, since only the count of pictures reaches shown().
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        model.imageAssets = QList<QImage>{picture};
    }
    model.title = title;
    model.body = title + QStringLiteral(" body");
    return model;
}

QList<PDFModel> rows(const QStringList &specs)
{
    QList<PDFModel> list;
    for (const QString &spec : specs)
        list.append(row(spec));
    return list;
}

// Each row as "title|body|pictures" so a whole list compares in one line.
QStringList shown(const QList<PDFModel> &list)
{
    QStringList out;
    for (const PDFModel &m : list) {
        // "-" tells an absent picture list apart from an empty one, whose size prints as "0".
        out << QStringLiteral("%1|%2|%3")
                   .arg(m.title, m.body, m.imageAssets ? QString::number(m.imageAssets->size()) : QStringLiteral("-"));
    }
    return out;
}

// name becomes the generated test's suffix, so it must be unique and a valid identifier. input
// holds row specs, and the other three fields hold the shown() lines expected from textRows,
// imageRows and rowsWithoutVideo.
struct DecoratorCase {
    const char *name;
    QStringList input;
    QStringList textRows;
    QStringList imageRows;
    QStringList withoutVideo;
};

class PeloraImageDecoratorTest : public ::testing::TestWithParam<DecoratorCase> {};

} // namespace

TEST_P(PeloraImageDecoratorTest, SortsTheRowsForTheTableAndThePicturePages)
{
    const DecoratorCase &c = GetParam();
    const QList<PDFModel> input = rows(c.input);
    const QStringList before = shown(input);
    const PeloraImageDecorator decorator;

    EXPECT_EQ(shown(decorator.textRows(input)), c.textRows);
    EXPECT_EQ(shown(decorator.imageRows(input)), c.imageRows);
    EXPECT_EQ(shown(decorator.rowsWithoutVideo(input)), c.withoutVideo);
    EXPECT_EQ(shown(input), before) << "the input list is left as it was";
}

// The cases expect imageRows and rowsWithoutVideo in reverse input order, and a row with an empty
// picture list to count as text. Where picture rows outnumber text rows, as with one text row and
// two picture rows, the expected table keeps every row in order and only the picture rows lose
// their titles. Where text rows outnumber picture rows, it holds the text rows alone. Video rows
// stay in textRows and imageRows and are dropped only from rowsWithoutVideo.
INSTANTIATE_TEST_SUITE_P(
    Rows, PeloraImageDecoratorTest,
    ::testing::Values(DecoratorCase{"Empty", {}, {}, {}, {}},
                      DecoratorCase{"TextPictureText",
                                    {"A", "B*", "C"},
                                    {"A|A body|-", "C|C body|-"},
                                    {"B|B body|1"},
                                    {"C|C body|-", "B|B body|1", "A|A body|-"}},
                      DecoratorCase{"OneTextRowTwoPictureRows",
                                    {"A", "B*", "C*"},
                                    {"A|A body|-", "|B body|1", "|C body|1"},
                                    {"C|C body|1", "B|B body|1"},
                                    {"C|C body|1", "B|B body|1", "A|A body|-"}},
                      DecoratorCase{"OnlyPictureRows",
                                    {"A*", "B*"},
                                    {"|A body|1", "|B body|1"},
                                    {"B|B body|1", "A|A body|1"},
                                    {"B|B body|1", "A|A body|1"}},
                      DecoratorCase{"AnEmptyPictureListIsText",
                                    {"A[]", "B*", "C[]"},
                                    {"A|A body|0", "C|C body|0"},
                                    {"B|B body|1"},
                                    {"C|C body|0", "B|B body|1", "A|A body|0"}},
                      DecoratorCase{"OneTextRowAloneKeepsItsTitle", {"A"}, {"A|A body|-"}, {}, {"A|A body|-"}},
                      DecoratorCase{"VideoRowsAreLeftOutLastFirst",
                                    {"A~", "B", "C*~", "D"},
                                    {"A|A body|-", "B|B body|-", "D|D body|-"},
                                    {"C|C body|1"},
                                    {"D|D body|-", "B|B body|-"}}),
    [](const ::testing::TestParamInfo<DecoratorCase> &info) { return std::string(info.param.name); });
