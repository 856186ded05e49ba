/*
 * Supplies the shared pieces of the searchable lists: a styled search field, the content widget
 * that stacks a padded search bar over the list and pins it into a screen, and a subscription that
 * carries rows from a subject to the list on a later main-loop turn.
 */
#include "SearchableCardList.h"

#include "AccessibleRoles.h"
#include "LocalizationTable.h"
#include "MainScheduler.h"
#include "ViewController.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

QLineEdit *SearchableCardList::makeSearchField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("searchField"));
    field->setPlaceholderText(localizedString(QStringLiteral("Search")));
    field->setAccessibleName(localizedString(QStringLiteral("Search")));
    AccessibleRoles::enableClearButton(field, localizedString(QStringLiteral("Clear text")));
    field->setMinimumHeight(36);
    // Black text from the palette: a style sheet colour would also make the
    // placeholder a half-transparent black, too light on the grey (3.6:1).
    field->setStyleSheet(QStringLiteral("QLineEdit#searchField { background: #EEEEF0;"
                                        " border: none; border-radius: 10px; padding: 0 10px;"
                                        " font-size: 16px; }"));
    QPalette text = field->palette();
    text.setColor(QPalette::Text, Qt::black);
    field->setPalette(text);
    return field;
}

void SearchableCardList::embed(ViewController *screen, const QString &contentName, QLineEdit *searchField,
                               QWidget *list, const QMargins &pinMargins)
{
    auto *content = new QWidget(screen);
    content->setObjectName(contentName);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *searchBar = new QWidget(content);
    auto *searchLayout = new QVBoxLayout(searchBar);
    searchLayout->setContentsMargins(12, 8, 12, 8);
    searchLayout->addWidget(searchField);
    layout->addWidget(searchBar);
    // The list is moved into the content widget and takes the stretch, so it fills the height
    // under the bar.
    list->setParent(content);
    layout->addWidget(list, 1);
    screen->pinToContent(content, pinMargins);
    content->show();
}

Cancellable SearchableCardList::bindRows(RowsSubject &subject, QObject *context,
                                         std::function<void(const Rows &)> apply)
{
    QPointer<QObject> self = context;
    return subject.sink([self, apply = std::move(apply)](const std::optional<Rows> &rows) {
        // An empty value carries no rows, so nothing is applied.
        if (!rows || !self)
            return;
        // The rows are copied before the deferral, so apply sees this read's rows even if the
        // subject changes meanwhile.
        const Rows read = *rows;
        MainScheduler::after(0, self, [self, apply, read] {
            // The context may be destroyed before the deferred call runs, so it is checked again.
            if (self)
                apply(read);
        });
    });
}
