#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

// The search bar of the place search: a search field and, while it is being
// edited, a "Cancel" button. Return is the keyboard's search key. The bar
// reports to its delegate's calls and never acts by itself.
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
    // Gives up the keyboard.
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
    QLineEdit *m_field;
    QPushButton *m_cancel;
    bool m_showsCancel = false;
};
