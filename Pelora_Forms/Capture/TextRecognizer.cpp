/*
 * Keeps the process's one TextRecognizer in a ServiceSlot whose factory makes a
 * DesktopTextRecognizer; shared() and setShared() both reach it through slot().
 */
#include "TextRecognizer.h"

#include "DesktopTextRecognizer.h"
#include "ServiceSlot.h"

namespace {

ServiceSlot<TextRecognizer> &slot()
{
    // A function-local static, so the slot is built on the first call and the language makes that
    // first construction thread-safe.
    static ServiceSlot<TextRecognizer> s([] { return std::make_shared<DesktopTextRecognizer>(); });
    return s;
}

} // namespace

TextRecognizer::~TextRecognizer() = default;

TextRecognizer &TextRecognizer::shared()
{
    return slot().get();
}

void TextRecognizer::setShared(std::shared_ptr<TextRecognizer> recognizer)
{
    slot().set(std::move(recognizer));
}
