#pragma once

#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "Themeable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class BrandingSaveButton;
class HostingViewController;
class ThemeSwatchButton;
class ThemeSwatchLabel;
class QVBoxLayout;
class ViewController;

// What the letterhead, stamp and e-mail editors share: one column, 15 points
// from the top and the bottom, with a save button in the app colour at its
// foot, shown by a hosting screen (which scrolls it). The editor reads its
// record when its screen first comes into view (appear): coming back to it
// (from another tab, from an alert) keeps what was typed; opening it anew
// makes a new editor, which reads again. It closes by closing that screen.
// A save that did not store shows "Error" with the reason and keeps the
// editor and what was typed.
class BrandingEditorView : public QWidget {
    Q_OBJECT
public:
    // The title for the hosting screen's bar, localised.
    QString navigationTitle() const { return m_title; }
    BrandingSaveButton *saveButton() const { return m_saveButton; }

    // Pushes a hosting screen around the editor on the navigation stack of
    // `from`, and has it call appear() when it is first about to come into
    // view. None (and the editor deleted) when `from` has no stack.
    static HostingViewController *push(ViewController *from, BrandingEditorView *editor);

    // The screen hosting this editor, or none.
    HostingViewController *hostScreen() const;
    // Closes the hosting screen (popped, or dismissed when presented).
    void dismiss();

    // Reads the record into the fields; the hosting screen calls it once,
    // when it is first about to come into view.
    virtual void appear() = 0;

protected:
    BrandingEditorView(const QString &title, QWidget *parent);

    void addItem(QWidget *item, Qt::Alignment alignment = Qt::Alignment());
    // A gap of at least `points`.
    void addSpacer(int points);
    // A centred row of swatch buttons with these labels, in order; a tap
    // picks the label's theme (choose). The swatch of the theme shown is the
    // checked one, for screen readers.
    QList<ThemeSwatchButton *> addSwatches(const QList<ThemeSwatchLabel *> &labels,
                                           std::function<void(ThemeType)> choose,
                                           CurrentValueSubject<Themeable> &shown);
    // What a swatch tap does: the shared selectedTheme := a new theme of
    // the type, then the editor's theme := it and its name := the type's name.
    static void chooseTheme(ThemeType type, CurrentValueSubject<Themeable> &theme, CurrentValueSubject<QString> &name);
    // The save button, last; 10 points from each side.
    void addSaveButton(const QString &title, std::function<void()> action);

    // An alert with one "OK", over the whole tab.
    void showAlert(const QString &title, const QString &message);
    // "Error" with the reason.
    void showError(const DatabaseError &error);
    // Presents the alert over the whole tab (the hosting screen's stack).
    void presentAlert(ViewController *alert);

private:
    QString m_title;
    Cancellable m_swatchState;
    QVBoxLayout *m_column;
    BrandingSaveButton *m_saveButton = nullptr;
};
