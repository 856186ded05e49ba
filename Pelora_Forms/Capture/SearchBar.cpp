/*
 * Builds a search row from a styled line edit and a Cancel button, and turns the field's focus,
 * key and text signals into the delegate's callbacks. m_editing holds whether editing is under
 * way; only beginEditing and endEditing change it, and each fires its callback as it does. The
 * constructor installs an event filter on the field, so focus changes and keys reach eventFilter
 * before the line edit sees them. The bar paints its own background and a bottom separator line.
 */
#include "SearchBar.h"

#include "AccessibleRoles.h"
#include "AppWindow.h"
#include "KeyboardNavigation.h"
#include "LocalizationTable.h"
#include "UiAppearance.h"
#include "ViewController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

// Both children are created with this as parent, so Qt deletes them with the bar.
SearchBar::SearchBar(QWidget *parent) : QWidget(parent), m_field(new QLineEdit(this)), m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("searchBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(localizedString(QStringLiteral("Search for a place")));
    m_field->setAccessibleName(localizedString(QStringLiteral("Search for a place")));
    AccessibleRoles::enableClearButton(m_field, localizedString(QStringLiteral("Clear text")));
    m_field->setMinimumHeight(36);
    QFont f = m_field->font();
    f.setPixelSize(17);
    m_field->setFont(f);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: #ececf0; border: none; border-radius: 10px; "
                                          "padding: 0 8px; color: black; }"));
    // Without this filter, FocusIn, FocusOut, KeyPress and the editing-ended event would go
    // straight to the field, and editing would never begin or end.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    m_cancel->setObjectName(QStringLiteral("searchCancelButton"));
    m_cancel->setText(localizedString(QStringLiteral("Cancel")));
    m_cancel->setFlat(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    // With no focus, a click on Cancel leaves the focus in the field, so no FocusOut ends the
    // editing before the click is handled.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; font-size: 17px; }").arg(UiAppearance::tintColor().name()));
    // Stays hidden until setShowsCancelButton(true).
    m_cancel->hide();
    row->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (cancelButtonClicked)
            cancelButtonClicked();
    });
    // textEdited comes only from the person's typing, not from setText, so text set by code never
    // begins editing.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // Typing again after editing ended by a key takes it up again.
        if (!m_editing && m_field->hasFocus())
            beginEditing();
        if (textDidChange)
            textDidChange();
    });
    // returnPressed does not come when eventFilter has already handed Return to navigationKey and
    // that returned true.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (searchButtonClicked)
            searchButtonClicked();
    });
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

void SearchBar::setShowsCancelButton(bool shows)
{
    // The flag is kept apart from the button's visibility, so showsCancelButton answers even while
    // the bar itself is hidden.
    m_showsCancel = shows;
    m_cancel->setVisible(shows);
}

// Has no guard of its own: every caller checks m_editing first, so textDidBeginEditing fires once
// for each editing.
void SearchBar::beginEditing()
{
    m_editing = true;
    if (textDidBeginEditing)
        textDidBeginEditing();
}

void SearchBar::endEditing()
{
    // The field keeps the keyboard's focus: the person is still there, and
    // a screen reader still has something to say.
    if (!m_editing)
        return;
    m_editing = false;
    if (textDidEndEditing)
        textDidEndEditing();
    // The window hears of it too, so that the next Esc goes back rather
    // than ending an editing that has ended.
    if (auto *window = qobject_cast<AppWindow *>(m_field->window()); window && m_field->hasFocus())
        window->endEditing();
}

bool SearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Focus that arrives while editing is under way begins nothing new.
            if (!m_editing)
                beginEditing();
            break;
        case QEvent::FocusOut:
            // Another window or a menu taking the focus for a while ends nothing.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
                static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                endEditing();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Only these four keys are offered to navigationKey; a true answer swallows the key,
            // so the field neither moves its cursor nor emits returnPressed.
            if ((key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) &&
                navigationKey && navigationKey(key))
                return true;
            break;
        }
        default:
            // Esc ends the field's editing (AppWindow): the search ends, as
            // its Cancel does.
            if (event->type() == KeyboardNavigation::editingEndedEvent()) {
                // The event is accepted and swallowed even when nothing is being edited, so it
                // never reaches the field or its parents.
                if (m_editing && cancelButtonClicked)
                    cancelButtonClicked();
                event->accept();
                return true;
            }
            break;
        }
    }
    // Events for other objects, and the field's other events, take Qt's usual path.
    return QWidget::eventFilter(watched, event);
}

void SearchBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), UiAppearance::barBackgroundColor());
    p.setPen(UiAppearance::separatorColor());
    // The separator sits on the bottom pixel row, inside the bar's own rect.
    p.drawLine(0, height() - 1, width(), height() - 1);
}
