/*
 * Answers the list's row taps and builds each row's trailing swipe actions. A tap is passed
 * straight to the screen behind the weak delegate. A swipe runs makeSwipeActions, which builds
 * five actions through makeAction and keeps some of them, chosen by the row at that position in
 * data, the copy taken at construction. Each action's handler holds only a weak handle to the
 * screen, its trace text, the index path and a pointer to a ListDelegates member. It calls that
 * member on whichever screen is still alive when the button is pressed.
 */
#include "ListTableViewDelegate.h"

#include "ActionImages.h"
#include "Console.h"

namespace Tavrix {

ListTableViewDelegate::ListTableViewDelegate(WeakDelegate<ListDelegates> delegate, QList<ListUIModelPtr> data)
    : delegate(std::move(delegate)), data(std::move(data))
{
}

QColor ListTableViewDelegate::appBlueColor()
{
    // fromRgbF takes fractions, so each 8-bit component is divided by 255; alpha is fully opaque.
    return QColor::fromRgbF(18 / 255.0f, 26 / 255.0f, 140 / 255.0f, 1.0f);
}

QColor ListTableViewDelegate::destructiveColor()
{
    return QColor(255, 59, 48);
}

void ListTableViewDelegate::didSelectRow(ListTableView &, const IndexPath &indexPath)
{
    // If the screen is already gone, the tap does nothing.
    if (ListDelegates *screen = delegate.get())
        screen->didSelectRow(indexPath);
}

std::optional<SwipeActionsConfiguration> ListTableViewDelegate::trailingSwipeActions(ListTableView &,
                                                                                     const IndexPath &indexPath)
{
    // Never returns nullopt, so every row, even one outside data, offers at least Delete.
    return makeSwipeActions(indexPath);
}

ContextualAction ListTableViewDelegate::makeAction(ContextualAction::Style style, const QString &title,
                                                   const QString &imageName, const QColor &background,
                                                   const QString &trace, const IndexPath &indexPath,
                                                   void (ListDelegates::*operation)(const IndexPath &))
{
    ContextualAction action;
    action.style = style;
    action.title = title;
    // The image is tinted white so it stands out on the coloured background.
    action.image = ActionImages::image(imageName, Qt::white);
    action.backgroundColor = background;
    // Copied into the handler so the handler never touches this delegate and still runs if the
    // delegate has been destroyed.
    const WeakDelegate<ListDelegates> screen = delegate;
    action.handler = [screen, trace, indexPath, operation](const std::function<void(bool)> &completion) {
        // The trace is printed on every press, even when no screen is left; it is the trace text
        // followed by the index path's text.
        Console::print(trace + indexPath.toString());
        // ->* calls the chosen ListDelegates member, such as deleteRow, on the live screen.
        if (ListDelegates *target = screen.get())
            (target->*operation)(indexPath);
        // Completion reports true even when no screen received the action.
        if (completion)
            completion(true);
    };
    return action;
}

SwipeActionsConfiguration ListTableViewDelegate::makeSwipeActions(const IndexPath &indexPath)
{
    using Style = ContextualAction::Style;
    // All five actions are built on every swipe, including those the row will not offer.
    const QColor blue = appBlueColor();
    const ContextualAction deleteAction =
        makeAction(Style::Destructive, QStringLiteral("Delete"), QStringLiteral("trash"), destructiveColor(),
                   QStringLiteral("index path of delete: "), indexPath, &ListDelegates::deleteRow);
    const ContextualAction copyAction =
        makeAction(Style::Normal, QStringLiteral("Copy"), QStringLiteral("copy"), blue,
                   QStringLiteral("index path of copy: "), indexPath, &ListDelegates::copyRow);
    const ContextualAction emailAction =
        makeAction(Style::Normal, QStringLiteral("Email"), QStringLiteral("email"), blue,
                   QStringLiteral("index path of edit: "), indexPath, &ListDelegates::emailRow);
    const ContextualAction renameAction =
        makeAction(Style::Normal, QStringLiteral("Rename"), QStringLiteral("edit"), blue,
                   QStringLiteral("index path of edit: "), indexPath, &ListDelegates::editRow);
    const ContextualAction moreAction =
        makeAction(Style::Normal, QStringLiteral("More"), QStringLiteral("more"), blue,
                   QStringLiteral("index path of sync: "), indexPath, &ListDelegates::moreRow);

    // A position the rows of this delegate do not reach (a row dropped in
    // from elsewhere since) is treated as a row with neither field.
    const ListUIModelPtr row = indexPath.row >= 0 && indexPath.row < data.size() ? data.at(indexPath.row) : nullptr;
    SwipeActionsConfiguration configuration;
    // A full swipe only reveals the actions. formName is tested before the PDF name, so a row with
    // both gets Delete, Copy, Rename.
    configuration.performsFirstActionWithFullSwipe = false;
    // A filled form is one whatever its name holds (its id begins with its
    // template's name, which may hold ".pdf"); a PDF file is named so.
    if (row && row->formName)
        configuration.actions = {deleteAction, copyAction, renameAction};
    else if (row && row->name && ListUIModel::isPDFFileName(*row->name))
        configuration.actions = {deleteAction, moreAction, renameAction, emailAction};
    else
        configuration.actions = {deleteAction};
    return configuration;
}

} // namespace Tavrix
