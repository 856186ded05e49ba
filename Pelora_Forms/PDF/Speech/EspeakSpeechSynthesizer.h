#pragma once

#include "SpeechSynthesizer.h"

#include <QByteArray>
#include <QPointer>

#include <memory>

class QAudioSink;
class QIODevice;
class QTimer;

// Speech through espeak-ng: the text is synthesised on a worker thread into
// 16-bit mono PCM, which is handed to a QAudioSink on the default output as
// it comes, so a long text starts at once. Without an audio output, or when
// espeak-ng cannot start, it reports failed() and speaks nothing.
class EspeakSpeechSynthesizer : public SpeechSynthesizer {
    Q_OBJECT
public:
    explicit EspeakSpeechSynthesizer(QObject *parent = nullptr);
    ~EspeakSpeechSynthesizer() override;

    void speak(const Utterance &utterance) override;
    void stopSpeaking() override;
    bool isSpeaking() const override { return m_speaking; }

    // espeak-ng's pace in words per minute for a rate (0.5: its normal 175).
    static int wordsPerMinute(double rate);
    // espeak-ng's voice name for a language ("en-US" -> "en-us").
    static QByteArray voiceName(const QString &language);
    // The whole utterance as 16-bit mono samples at sampleRate, on the
    // caller's thread; empty when espeak-ng cannot speak it.
    static QByteArray synthesiseAll(const Utterance &utterance, int *sampleRate = nullptr);

    struct Job; // shared with the worker thread

private:
    void pump();
    void fail(const QString &reason);

    std::shared_ptr<Job> m_job;
    QAudioSink *m_sink = nullptr;
    QPointer<QIODevice> m_output;
    QTimer *m_pump = nullptr;
    QByteArray m_waiting; // synthesised, not yet taken by the sink
    bool m_speaking = false;
};
