#pragma once

#include "TextRecognizer.h"

#include <QList>
#include <QObject>
#include <QPointer>

// Text recognition that reads nothing: it keeps each request until the test
// answers it with the pages' results, as the engine would when done.
class FakeTextRecognizer : public TextRecognizer {
public:
    void recognize(const QList<QImage> &pages, QObject *context, Completion completion) override
    {
        requests.append(pages);
        m_context = context;
        m_pending = std::move(completion);
    }

    bool isPending() const { return static_cast<bool>(m_pending); }

    // Answers the last request; nothing when its context is gone.
    void answer(const QList<RecognizedPage> &pages)
    {
        const Completion completion = std::move(m_pending);
        m_pending = nullptr;
        if (completion && m_context)
            completion(pages);
    }
    // Answers with pages of these lines, one list per page.
    void answerLines(const QList<QStringList> &pages)
    {
        QList<RecognizedPage> results;
        for (const QStringList &lines : pages)
            results.append(RecognizedPage{lines, QString()});
        answer(results);
    }

    QList<QList<QImage>> requests;

private:
    QPointer<QObject> m_context;
    Completion m_pending;
};
