#pragma once

#include "CurrentValueSubject.h"
#include "DatabaseError.h"
#include "Themeable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class BrandingSaveButton;
class QScrollArea;
class ThemeSwatchButton;
class ThemeSwatchLabel;
class QVBoxLayout;
class ViewController;

// What the letterhead, stamp and e-mail editors share: a vertical scroll
// view holding one centred column, 15 points from the top and the bottom,
// with a save button in the app colour at its foot. The editor reads its
// record each time it comes into view (appear), and closes as a pushed or
// presented screen closes: the screen that hosts it is popped or dismissed.
// A save that did not store shows "Error" with the reason and keeps the
// editor and what was typed.
class BrandingEditorView : public QWidget {
    Q_OBJECT
public:
    // The title for the hosting screen's bar, localised.
    QString navigationTitle() const { return m_title; }
    BrandingSaveButton *saveButton() const { return m_saveButton; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

    // The screen this editor is part of (its nearest enclosing screen), or none.
    ViewController *hostScreen() const;
    // Closes the hosting screen: pops it when it is on top of a navigation
    // stack, else dismisses it when presented.
    void dismiss();

Q_SIGNALS:
    // After appear() ran for a showing.
    void appeared();

protected:
    BrandingEditorView(const QString &title, QWidget *parent);

    // Each time the editor comes into view (not when the window is restored).
    virtual void appear() = 0;

    void addItem(QWidget *item, Qt::Alignment alignment = Qt::Alignment());
    // A gap of at least `points`.
    void addSpacer(int points);
    // A centred row of swatch buttons with these labels, in order; a tap
    // picks the label's theme (choose).
    QList<ThemeSwatchButton *> addSwatches(const QList<ThemeSwatchLabel *> &labels,
                                           std::function<void(ThemeType)> choose);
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

    void showEvent(QShowEvent *event) override;

private:
    QString m_title;
    QScrollArea *m_scrollArea;
    QVBoxLayout *m_column;
    BrandingSaveButton *m_saveButton = nullptr;
};
