/*
 * Checks the espeak-backed speaker: how rates and language tags map onto espeak, and that
 * synthesised text comes out as audible 16-bit samples that grow longer as the rate falls. It also
 * covers a machine with no audio output, both on the synthesizer alone and through the preview's
 * Read PDF button.
 */
#include "PreviewTestSupport.h"

#include "EspeakSpeechSynthesizer.h"
#include "IdleTimer.h"
#include "Toast.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPushButton>
#include <QSignalSpy>

namespace {

TEST(EspeakSpeech, RatesAndLanguagesMapOntoEspeak)
{
    // 0.5 is the voice's normal pace; the preview's 0.45 is a tenth slower.
    EXPECT_EQ(EspeakSpeechSynthesizer::wordsPerMinute(0.5), 175);
    // The expected values follow 350 words per minute per unit of rate, rounded: 0.45 × 350 =
    // 157.5 gives 158, and 1.0 gives 350; a rate of 0 is held at 80 rather than 0.
    EXPECT_EQ(EspeakSpeechSynthesizer::wordsPerMinute(0.45), 158);
    EXPECT_EQ(EspeakSpeechSynthesizer::wordsPerMinute(1.0), 350);
    EXPECT_EQ(EspeakSpeechSynthesizer::wordsPerMinute(0.0), 80);
    EXPECT_EQ(EspeakSpeechSynthesizer::voiceName("en-US"), "en-us");
    EXPECT_EQ(EspeakSpeechSynthesizer::voiceName("en_GB"), "en-gb");
}

TEST(EspeakSpeech, TheTextBecomesSpeechSamples)
{
    SpeechSynthesizer::Utterance utterance;
    utterance.text = QStringLiteral("Inspector:Ann,Site:Harbour Road");
    utterance.rate = 0.45;
    int sampleRate = 0;
    const QByteArray pcm = EspeakSpeechSynthesizer::synthesiseAll(utterance, &sampleRate);
    ASSERT_GT(sampleRate, 0);
    // Two bytes per sample on one channel, so for example 44100 bytes at 22050 Hz is 1 s.
    const double seconds = double(pcm.size()) / 2 / sampleRate;
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 10.0);
    // Not silence.
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    // The peak of the signed samples must clear 1000 of the 32767 that a 16-bit sample allows.
    const qint16 loudest = *std::max_element(samples, samples + pcm.size() / 2);
    EXPECT_GT(loudest, 1000);

    // Slower is longer.
    utterance.rate = 0.25;
    const QByteArray slower = EspeakSpeechSynthesizer::synthesiseAll(utterance);
    EXPECT_GT(slower.size(), pcm.size());
}

TEST(EspeakSpeech, WithoutAnAudioOutputItSaysSoAndSpeaksNothing)
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has an audio output";
    EspeakSpeechSynthesizer voice;
    QSignalSpy failed(&voice, &SpeechSynthesizer::failed);
    SpeechSynthesizer::Utterance utterance;
    utterance.text = QStringLiteral("Hello");
    voice.speak(utterance);
    // The failure is reported within speak() itself, with no event loop turned.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), "There is no audio output to speak through.");
    EXPECT_FALSE(voice.isSpeaking());
    // Stopping after a failed start must still be callable.
    voice.stopSpeaking();
}

TEST_F(PreviewTest, ReadingWithoutAnAudioOutputTellsThePersonAndResetsTheButton)
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has an audio output";
    SpeechSynthesizer::setFactory(nullptr); // the desktop's voice
    makeFormPDF("Site checks", "Site visit 1", 3);
    auto *screen = open("Site checks", "Site visit 1.pdf");
    ASSERT_TRUE(drawn(screen));
    auto *read = find<QPushButton>("Read PDF");
    ASSERT_NE(read, nullptr);
    QTest::mouseClick(read, Qt::LeftButton);
    settleUi();
    EXPECT_FALSE(screen->isPDFPlaying());
    // The leading space is part of the button's idle title.
    EXPECT_EQ(read->text(), " Read PDF");
    EXPECT_FALSE(IdleTimer::isDisabled());
    ASSERT_NE(Toast::current(screen), nullptr);
    EXPECT_EQ(Toast::current(screen)->text(), "There is no audio output to speak through.");
}

} // namespace
