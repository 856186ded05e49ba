#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

// The search bar of the place search: a search field and, while it is being
// edited, a "Cancel" button. Return is the keyboard's search key; Esc,
// which ends the field's editing (AppWindow), is its Cancel. Editing begins
// when the field takes the focus or is typed into, and ends when it loses
// the focus or is ended (the field keeps the focus then). The bar reports to
// its delegate's calls and never acts by itself.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SearchBar(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *searchField() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancel; }

    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows);
    bool isEditing() const { return m_editing; }
    // Ends the editing; the field keeps the focus.
    void endEditing();

    // The delegate's calls.
    std::function<void()> textDidBeginEditing;
    std::function<void()> textDidEndEditing;
    std::function<void()> textDidChange;
    std::function<void()> searchButtonClicked;
    std::function<void()> cancelButtonClicked;
    // Up, Down and Return while a list of completions shows: true when taken.
    std::function<bool(int key)> navigationKey;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beginEditing();

    QLineEdit *m_field;
    QPushButton *m_cancel;
    bool m_showsCancel = false;
    bool m_editing = false;
};
