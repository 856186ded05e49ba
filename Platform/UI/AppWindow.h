#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class ViewController;

// The app's one window. It shows one root screen filling it; replacing the
// root takes the old one (and everything it shows) out of view. It opens
// phone-sized and resizes freely down to minimumWidth x minimumHeight.
// Making it pins the app's light look (UiAppearance).
//
// Back by keyboard: Alt+Left presses the visible back button of the
// navigation stack in view (inside the presented screen that owns the
// keyboard, when one does); on a presented screen with no screen pushed
// inside it, it cancels that screen (its Cancel or Close). Esc closes the
// innermost thing first: what a control closes itself (an open picker, a
// list of completions, an alert), then the editing of a text field (it
// keeps its text and the focus, so that a screen reader stays on it; the
// field hears KeyboardNavigation::editingEndedEvent()); only with nothing
// open does it go back as Alt+Left does.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    void setRootViewController(ViewController *root);
    ViewController *rootViewController() const { return m_root; }

    void makeKeyAndVisible();
    QColor tintColor() const;
    void setTintColor(const QColor &color);

    // The window of the running app (the last one made key), or none.
    static AppWindow *keyWindow();
    // Top inset a phone reserves for its status bar; a desktop window has none.
    double safeAreaTopInset() const { return 0.0; }

    static constexpr int defaultWidth = 390;
    static constexpr int defaultHeight = 844;
    static constexpr int minimumWidth = 320;
    static constexpr int minimumHeight = 480;

    // Presses the back button of the navigation stack in view, as Alt+Left
    // does; false when there is none to press.
    bool goBack();
    // The editing of the text field with the focus ends; it keeps its text
    // and the focus until something is typed again. False when no text
    // field has the focus, or its editing ended already.
    bool endEditing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void forgetEndedEditing();

    QPointer<ViewController> m_root;
    bool m_visible = false;
    // The field whose editing Esc ended, while nothing was typed since.
    QPointer<QWidget> m_editingEnded;
};
