/*
 * Checks how a row header model becomes widgets. PeloraFormRowHeader stacks a one-pixel separator
 * above content chosen by header type, OnlyTitle or WithSubtitle, and has no parts without a model
 * or a type. The cases tie the mandatory mark to a flag of exactly "Yes" and show that the
 * subtitled header never adds the mark. They also check the separator's colour in a rendered form
 * and show that a header view reads its model only when it is built.
 */
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowHeader.h"
#include "PeloraFormRowHeaderFactory.h"
#include "PeloraFormRowHeaderModel.h"
#include "PeloraHeaderUI.h"
#include "PeloraLabel.h"
#include "PeloraRowHeaderOnlyTitle.h"
#include "PeloraRowHeaderWithSubtitle.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Built as OnlyTitle and then given the wanted type, so a nullopt type yields a model with no type
// at all.
std::shared_ptr<PeloraRowHeaderTemplate> header(std::optional<PeloraRowHeaderType> type, std::optional<QString> title,
                                                std::optional<QString> isMandatory,
                                                std::optional<QString> subTitle = std::nullopt)
{
    auto model =
        std::make_shared<PeloraFormRowHeaderModel>(PeloraRowHeaderType::OnlyTitle, title, subTitle, isMandatory);
    model->setHeaderType(type);
    return model;
}

// The expected mandatory suffix, checked against mandatoryMark below: a plain space followed by
// two more characters, three in all.
const QString mark = QStringLiteral(" \u00A0\u20F0");

} // namespace

TEST(RowHeader, TheMarkFollowsTheTitleExactlyForYes)
{
    struct Case {
        std::optional<QString> title;
        std::optional<QString> flag;
        QString shown;
    };
    // Only the flag "Yes" adds the mark, while "yes" and "Yes " do not. An absent or empty title
    // with "Yes" shows the mark alone, and an absent title with "No" shows an empty text.
    const Case cases[] = {
        {"Name", "Yes", "Name" + mark}, {"Name", "yes", "Name"},  {"Name", "No", "Name"},
        {"Name", std::nullopt, "Name"}, {"Name", "Yes ", "Name"}, {std::nullopt, "Yes", mark},
        {std::nullopt, "No", ""},       {"", "Yes", mark},
    };
    for (const Case &c : cases) {
        // Names a failing case by its title and flag, writing <absent> for nullopt.
        SCOPED_TRACE(c.title.value_or("<absent>").toStdString() + " / " + c.flag.value_or("<absent>").toStdString());
        PeloraFormRowHeader row(header(PeloraRowHeaderType::OnlyTitle, c.title, c.flag));
        auto *onlyTitle = qobject_cast<PeloraRowHeaderOnlyTitle *>(row.headerContent());
        ASSERT_NE(onlyTitle, nullptr);
        EXPECT_EQ(onlyTitle->rowTitle()->text(), c.shown);
        // The pixel size is 17 whether or not the mark is shown.
        EXPECT_EQ(onlyTitle->rowTitle()->font().pixelSize(), 17);
    }
    EXPECT_EQ(PeloraRowHeaderOnlyTitle::mandatoryMark(), mark);
    EXPECT_EQ(mark.size(), 3);
    EXPECT_EQ(mark.at(1).unicode(), 0x00A0);
    EXPECT_EQ(mark.at(2).unicode(), 0x20F0);
}

TEST(RowHeader, WithSubtitleShowsTwoLinesAndNeverTheMark)
{
    PeloraFormRowHeader row(header(PeloraRowHeaderType::WithSubtitle, "Inspector", "Yes", "Who checked the site"));
    auto *twoLines = qobject_cast<PeloraRowHeaderWithSubtitle *>(row.headerContent());
    ASSERT_NE(twoLines, nullptr);
    EXPECT_EQ(twoLines->rowTitle()->text(), "Inspector");
    EXPECT_EQ(twoLines->rowSubTitle()->text(), "Who checked the site");
    // The two labels are the only arranged parts, title first and subtitle second.
    EXPECT_EQ(twoLines->arrangedSubviews(), (QList<QWidget *>{twoLines->rowTitle(), twoLines->rowSubTitle()}));

    // With neither title nor subtitle both lines are empty, and the Yes flag still adds nothing.
    PeloraFormRowHeader empty(header(PeloraRowHeaderType::WithSubtitle, std::nullopt, "Yes"));
    auto *blank = qobject_cast<PeloraRowHeaderWithSubtitle *>(empty.headerContent());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->rowTitle()->text(), "");
    EXPECT_EQ(blank->rowSubTitle()->text(), "");
}

TEST(RowHeader, NoModelOrNoKindGivesNeitherLineNorText)
{
    // A null model gives no separator and no content.
    PeloraFormRowHeader noModel(nullptr);
    EXPECT_TRUE(noModel.arrangedSubviews().isEmpty());
    EXPECT_EQ(noModel.headerContent(), nullptr);
    PeloraFormRowHeader noKind(header(std::nullopt, "Name", "Yes"));
    EXPECT_TRUE(noKind.arrangedSubviews().isEmpty());
    // The factory itself returns null for a model without a type.
    EXPECT_EQ(PeloraFormRowHeaderFactory().make(header(std::nullopt, "Name", "Yes")), nullptr);
    // No labels of any kind are made either.
    EXPECT_TRUE(noKind.findChildren<QLabel *>().isEmpty());
}

TEST(RowHeader, TheSeparatorLineComesFirst)
{
    PeloraFormRowHeader row(header(PeloraRowHeaderType::OnlyTitle, "Name", "No"));
    const QList<QWidget *> parts = row.arrangedSubviews();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0), row.headerBorder());
    EXPECT_EQ(parts.at(0)->objectName(), "headerBorder");
    EXPECT_EQ(parts.at(0)->height(), 1);
    EXPECT_EQ(parts.at(1), row.headerContent());
}

TEST(RowHeader, TheSeparatorLineIsDrawnLightGreyInsideAForm)
{
    PeloraForm form({std::make_shared<PeloraFormModel>(PeloraRowInputTypes::SimpleTextField, QStringLiteral("Site"))});
    form.resize(390, 300);
    form.show();
    settleUi();
    QWidget *line = form.formRows().at(0)->rowHeaderView()->headerBorder();
    const QImage image = form.grab().toImage();
    // Samples 100 px along the line: the line's own row is grey 170,170,170, and two pixels above
    // it the form is white.
    EXPECT_EQ(image.pixelColor(line->mapTo(&form, QPoint(100, 0))), QColor(170, 170, 170));
    EXPECT_EQ(image.pixelColor(line->mapTo(&form, QPoint(100, -2))), QColor(Qt::white));
}

TEST(RowHeader, ChangesToTheModelAfterBuildingAreNotShown)
{
    const auto model = header(PeloraRowHeaderType::OnlyTitle, "Before", "No");
    PeloraRowHeaderOnlyTitle view(model);
    // These changes would make the text After plus the mark, but they come after the view is built
    // and do not reach it.
    model->setTitle(QStringLiteral("After"));
    model->setIsMandatory(QStringLiteral("Yes"));
    EXPECT_EQ(view.rowTitle()->text(), "Before");
}
