#pragma once

#include "RecognizedPage.h"

#include <QImage>
#include <QList>

#include <functional>
#include <memory>

class QObject;

// On-device text recognition of the pages of a scan. The app reaches the one
// in use through shared(); tests install a fake with setShared() (null goes
// back to the desktop's).
class TextRecognizer {
public:
    // The pages' results, in page order.
    using Completion = std::function<void(const QList<RecognizedPage> &pages)>;

    virtual ~TextRecognizer();

    // Reads every page off the main thread, the pages side by side, and then
    // runs completion once on the main thread; nothing when context is gone
    // by then.
    virtual void recognize(const QList<QImage> &pages, QObject *context, Completion completion) = 0;

    static TextRecognizer &shared();
    static void setShared(std::shared_ptr<TextRecognizer> recognizer);
};
