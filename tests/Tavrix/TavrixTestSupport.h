/*
 * Shared fixtures for the Tavrix list tests. FakeCell shows a row's name and sizes itself from it.
 * ListViewModel holds the optional row list the list reads, and rowsNamed and namesOf convert
 * between names and rows. ListHost puts one Vistrel in a 390x844 window and drives it with
 * synthetic mouse input. show() needs its three steps in order: store the rows in the view model,
 * configure the table, then reload.
 */
#pragma once

#include "Tavrix/ListTableRow.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/Vistrel.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace TavrixTest {

using Tavrix::IndexPath;
using Tavrix::ListUIModel;
using Tavrix::ListUIModelPtr;

// A card-like cell 50 points high (120 for a "Tall" row) that shows the row's name and records what
// it was configured with.
class FakeCell : public QWidget, public Tavrix::DynamicDataCell<ListUIModel> {
public:
    explicit FakeCell(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 4, 8, 4);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("fakeCellLabel"));
        layout->addWidget(label);
        // made and configured are static and shared by every FakeCell; nothing here resets them.
        ++made;
    }
    // Rows named "Tall..." make taller cards.
    QSize sizeHint() const override
    {
        // Width 300. Height 120 when the configured row's name starts with "Tall", else 50; an
        // unconfigured cell has no row and is 50.
        return {300, shown && shown->name && shown->name->startsWith(QLatin1String("Tall")) ? 120 : 50};
    }
    void configure(const std::shared_ptr<ListUIModel> &row) override
    {
        shown = row;
        // A null row or absent name shows an empty label.
        label->setText(row && row->name ? *row->name : QString());
        ++configured;
    }

    QLabel *label;
    ListUIModelPtr shown;
    static inline int made = 0;
    static inline int configured = 0;
};

class ListViewModel : public Tavrix::ListViewModelProtocol {
public:
    std::optional<QList<ListUIModelPtr>> outputModel() const override { return m_rows; }
    void setOutputModel(std::optional<QList<ListUIModelPtr>> rows) override { m_rows = std::move(rows); }

private:
    // Starts as a present, empty list, not nullopt.
    std::optional<QList<ListUIModelPtr>> m_rows = QList<ListUIModelPtr>();
};

inline QList<ListUIModelPtr> rowsNamed(const QStringList &names)
{
    QList<ListUIModelPtr> rows;
    for (const QString &name : names)
        rows.append(std::make_shared<ListUIModel>(name, QString()));
    return rows;
}

inline QStringList namesOf(const QList<ListUIModelPtr> &rows)
{
    QStringList names;
    for (const ListUIModelPtr &row : rows)
        names.append(row && row->name ? *row->name : QStringLiteral("<none>"));
    return names;
}

// A phone-sized window holding one list, as a screen embeds it.
template <typename Cell = FakeCell> struct ListHost {
    using List = Tavrix::Vistrel<Cell>;

    ListHost()
    {
        window.resize(390, 844);
        auto *layout = new QVBoxLayout(&window);
        // Zero margins let the list fill the window exactly.
        layout->setContentsMargins(0, 0, 0, 0);
        list = new List(std::make_shared<ListViewModel>(), &window);
        layout->addWidget(list);
        window.show();
        // Lets the shown window lay out before tests read geometry.
        settleUi();
    }

    void show(const QList<ListUIModelPtr> &rows)
    {
        // Rows go into the view model first, then the table is configured and reloaded from it.
        list->viewModel()->setOutputModel(rows);
        list->configureTable();
        list->listReload();
    }

    Tavrix::ListTableView *table() const { return list->listTableView(); }
    QWidget *viewport() const { return table()->viewport(); }
    Tavrix::ListTableRow *row(int index) const { return table()->rowView(index); }
    QPoint centreOf(int index) const { return table()->rectForRow(index).center(); }

    void tap(int index)
    {
        Tavrix::ListTableRow *view = row(index);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    }
    // A press on the row, a drag of dx to the side, and the release.
    void swipe(int index, int dx)
    {
        Tavrix::ListTableRow *view = row(index);
        // The press starts 20 points from the right edge at mid-height. The move happens in two
        // steps, half then all of dx, so the row sees movement between press and release. For
        // example, dx = -250 moves to -125, then to -250.
        const QPoint start(view->width() - 20, view->height() / 2);
        QTest::mousePress(view, Qt::LeftButton, {}, start);
        QTest::mouseMove(view, start + QPoint(dx / 2, 0));
        QTest::mouseMove(view, start + QPoint(dx, 0));
        QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
    void rightClick(int index)
    {
        Tavrix::ListTableRow *view = row(index);
        const QPoint pos = view->rect().center();
        // A mouse-reason context-menu event at the row's centre, with the global position mapped
        // from it, sent straight to the row.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->mapToGlobal(pos));
        QApplication::sendEvent(view, &event);
    }

    QWidget window;
    List *list = nullptr;
};

} // namespace TavrixTest
