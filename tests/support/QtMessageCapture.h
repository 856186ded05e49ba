/*
 * Installs the static handle() as Qt's message handler. It finds the live capture through a
 * function-local static pointer and appends to its messages. The destructor puts the previous
 * handler back and clears the pointer.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// While it lives, qDebug/qInfo/qWarning messages are collected here instead
// of printed. One at a time.
class QtMessageCapture {
public:
    struct Message {
        QtMsgType type;
        QString text;
        QString category;
    };

    // The pointer is a single slot, so a second capture would take over from the first.
    QtMessageCapture() : m_previous(qInstallMessageHandler(&QtMessageCapture::handle)) { current() = this; }
    ~QtMessageCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QtMessageCapture(const QtMessageCapture &) = delete;
    QtMessageCapture &operator=(const QtMessageCapture &) = delete;

    QList<Message> messages;

    // Whether a message of that type contains text.
    bool contains(QtMsgType type, const QString &text) const
    {
        for (const Message &m : messages)
            if (m.type == type && m.text.contains(text))
                return true;
        return false;
    }

private:
    static QtMessageCapture *&current()
    {
        static QtMessageCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Messages that come while no capture is current are dropped. They are never passed on to
        // the previous handler.
        if (current())
            current()->messages.append({type, text, QString::fromLatin1(context.category)});
    }

    QtMessageHandler m_previous;
};
