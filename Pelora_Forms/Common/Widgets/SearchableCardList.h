#pragma once

#include "Cancellable.h"
#include "CurrentValueSubject.h"

#include "Tavrix/IndexPath.h"
#include "Tavrix/ListTableView.h"
#include "Tavrix/Model/ListUIModel.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QObject;
class QWidget;
class ViewController;

// What the PDF and forms lists share: the search field in a bar over the
// card list, the rows a read sends shown on a later turn of the main loop,
// rows that cannot be dragged, and the row shown at an index path.
class SearchableCardList {
public:
    using Rows = QList<Tavrix::ListUIModelPtr>;
    using RowsSubject = CurrentValueSubject<std::optional<Rows>>;

    SearchableCardList() = delete;

    static QLineEdit *makeSearchField(QWidget *parent);
    // The search bar over the list in a content widget named contentName,
    // pinned into the screen at pinMargins.
    static void embed(ViewController *screen, const QString &contentName, QLineEdit *searchField, QWidget *list,
                      const QMargins &pinMargins);
    // Hands each read's rows to apply, on a later turn of the main loop than
    // the read that sent them, while context is there.
    [[nodiscard]] static Cancellable bindRows(RowsSubject &subject, QObject *context,
                                              std::function<void(const Rows &)> apply);

    // A swipe action that runs handler on screen while the screen is there.
    template <typename Screen>
    static std::function<void(const Tavrix::IndexPath &)> action(Screen *screen,
                                                                 void (Screen::*handler)(const Tavrix::IndexPath &))
    {
        QPointer<Screen> self = screen;
        return [self, handler](const Tavrix::IndexPath &indexPath) {
            if (self)
                (self->*handler)(indexPath);
        };
    }

    template <typename List> static void showRows(List *list, const Rows &rows)
    {
        list->viewModel()->setOutputModel(rows);
        list->configureTable();
        list->listReload();
        list->listTableView()->setDragInteractionEnabled(false);
        list->listTableView()->setDragDelegate({});
        list->listTableView()->setDropDelegate({});
    }

    // The row the list shows at the index path now; null when there is none.
    template <typename List> static Tavrix::ListUIModelPtr rowAt(const List *list, const Tavrix::IndexPath &indexPath)
    {
        if (!list || !list->data())
            return nullptr;
        const typename List::Rows &rows = *list->data();
        if (indexPath.row < 0 || indexPath.row >= rows.size())
            return nullptr;
        return rows.at(indexPath.row);
    }
};
