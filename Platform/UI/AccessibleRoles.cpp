#include "AccessibleRoles.h"

#include "NavigationController.h"
#include "ViewController.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace {

const char *const roleProperty = "accessibleRole";
const char *const selectedProperty = "accessibleSelected";

QAccessible::Role statedRole(const QWidget *widget)
{
    const QVariant role = widget ? widget->property(roleProperty) : QVariant();
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessible::NoRole;
}

bool isPressable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return true;
    default:
        return false;
    }
}

// The list a row belongs to: the scroll area whose viewport holds it.
QAbstractScrollArea *listAround(const QWidget *row)
{
    QWidget *viewport = row ? row->parentWidget() : nullptr;
    auto *list = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()) : nullptr;
    return list && list->viewport() == viewport && statedRole(list) == QAccessible::List ? list : nullptr;
}

// What a row shows, read as one line: the texts of its labels from the top
// left, as the eye reads them.
QString shownTexts(QWidget *root)
{
    QList<QLabel *> labels;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && !label->text().trimmed().isEmpty())
            labels.append(label);
    std::stable_sort(labels.begin(), labels.end(), [root](QLabel *a, QLabel *b) {
        const QPoint pa = a->mapTo(root, QPoint(0, 0));
        const QPoint pb = b->mapTo(root, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (QLabel *label : labels)
        texts.append(label->text().trimmed());
    return texts.join(QStringLiteral(", "));
}

// The name a row's content gives itself, else what it shows.
QString rowName(QWidget *row)
{
    for (QWidget *child : row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(row) && !child->accessibleName().isEmpty())
            return child->accessibleName();
    return shownTexts(row);
}

// The screen a widget belongs to: its nearest ViewController.
const ViewController *screenOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *screen = qobject_cast<const ViewController *>(w))
            return screen;
    return nullptr;
}

// What a screen is called: the title its own bar shows (a widget of it
// with a "screenTitle"), else its title, else its navigation stack's top
// screen's.
QString screenName(const ViewController *screen)
{
    if (!screen)
        return {};
    for (const QWidget *w : screen->findChildren<QWidget *>()) {
        const QString shown = w->property("screenTitle").toString();
        if (!shown.isEmpty() && w->isVisibleTo(screen) && screenOf(w) == screen)
            return shown;
    }
    if (!screen->title().isEmpty())
        return screen->title();
    if (auto *stack = qobject_cast<const NavigationController *>(screen); stack && stack->topViewController())
        return screenName(stack->topViewController());
    return {};
}

QString screenTitle(const QWidget *from)
{
    for (const QWidget *w = from; w; w = w->parentWidget())
        if (auto *screen = qobject_cast<const ViewController *>(w)) {
            const QString name = screenName(screen);
            if (!name.isEmpty())
                return name;
        }
    return {};
}

// A widget with a stated role. Lists, rows, tabs, alerts and tiles are
// named and stated as a person sees them (see AccessibleRoles.h).
class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // Read when asked: a screen becomes a dialog when it is presented.
    QAccessible::Role role() const override
    {
        const QAccessible::Role stated = statedRole(widget());
        return stated == QAccessible::NoRole ? QAccessibleWidget::role() : stated;
    }

    QString text(QAccessible::Text kind) const override
    {
        // A title set apart by a space (" Pelora Forms") is read without it.
        return kind == QAccessible::Name ? spokenName().trimmed() : QAccessibleWidget::text(kind);
    }

    QString spokenName() const
    {
        const QString own = QAccessibleWidget::text(QAccessible::Name);
        if (!own.isEmpty())
            return own;
        switch (role()) {
        case QAccessible::List:
            // A list left unnamed is read by its screen's title ("Visit,
            // list"), looked up when asked: titles come late.
            return screenTitle(widget()->parentWidget());
        case QAccessible::Dialog:
        case QAccessible::AlertMessage:
        case QAccessible::Pane:
            return screenName(qobject_cast<const ViewController *>(widget()));
        case QAccessible::ListItem:
            return rowName(widget());
        default:
            break;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget()))
            return button->text();
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QVariant selected = widget()->property(selectedProperty);
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
            // The row the keyboard is on in a focused list is the focused one.
            QWidget *focus = QApplication::focusWidget();
            if (state.selected && focus && focus != widget() && focus->isAncestorOf(widget()))
                state.focused = true;
            if (listAround(widget()))
                state.focusable = true;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget()); button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        if (role() == QAccessible::Dialog || role() == QAccessible::AlertMessage)
            state.modal = true;
        return state;
    }

    QAccessibleInterface *parent() const override
    {
        // A row's parent is its list, not the list's viewport.
        if (QAbstractScrollArea *list = listAround(widget()))
            return QAccessible::queryAccessibleInterface(list);
        return QAccessibleWidget::parent();
    }

    int childCount() const override
    {
        if (!isScrollingList())
            return QAccessibleWidget::childCount();
        return static_cast<int>(rows().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        if (!isScrollingList())
            return QAccessibleWidget::child(index);
        const QList<QWidget *> shown = rows();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!isScrollingList())
            return QAccessibleWidget::indexOfChild(child);
        return child ? static_cast<int>(rows().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        // A list's focus is on the row the keyboard is on.
        if (isScrollingList())
            for (QWidget *row : rows())
                if (row->property(selectedProperty).toBool())
                    return widget()->hasFocus() ? QAccessible::queryAccessibleInterface(row) : nullptr;
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (isPressable(role()) || qobject_cast<QAbstractButton *>(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() || !actionNames().contains(name)) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QWidget *target = widget();
        if (!target->isEnabled())
            return;
        if (auto *button = qobject_cast<QAbstractButton *>(target)) {
            button->click();
            return;
        }
        if (target->metaObject()->indexOfMethod("accessiblePress()") >= 0) {
            QMetaObject::invokeMethod(target, "accessiblePress");
            return;
        }
        // What a person with a keyboard presses on it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(target, &release);
    }

private:
    bool isScrollingList() const
    {
        auto *list = qobject_cast<QAbstractScrollArea *>(widget());
        return list && role() == QAccessible::List;
    }
    // The list's rows in view, top first.
    QList<QWidget *> rows() const
    {
        auto *list = static_cast<QAbstractScrollArea *>(widget());
        QList<QWidget *> found;
        for (QWidget *row : list->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (row->isVisibleTo(list) && statedRole(row) != QAccessible::NoRole)
                found.append(row);
        std::stable_sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return found;
    }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    const QAccessible::Role role = statedRole(widget);
    if (role == QAccessible::NoRole)
        return nullptr;
    return new RoleAccessible(widget, role);
}

bool &installed()
{
    static bool done = false;
    return done;
}

} // namespace

namespace AccessibleRoles {

void install()
{
    if (installed())
        return;
    installed() = true;
    QAccessible::installFactory(&roleFactory);
}

QString name(QWidget *widget)
{
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QString();
}

void enableClearButton(QLineEdit *field, const QString &buttonName)
{
    if (!field)
        return;
    field->setClearButtonEnabled(true);
    // The field's only tool button is the one Qt has just made.
    for (QToolButton *button : field->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        button->setAccessibleName(buttonName);
}

} // namespace AccessibleRoles
