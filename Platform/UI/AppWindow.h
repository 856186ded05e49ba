#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class ViewController;

// The app's one window. It shows one root screen filling it; replacing the
// root takes the old one (and everything it shows) out of view. It opens
// phone-sized and resizes freely.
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

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<ViewController> m_root;
    bool m_visible = false;
};
