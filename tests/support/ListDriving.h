#pragma once

// A card list's row and search field driven as a person does, for the tests
// of the list tabs.
#include "UiTestSupport.h"

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QTest>

// Scrolls the row at `index` into view and clicks it.
inline void tapListRow(Tavrix::ListTableView *table, int index)
{
    ASSERT_GE(index, 0);
    table->scrollToRow(index);
    settleUi();
    Tavrix::ListTableRow *row = table->rowView(index);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    settleUi();
}

// Replaces what the field holds with `text`, typed key by key; an empty text
// erases it.
inline void typeInSearch(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
    settleUi();
}
