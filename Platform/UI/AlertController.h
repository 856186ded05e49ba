#pragma once

#include "AlertAction.h"
#include "ViewController.h"

#include <QList>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QPushButton;

// An alert (centred card) or action sheet (bottom sheet) over the whole
// window. It never blocks: an action dismisses the alert, then runs its
// handler. Tests find the alert on screen and press an action by title, or
// press its keys.
//
// Keyboard (the alert owns it while up): Esc presses the cancel-style
// action (or, without one, the only action when it is not destructive);
// Return and Space press the focused action. Focus starts on the first
// text field, else on the action Return would press with no action
// focused (the preferred action, else the only default-style action, else
// the only action that is not destructive), else on the first action that
// is not destructive, else (destructive actions only) on the alert itself:
// a destructive action never has the focus unasked.
// From a text field Return presses that action. Tab and the arrow keys move
// between the actions.
//
// Screen readers read an alert as an alert (an action sheet as a dialog),
// named by its title (the message when it has none), described by its
// message.
// A message taller than the window scrolls (wheel, Page Up, Page Down)
// between the title and the actions, which stay in sight.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };

    AlertController(const QString &title, const QString &message, Style style = Style::Alert,
                    QWidget *parent = nullptr);
    ~AlertController() override;

    void addAction(const AlertAction &action);
    void addAction(const QString &title, AlertAction::Style style = AlertAction::Style::Default,
                   std::function<void()> handler = {});
    // Adds a text field; configure runs on it at once (placeholder, echo mode...).
    void addTextField(const std::function<void(QLineEdit *)> &configure = {});

    QString alertTitle() const { return m_titleText; }
    QString message() const { return m_message; }
    Style preferredStyle() const { return m_style; }
    QList<AlertAction> actions() const { return m_actions; }
    QList<QLineEdit *> textFields() const { return m_fields; }

    // Presses the action titled so; false when there is none. Runs at most
    // once per alert: a second press after the first does nothing.
    bool pressAction(const QString &title);

    // The action Return presses (shown in bold); a destructive one is shown
    // so but Return leaves it alone. Set after adding it.
    void setPreferredAction(const QString &title);
    QString preferredActionTitle() const { return m_preferred; }
    // The titles Esc and Return press now; empty when the key presses nothing.
    QString escapeActionTitle() const;
    QString returnActionTitle() const;

    // The alert most recently presented that is still up, or none.
    static AlertController *presentedAlert();
    static QList<AlertController *> presentedAlerts();

    void viewDidLoad() override;
    QWidget *initialFocusWidget() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void layoutCard();

    QString m_titleText;
    QString m_message;
    Style m_style;
    QList<AlertAction> m_actions;
    QList<QLineEdit *> m_fields;
    QList<std::function<void(QLineEdit *)>> m_fieldSetups;
    QList<QPushButton *> actionButtons() const;
    AlertAction::Style styleOf(const QString &title) const;

    QWidget *m_card = nullptr;
    QScrollArea *m_messageArea = nullptr;
    QString m_preferred;
    bool m_pressed = false;
};
