#pragma once

#include "SearchableCardList.h"

#include "Tavrix/IndexPath.h"
#include "Tavrix/ListTableView.h"

#include <QPointer>
#include <QString>

#include <functional>

class ViewController;

// What the Delete key of a list asks before a row goes, as the PDF folders
// ask: "Confirm delete", the list's message, "Cancel" and "Delete". The row
// goes only when the list still shows it where it was asked about.
class RowDeletionQuestion {
public:
    RowDeletionQuestion() = delete;

    // Gives list's Delete key the question, asked on screen.
    template <typename List> static void attach(List *list, ViewController *screen, const QString &message)
    {
        QPointer<List> shown = list;
        QPointer<ViewController> host = screen;
        list->listTableView()->setDeleteQuestion(
            [shown, host, message](const Tavrix::IndexPath &indexPath, std::function<void()> confirmed) {
                const Tavrix::ListUIModelPtr asked = SearchableCardList::rowAt(shown.data(), indexPath);
                if (!asked || !host)
                    return;
                ask(host, message, [shown, indexPath, asked, confirmed] {
                    if (shown && SearchableCardList::rowAt(shown.data(), indexPath) == asked)
                        confirmed();
                });
            });
    }

    // Presents the question on screen; confirmed runs on "Delete".
    static void ask(ViewController *screen, const QString &message, std::function<void()> confirmed);
};
