#pragma once

// What a screen reader meets on a window, read through Qt's accessibility
// interface (what AT-SPI serves to Orca): the nodes of the tree from the
// window (or the screen that owns it now) down, and the focus events Qt
// sends while the keyboard moves.
#include "DesktopKeys.h"
#include "FocusEvents.h"
#include "KeyboardOwnership.h"
#include "UiTestSupport.h"
#include "ViewController.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QMetaEnum>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace accessibletree {

inline QString roleName(QAccessible::Role role)
{
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(role);
}

// "[Role] 'name' (Class objectName)", as a report line names a node.
inline QString describe(QAccessibleInterface *face)
{
    if (!face)
        return QStringLiteral("<none>");
    QObject *object = face->object();
    return QStringLiteral("[%1] '%2' (%3 %4)")
        .arg(roleName(face->role()), face->text(QAccessible::Name),
             object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("-"),
             object ? object->objectName() : QString());
}

inline bool unnamed(QAccessibleInterface *face)
{
    return face->text(QAccessible::Name).trimmed().isEmpty();
}

// Visits every node in view under face, face first; hidden nodes and what
// they hold are left out.
inline void walk(QAccessibleInterface *face, const std::function<void(QAccessibleInterface *)> &visit,
                 QSet<QAccessibleInterface *> &seen, int depth = 0)
{
    if (!face || !face->isValid() || seen.contains(face) || depth > 60 || face->state().invisible)
        return;
    seen.insert(face);
    visit(face);
    for (int i = 0; i < face->childCount(); ++i)
        walk(face->child(i), visit, seen, depth + 1);
}

// Where a reader starts on window now: the presented screen or alert that
// owns it, else the window.
inline QWidget *readRoot(QWidget *window)
{
    QWidget *owner = KeyboardOwnership::owner(window);
    return owner ? owner : window;
}

// Buttons are controls a reader reaches by its own keys, focus or not.
inline bool isButton(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return true;
    default:
        return false;
    }
}

struct Reading {
    int focusable = 0;
    QStringList unnamedFocusable;
    // Screens (panes, dialogs) without a name, or with one that starts or
    // ends with a space.
    QStringList badlyNamedScreens;
};

// The nodes of window's tree that can take the focus or are buttons, and
// those of them a reader has no name for; and the screens as they are
// named.
inline Reading readTree(QWidget *window)
{
    Reading reading;
    QSet<QAccessibleInterface *> seen;
    walk(QAccessible::queryAccessibleInterface(readRoot(window)),
         [&](QAccessibleInterface *face) {
             if (qobject_cast<ViewController *>(face->object())) {
                 const QString name = face->text(QAccessible::Name);
                 if (name.isEmpty() || name != name.trimmed())
                     reading.badlyNamedScreens.append(describe(face));
             }
             if (!(face->state().focusable || isButton(face->role())) || face->state().disabled)
                 return;
             ++reading.focusable;
             if (unnamed(face))
                 reading.unnamedFocusable.append(describe(face));
         },
         seen);
    return reading;
}

// The focus events heard while one lives, each named as a report line names
// a node, and those without a name.
class FocusEvents {
public:
    QStringList all;
    QStringList unnamedOnes;

private:
    ::FocusEvents m_events{[this](QAccessibleInterface *face) {
        all.append(describe(face));
        if (unnamed(face))
            unnamedOnes.append(describe(face));
    }};
};

// The nodes of window's tree in view that say they have the focus and have
// no name: where a reader that follows the focused state is silent.
inline QStringList unnamedFocusedNodes(QWidget *window)
{
    QStringList found;
    QSet<QAccessibleInterface *> seen;
    walk(QAccessible::queryAccessibleInterface(window),
         [&](QAccessibleInterface *face) {
             if (face->state().focused && unnamed(face))
                 found.append(describe(face));
         },
         seen);
    return found;
}

// The nodes of the application's tree in view (its windows, and its menus
// while open) that say they have the focus, as a reader that follows the
// focused state finds them.
inline QList<QAccessibleInterface *> focusedNodes()
{
    // Qt keeps an item view's rows up to date only while a platform reader
    // listens, which the offscreen platform never has: its rows are read
    // afresh, as they are on the desktop.
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(view))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    QList<QAccessibleInterface *> found;
    QSet<QAccessibleInterface *> seen;
    walk(QAccessible::queryAccessibleInterface(qApp),
         [&](QAccessibleInterface *face) {
             if (face->state().focused)
                 found.append(face);
         },
         seen);
    return found;
}

inline bool isAbove(QAccessibleInterface *above, QAccessibleInterface *below)
{
    int depth = 0;
    for (QAccessibleInterface *up = below ? below->parent() : nullptr; up && depth < 100; up = up->parent(), ++depth)
        if (up == above)
            return true;
    return false;
}

// A reader finds the focus where it is: the nodes that say they have it lie
// on one line down the tree (a list, then its row) and end at the focused
// widget's node, or at the part of it the keyboard is on; none say so while
// nothing has it.
inline ::testing::AssertionResult readerFindsTheFocus()
{
    QWidget *focus = QApplication::focusWidget();
    const QList<QAccessibleInterface *> nodes = focusedNodes();
    QStringList said;
    for (QAccessibleInterface *node : nodes)
        said.append(describe(node));
    if (!focus) {
        if (nodes.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing has the focus, yet " << said.join(", ").toStdString()
                                             << " say they have it";
    }
    // The focused widget's node, or the part of it the keyboard is on (a
    // list's row, a menu's entry).
    QAccessibleInterface *expected = QAccessible::queryAccessibleInterface(focus);
    if (QAccessibleInterface *part = expected ? expected->focusChild() : nullptr; part && part != expected) {
        expected = part;
    } else if (expected) {
        for (int i = 0; i < expected->childCount(); ++i)
            if (QAccessibleInterface *child = expected->child(i); child && child->state().focused) {
                expected = child;
                break;
            }
    }
    for (qsizetype i = 1; i < nodes.size(); ++i)
        if (!isAbove(nodes.at(i - 1), nodes.at(i)))
            return ::testing::AssertionFailure() << "the focus is on " << describe(expected).toStdString()
                                                 << ", yet these nodes apart say they have it: "
                                                 << said.join(", ").toStdString();
    if (nodes.isEmpty() || nodes.last() != expected)
        return ::testing::AssertionFailure() << "the focus is on " << describe(expected).toStdString()
                                             << ", a reader finds it on "
                                             << (said.isEmpty() ? std::string("nothing") : said.join(", ").toStdString());
    return ::testing::AssertionSuccess();
}

// Presses Tab (forward) stops times from where the focus is, as a person
// does, each key where a key press goes; after each, afterKey looks.
inline void tabRound(int stops, const std::function<void()> &afterKey = {})
{
    for (int i = 0; i < stops; ++i) {
        if (!desktopkeys::press(Qt::Key_Tab))
            return;
        settleUi();
        if (afterKey)
            afterKey();
    }
}

} // namespace accessibletree
