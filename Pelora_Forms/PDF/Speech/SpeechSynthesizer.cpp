/*
 * Picks the synthesizer for each reading: the installed factory when one is set, otherwise an
 * espeak one.
 */
#include "SpeechSynthesizer.h"

#include "EspeakSpeechSynthesizer.h"

namespace {

SpeechSynthesizer::Factory &factory()
{
    static SpeechSynthesizer::Factory installed;
    return installed;
}

} // namespace

SpeechSynthesizer::SpeechSynthesizer(QObject *parent) : QObject(parent) {}

SpeechSynthesizer::~SpeechSynthesizer() = default;

std::unique_ptr<SpeechSynthesizer> SpeechSynthesizer::make()
{
    // An empty factory falls through to espeak, which is how setFactory with null restores the
    // default.
    if (factory())
        return factory()();
    return std::make_unique<EspeakSpeechSynthesizer>();
}

void SpeechSynthesizer::setFactory(Factory made)
{
    factory() = std::move(made);
}
