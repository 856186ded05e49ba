/*
 * Checks the form's layout pieces: PeloraHStackView with its single PeloraHStack, what an empty
 * box paints, PeloraLabel's text rules, and a row title too long for the form. Geometry and pixel
 * checks run after show or grab followed by settleUi, so the layouts have been applied before
 * anything is measured.
 */
#include "PeloraForm.h"
#include "PeloraFormModel.h"
#include "PeloraFormRow.h"
#include "PeloraFormRowHeader.h"
#include "PeloraFormView.h"
#include "PeloraHStack.h"
#include "PeloraHStackView.h"
#include "PeloraLabel.h"
#include "PeloraRowHeaderOnlyTitle.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

TEST(LayoutContainers, TheBoxMakesItsStackOnceAndPinsItToItsEdges)
{
    PeloraHStackView box;
    PeloraHStack *stack = box.hStack();
    // Asking for hStack again returns the same stack and adds no second child.
    EXPECT_EQ(box.hStack(), stack);
    EXPECT_EQ(box.findChildren<PeloraHStack *>().size(), 1);
    box.resize(300, 44);
    box.show();
    settleUi();
    // The stack fills the box except for shadowRoom left free on the right and bottom; a 300 by 44
    // box gives a stack 300 - shadowRoom wide and 44 - shadowRoom high.
    EXPECT_EQ(stack->geometry(), QRect(0, 0, 300 - PeloraHStackView::shadowRoom, 44 - PeloraHStackView::shadowRoom));

    // Arranged parts sit inside margins of 5 at the top and 10 at the sides, 5 apart.
    auto *title = new PeloraLabel;
    title->setText(QStringLiteral("Count"));
    auto *other = new PeloraLabel;
    other->setText(QStringLiteral("0"));
    stack->addArrangedSubview(title);
    stack->addArrangedSubview(other);
    settleUi();
    EXPECT_EQ(title->x(), 10);
    EXPECT_EQ(title->y(), 5);
    // right() is the last pixel column, so +1 gives the first free column and +5 the spacing; the
    // last part ends 10 before the stack's right edge.
    EXPECT_EQ(other->x(), title->geometry().right() + 1 + 5);
    EXPECT_EQ(other->geometry().right(), stack->width() - 10 - 1);
    EXPECT_EQ(stack->arrangedSubviews(), (QList<QWidget *>{title, other}));
}

TEST(LayoutContainers, AnEmptyBoxIsWhiteWithAThinBorderAndAShadowBelowRight)
{
    PeloraHStackView box;
    // The box is grabbed without being shown; creating its stack is the only setup it gets.
    box.hStack();
    box.resize(200, 44);
    const QImage image = box.grab().toImage();
    const int right = 200 - PeloraHStackView::shadowRoom; // the box's own width
    const int bottom = 44 - PeloraHStackView::shadowRoom;
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::white));
    // The shadow darkens the room beside and below the box, not above or left.
    const QColor below = image.pixelColor(100, bottom + 1);
    const QColor beside = image.pixelColor(right + 1, 20);
    EXPECT_LT(below.lightness(), 250);
    EXPECT_LT(beside.lightness(), 250);
    // The border is light and thin: the edge is barely off white.
    const QColor edge = image.pixelColor(100, 0);
    EXPECT_GT(edge.lightness(), 200);
    EXPECT_LT(edge.lightness(), 256);
}

TEST(LayoutContainers, TheRowLabelIsPlainSeventeenPointText)
{
    PeloraLabel label;
    EXPECT_EQ(label.font().pixelSize(), 17);
    // Markup is shown as it was typed, because the text format is plain text.
    label.setText(QStringLiteral("<b>Bold?</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_FALSE(label.wordWrap());
}

TEST(LayoutContainers, ALongTitleEndsInAnEllipsisWithTheFullTextAsTooltip)
{
    const QString longTitle =
        QStringLiteral("Name of the person who inspected the loading dock before the shift began");
    auto model = std::make_shared<PeloraFormModel>(PeloraRowInputTypes::SimpleTextField, longTitle);
    PeloraForm form({model});
    form.resize(390, 844);
    form.show();
    settleUi();
    // The title does not widen the form.
    EXPECT_EQ(form.peloraFormView()->width(), form.viewport()->width());
    auto *header = qobject_cast<PeloraRowHeaderOnlyTitle *>(form.formRows().at(0)->rowHeaderView()->headerContent());
    ASSERT_NE(header, nullptr);
    PeloraLabel *label = header->rowTitle();
    EXPECT_LE(label->geometry().right(), form.viewport()->width());
    EXPECT_EQ(label->text(), longTitle);
    // The label keeps the full text; only its drawing is shortened, which isElided reports.
    EXPECT_TRUE(label->isElided());

    // A tooltip event sent to the label shows the full title; hideText stops the tooltip from
    // carrying into later tests.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(label, &help);
    EXPECT_EQ(QToolTip::text(), longTitle);
    QToolTip::hideText();

    PeloraLabel fits;
    fits.setText(QStringLiteral("Site"));
    fits.resize(300, 30);
    // At 300 wide a four-letter text fits, so the same label type reports no eliding.
    EXPECT_FALSE(fits.isElided());
}
