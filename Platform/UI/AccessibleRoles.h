#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// What a screen reader (through Qt's accessibility interface, which AT-SPI
// serves) reads of widgets that act as controls without being Qt's own:
// tiles, list rows, tabs, alerts, bars.
//
// A widget states what it is through dynamic properties; the factory
// installed here reads them:
// - "accessibleRole" (int, a QAccessible::Role): the role; without it Qt's
//   own interface serves the widget.
// - "accessibleSelected" (bool): it can be selected (a tab, a list row) and
//   is when true; a selected row of a focused list is the focused one.
// - "accessiblePlaceholder" (text, on a QTextEdit, set from the start): the
//   placeholder the view shows as grey text of its own now, empty while it
//   shows what was typed; read as empty text with the placeholder as its
//   description.
// A combo box given an accessible name is read by it, with its choice as
// its value and text (Qt's own, on Linux, reads the choice as its name).
// No widget offers a value interface: AT-SPI would offer Increase and
// Decrease with it, also on what only shows a value (a fill bar).
//
// Names: the widget's own accessible name; else a button's text; a list's
// screen title; a screen's, a dialog's or an alert's title (the text of a
// widget of it marked "screenTitle", its own bar's, else its
// ViewController::title(), else its navigation stack's top screen's); a
// list row's cell (its own name, else the texts it shows).
//
// Every screen is a pane named so; a presented one a dialog.
//
// Widgets pressed like buttons (buttons, tabs, tiles, rows, menu rows)
// offer the Press action: a QAbstractButton is clicked, a widget with an
// invokable accessiblePress() has it called, any other gets the Space key
// a keyboard user would press.
//
// A list that scrolls (a QAbstractScrollArea) holds its rows as its own
// children, in the order they are shown, not under its viewport. The
// viewport of any scrolling view never says it has the focus: its view has
// it.
//
// The application's children are its windows and, while open, its popup
// menus that belong to no widget (a list row's menu): Qt alone leaves every
// popup out, and a reader reading the tree would find no menu.
namespace AccessibleRoles {

// Once per application; later calls do nothing. Screens install it when
// they are made (ViewController), so it is there before anything is read.
void install();

// The name a screen reader reads for widget now (for checks and for
// screens that announce it).
QString name(QWidget *widget);

// Shows field's button that empties it, named buttonName for screen
// readers (Qt's own is a nameless icon).
void enableClearButton(QLineEdit *field, const QString &buttonName);

} // namespace AccessibleRoles
