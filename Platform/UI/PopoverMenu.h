#pragma once

#include <QPointer>
#include <QWidget>

// A small menu card next to a view, over the rest of the view's window. It
// never blocks: a click outside the card or Escape closes it, and so does
// dismiss(). The content (usually a few buttons) belongs to the card. While
// shown it owns the window's keyboard (KeyboardOwnership): focus on its
// first item, Tab goes round its items, focus returns when it closes.
class PopoverMenu {
public:
    PopoverMenu() = default;
    ~PopoverMenu();
    PopoverMenu(const PopoverMenu &) = delete;
    PopoverMenu &operator=(const PopoverMenu &) = delete;

    // Shows content under anchor (above it when there is no room below),
    // kept inside the window. Showing again replaces what was shown.
    void show(QWidget *content, QWidget *anchor);
    void dismiss();
    bool isShown() const { return !m_overlay.isNull(); }
    // The card holding the content, while shown.
    QWidget *card() const;

private:
    QPointer<QWidget> m_overlay;
};
