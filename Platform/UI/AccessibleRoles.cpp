#include "AccessibleRoles.h"

#include "NavigationController.h"
#include "TabBarController.h"
#include "ViewController.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace {

const char *const roleProperty = "accessibleRole";
const char *const selectedProperty = "accessibleSelected";
const char *const placeholderProperty = "accessiblePlaceholder";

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
// with a "screenTitle"), else its title, else the name given to it (a
// screen that shows no title), else its navigation stack's top screen's, or
// the tab's in view; a screen embedded in another one without a name of its
// own (a grid on a dashboard) is read by the one it is in.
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
    if (!screen->accessibleName().isEmpty())
        return screen->accessibleName();
    if (auto *stack = qobject_cast<const NavigationController *>(screen); stack && stack->topViewController())
        return screenName(stack->topViewController());
    if (auto *tabs = qobject_cast<const TabBarController *>(screen); tabs && tabs->selectedViewController())
        return screenName(tabs->selectedViewController());
    // Embedded: the enclosing screen, unless that is the container that
    // shows it (which is named after it).
    const ViewController *around = screen->isPresented() ? nullptr : screenOf(screen->parentWidget());
    if (around && !qobject_cast<const NavigationController *>(around) && !qobject_cast<const TabBarController *>(around))
        return screenName(around);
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

// A text view that shows its placeholder as grey text of its own: read as
// the empty text that it stands for, with the placeholder as its
// description, as a field with a placeholder is read.
class PlaceholderTextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PlaceholderTextViewAccessible(QTextEdit *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shown();
        if (kind != QAccessible::Description)
            return QAccessibleWidget::text(kind);
        QStringList parts;
        if (const QString own = QAccessibleWidget::text(kind); !own.isEmpty())
            parts.append(own);
        if (showsPlaceholder())
            parts.append(placeholder());
        return parts.join(QStringLiteral(", "));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.editable = !view()->isReadOnly();
        state.readOnly = view()->isReadOnly();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface, over the text shown (none while the placeholder is).
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = shown();
        const qsizetype from = std::clamp<qsizetype>(startOffset, 0, all.size());
        return all.mid(from, std::clamp<qsizetype>(endOffset, from, all.size()) - from);
    }
    int cursorPosition() const override { return showsPlaceholder() ? 0 : view()->textCursor().position(); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    int selectionCount() const override
    {
        return !showsPlaceholder() && view()->textCursor().hasSelection() ? 1 : 0;
    }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        const QTextCursor cursor = view()->textCursor();
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        if (showsPlaceholder())
            return;
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(clamped(startOffset));
        cursor.setPosition(clamped(endOffset), QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(clamped(offset));
        QRect at = view()->cursorRect(cursor);
        if (offset < characterCount()) {
            cursor.movePosition(QTextCursor::NextCharacter);
            const QRect next = view()->cursorRect(cursor);
            if (next.top() == at.top() && next.left() > at.left())
                at.setRight(next.left() - 1);
        }
        return QRect(view()->viewport()->mapToGlobal(at.topLeft()), at.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        if (showsPlaceholder())
            return -1;
        return view()->cursorForPosition(view()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int) override
    {
        setCursorPosition(startIndex);
        view()->ensureCursorVisible();
    }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QTextEdit *view() const { return static_cast<QTextEdit *>(widget()); }
    QString placeholder() const { return widget()->property(placeholderProperty).toString(); }
    bool showsPlaceholder() const { return !placeholder().isEmpty(); }
    QString shown() const { return showsPlaceholder() ? QString() : view()->toPlainText(); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

// A combo box given a name of its own: read by that name, with its choice
// as its value and as its text ("PDF font size, combo box, Large"). Qt's
// own reads the choice as the name on Linux and leaves what it sets to the
// label beside it, which a reader that asks for the name never hears.
class NamedComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit NamedComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return choice();
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? choice() : own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view() && box()->view()->isVisible();
        state.editable = box()->isEditable();
        state.readOnly = !box()->isEditable();
        return state;
    }

    // The list it opens, as Qt's own offers it.
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && box()->view() && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (!box()->isEnabled())
            return;
        if (state().expanded)
            box()->hidePopup();
        else
            box()->showPopup();
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface, over the choice shown; read only.
    int characterCount() const override { return static_cast<int>(choice().size()); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = choice();
        const qsizetype from = std::clamp<qsizetype>(startOffset, 0, all.size());
        return all.mid(from, std::clamp<qsizetype>(endOffset, from, all.size()) - from);
    }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    QString choice() const { return box()->currentText(); }
};

// The viewport of a scrolling view (a text view's, a PDF's pages): a part
// of the view, not a second focus. Qt says it has the focus whenever its
// view has (the view is its focus proxy), and a reader following the
// focused state lands on it, where there is nothing to name.
class ViewportAccessible : public QAccessibleWidget {
public:
    explicit ViewportAccessible(QWidget *viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        state.focusable = false;
        return state;
    }
};

// The application as a screen reader finds it: its windows, as Qt lists
// them, and then its popup menus in view that belong to no widget (a list
// row's menu). Qt leaves every popup out of the application's children, so
// that a menu opened by keys would be silent to a reader that reads the
// tree; such a menu names the application as its parent, and is here.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + static_cast<int>(openMenus().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget *> menus = openMenus();
        index -= windows;
        return index < menus.size() ? QAccessible::queryAccessibleInterface(menus.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        const qsizetype menu = openMenus().indexOf(qobject_cast<QWidget *>(child->object()));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(menu);
    }

    QAccessibleInterface *focusChild() const override
    {
        // An open menu has the keyboard.
        if (QWidget *popup = QApplication::activePopupWidget(); popup && openMenus().contains(popup))
            return QAccessible::queryAccessibleInterface(popup);
        return QAccessibleApplication::focusChild();
    }

private:
    static QList<QWidget *> openMenus()
    {
        QList<QWidget *> menus;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(widget) && !widget->parentWidget() && widget->isVisible())
                menus.append(widget);
        return menus;
    }
};

bool isViewport(const QWidget *widget)
{
    const auto *view = widget ? qobject_cast<const QAbstractScrollArea *>(widget->parentWidget()) : nullptr;
    return view && view->viewport() == widget;
}

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    if (object && object == QCoreApplication::instance())
        return new ApplicationAccessible;
    if (auto *viewport = qobject_cast<QWidget *>(object); isViewport(viewport))
        return new ViewportAccessible(viewport);
    if (auto *view = qobject_cast<QTextEdit *>(object); view && view->property(placeholderProperty).isValid())
        return new PlaceholderTextViewAccessible(view);
    if (auto *box = qobject_cast<QComboBox *>(object); box && !box->accessibleName().isEmpty())
        return new NamedComboBoxAccessible(box);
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
    // An application interface Qt made before this factory was there goes:
    // the next one asked for is this file's.
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    if (application && !dynamic_cast<ApplicationAccessible *>(application))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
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
