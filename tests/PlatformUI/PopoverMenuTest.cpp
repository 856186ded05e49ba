/*
 * Checks that PopoverMenu shows a content widget in a card placed by an anchor button and closes
 * it in several ways. The fixture makes a shown 390x844 window with one anchor, and content()
 * builds a fresh box with a "Share" button it can hand back through a QPointer. The QPointer turns
 * null once the content is destroyed, which is how the tests see that showing again or closing
 * lets the content go. Placement is checked in window coordinates via cardInWindow.
 */
#include "PopoverMenu.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

class PopoverMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        // Tall enough that an anchor near its bottom leaves no room below for a 70-high card.
        window->resize(390, 844);
        anchor = new QPushButton("...", window.get());
        window->show();
        settleUi();
    }
    // A menu content of one button, as the PDF folder tile makes it.
    QWidget *content(QPointer<QPushButton> *button = nullptr)
    {
        auto *box = new QWidget;
        box->setFixedSize(80, 70);
        auto *b = new QPushButton("Share", box);
        b->setGeometry(0, 0, 80, 35);
        // Lets a test track the button, so it can click it or see it destroyed.
        if (button)
            *button = b;
        return box;
    }
    QRect cardInWindow(const PopoverMenu &menu) const
    {
        QWidget *card = menu.card();
        // The card's origin mapped into window coordinates, comparable with the anchor's geometry.
        return QRect(card->mapTo(window.get(), QPoint(0, 0)), card->size());
    }

    std::unique_ptr<QWidget> window;
    QPushButton *anchor = nullptr;
};

} // namespace

TEST_F(PopoverMenuTest, ShowsItsContentUnderTheAnchorOrAboveItWhenThereIsNoRoomAndInsideTheWindow)
{
    PopoverMenu menu;
    // The anchor ends at x 340, so an 80-wide card can only stay inside the 390-wide window by
    // shifting left.
    anchor->setGeometry(300, 100, 40, 30);
    QPointer<QPushButton> button;
    menu.show(content(&button), anchor);
    ASSERT_TRUE(menu.isShown());
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    QRect card = cardInWindow(menu);
    EXPECT_GE(card.top(), anchor->geometry().bottom());
    EXPECT_LE(card.right(), window->width());
    EXPECT_GE(card.width(), 80);

    // y 820 to 840 in an 844-high window leaves no room below, so the card goes above.
    anchor->setGeometry(10, 820, 40, 20);
    menu.show(content(), anchor);
    card = cardInWindow(menu);
    EXPECT_LE(card.bottom(), anchor->geometry().top());
    EXPECT_GE(card.left(), 0);
    settleUi();
    EXPECT_TRUE(button.isNull()); // showing again replaced the first content
}

TEST_F(PopoverMenuTest, AClickOutsideEscapeOrDismissClosesItAndItsContentGoes)
{
    anchor->setGeometry(100, 100, 40, 30);
    PopoverMenu menu;
    int clicks = 0;
    QPointer<QPushButton> button;
    menu.show(content(&button), anchor);
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton); // inside: the content gets it
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.isShown());
    // A click at (5, 800) lands on the menu's widget but away from the card, which counts as
    // outside.
    QTest::mouseClick(window->findChild<QWidget *>("popoverMenu"), Qt::LeftButton, {}, QPoint(5, 800));
    EXPECT_FALSE(menu.isShown());
    settleUi();
    EXPECT_TRUE(button.isNull());

    menu.show(content(), anchor);
    QTest::keyClick(window->findChild<QWidget *>("popoverMenu"), Qt::Key_Escape);
    EXPECT_FALSE(menu.isShown());

    menu.show(content(), anchor);
    menu.dismiss();
    menu.dismiss(); // twice is harmless
    EXPECT_FALSE(menu.isShown());

    auto owned = std::make_unique<PopoverMenu>();
    owned->show(content(&button), anchor);
    owned.reset(); // going away closes it
    settleUi();
    EXPECT_TRUE(button.isNull());
    // Destroying the menu removed its "popoverMenu" widget from the window.
    EXPECT_EQ(window->findChild<QWidget *>("popoverMenu"), nullptr);
}
