#pragma once

// The focus events a reader hears while one lives: the one Qt sends for the
// widget that takes the focus (Qt sends it only while a reader listens,
// which the offscreen platform never has: it is made here as Qt makes it),
// and those the app sends itself (a list's current row). Each is handed to
// the callback while its interface is alive. The platform's handler is put
// back after.
#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <functional>
#include <utility>

class FocusEvents {
public:
    explicit FocusEvents(std::function<void(QAccessibleInterface *)> heard) : m_heard(std::move(heard))
    {
        current() = this;
        m_previous = QAccessible::installUpdateHandler(&FocusEvents::handle);
        m_focusChanged = QObject::connect(qApp, &QApplication::focusChanged, [](QWidget *, QWidget *now) {
            // A menu's own focus is not announced: its current item is.
            if (!now || now->inherits("QMenu") || now->inherits("QMenuBar"))
                return;
            QAccessibleEvent event(now, QAccessible::Focus);
            handle(&event);
        });
    }
    ~FocusEvents()
    {
        QObject::disconnect(m_focusChanged);
        QAccessible::installUpdateHandler(m_previous);
        current() = nullptr;
    }
    FocusEvents(const FocusEvents &) = delete;
    FocusEvents &operator=(const FocusEvents &) = delete;

private:
    static FocusEvents *&current()
    {
        static FocusEvents *listening = nullptr;
        return listening;
    }
    static void handle(QAccessibleEvent *event)
    {
        FocusEvents *self = current();
        if (!self || event->type() != QAccessible::Focus)
            return;
        if (QAccessibleInterface *face = event->accessibleInterface())
            self->m_heard(face);
    }

    std::function<void(QAccessibleInterface *)> m_heard;
    QAccessible::UpdateHandler m_previous = nullptr;
    QMetaObject::Connection m_focusChanged;
};
