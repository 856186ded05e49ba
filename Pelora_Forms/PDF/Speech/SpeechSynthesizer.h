#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Speaks a text aloud. The app makes a new synthesizer for each reading
// (make()); tests install a factory of recording fakes (setFactory), the
// desktop's speaks through espeak-ng into the default audio output.
//
// Rates are those of the phone's speech API: 0.5 is the voice's normal pace,
// 0.0 the slowest and 1.0 the fastest.
class SpeechSynthesizer : public QObject {
    Q_OBJECT
public:
    struct Utterance {
        QString text;
        QString language = QStringLiteral("en-US"); // BCP 47
        double rate = defaultRate;
    };
    static constexpr double defaultRate = 0.5;

    using Factory = std::function<std::unique_ptr<SpeechSynthesizer>()>;

    ~SpeechSynthesizer() override;

    // Starts speaking (stopping what was being spoken).
    virtual void speak(const Utterance &utterance) = 0;
    // Stops at once; no finished() follows.
    virtual void stopSpeaking() = 0;
    virtual bool isSpeaking() const = 0;

    static std::unique_ptr<SpeechSynthesizer> make();
    // Null: back to the desktop's.
    static void setFactory(Factory factory);

Q_SIGNALS:
    // The whole text was spoken.
    void finished();
    // Nothing (more) can be spoken: no audio output, no voice. The reason is
    // a sentence for the person.
    void failed(const QString &reason);

protected:
    explicit SpeechSynthesizer(QObject *parent = nullptr);
};
