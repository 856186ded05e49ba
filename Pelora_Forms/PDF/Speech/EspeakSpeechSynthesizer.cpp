/*
 * Speaks text through espeak-ng by synthesising it on a one-thread pool and streaming the samples
 * into a QAudioSink. speak starts a Job on the worker thread, and espeak-ng's callback appends
 * samples to that Job under its mutex. A 20 ms timer on the object's thread runs pump, which moves
 * the samples into m_waiting and writes as much as the sink can take. The Job is shared through a
 * shared_ptr, so the worker keeps it alive after stopSpeaking drops it; cancelling sets an atomic
 * flag that the callback checks. Every engine call holds one global mutex, and startEngine
 * initialises espeak-ng once per process.
 */
#include "EspeakSpeechSynthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

// done and failed are set by the worker at the end of a run and read by pump, both under the
// mutex.
struct EspeakSpeechSynthesizer::Job {
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    QByteArray pcm; // synthesised, not yet taken
    bool done = false;
    bool failed = false;
};

namespace {

// espeak-ng keeps one global voice and state: one synthesis at a time.
std::mutex &engineLock()
{
    static std::mutex lock;
    return lock;
}

int synthesised(short *wav, int samples, espeak_EVENT *events)
{
    // The job is the user data passed to espeak_Synth; without events or user data, synthesis
    // simply goes on.
    auto *job = static_cast<EspeakSpeechSynthesizer::Job *>(events ? events->user_data : nullptr);
    if (!job)
        return 0;
    if (job->cancelled)
        return 1; // stop synthesising
    if (wav && samples > 0) {
        std::lock_guard<std::mutex> guard(job->lock);
        // samples counts 16-bit values, so 512 samples append 1024 bytes.
        job->pcm.append(reinterpret_cast<const char *>(wav), qsizetype(samples) * qsizetype(sizeof(short)));
    }
    return 0;
}

// The sample rate, or -1 when espeak-ng cannot start. Called with engineLock held.
int startEngine()
{
    // 0 means not tried yet and -1 means the start failed; a failure is kept, so espeak-ng is
    // never retried in this process.
    static int sampleRate = 0;
    if (sampleRate == 0) {
        // DONT_EXIT: without its data espeak-ng would end the whole process.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
        sampleRate = rate > 0 ? rate : -1;
        // The callback is registered only after a successful start.
        if (rate > 0)
            espeak_SetSynthCallback(synthesised);
    }
    return sampleRate;
}

int engineSampleRate()
{
    std::lock_guard<std::mutex> guard(engineLock());
    return startEngine();
}

// Runs the whole synthesis of one text into the job (on the caller's thread).
void synthesise(EspeakSpeechSynthesizer::Job &job, const QByteArray &text, const QByteArray &voice, int wordsPerMinute)
{
    bool ok = false;
    {
        std::lock_guard<std::mutex> guard(engineLock());
        if (!job.cancelled && startEngine() > 0) {
            // A voice name espeak-ng does not know falls back to "en".
            if (espeak_SetVoiceByName(voice.constData()) != EE_OK)
                espeak_SetVoiceByName("en");
            espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
            // The size includes the terminating null; the job's address is the user data that
            // synthesised receives.
            ok = espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                              &job) == EE_OK;
        }
    }
    std::lock_guard<std::mutex> guard(job.lock);
    job.done = true;
    // A cancelled run is not counted as failed, so pump and synthesiseAll do not report it.
    job.failed = !ok && !job.cancelled;
}

// Kept for the whole run: a synthesis still stopping when the app quits must
// not hold the quit up.
QThreadPool &worker()
{
    // Never deleted, and limited to one thread, so syntheses run one after another.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(QObject *parent) : SpeechSynthesizer(parent)
{
    m_pump = new QTimer(this);
    m_pump->setInterval(20);
    connect(m_pump, &QTimer::timeout, this, &EspeakSpeechSynthesizer::pump);
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer()
{
    stopSpeaking();
}

int EspeakSpeechSynthesizer::wordsPerMinute(double rate)
{
    // The rate is clamped to 0..1 and scaled so that defaultRate gives espeakRATE_NORMAL; the pace
    // is then held within espeak-ng's minimum and maximum.
    const int pace = int(std::lround(espeakRATE_NORMAL * std::clamp(rate, 0.0, 1.0) / defaultRate));
    return std::clamp(pace, espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

QByteArray EspeakSpeechSynthesizer::voiceName(const QString &language)
{
    // "en_US " becomes "en-us".
    return language.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-')).toUtf8();
}

QByteArray EspeakSpeechSynthesizer::synthesiseAll(const Utterance &utterance, int *sampleRate)
{
    Job job;
    synthesise(job, utterance.text.toUtf8(), voiceName(utterance.language), wordsPerMinute(utterance.rate));
    if (sampleRate)
        *sampleRate = engineSampleRate();
    // On failure any partial samples are dropped and the result is empty.
    return job.failed ? QByteArray() : job.pcm;
}

void EspeakSpeechSynthesizer::speak(const Utterance &utterance)
{
    // Any earlier utterance is cancelled first, so only one plays at a time.
    stopSpeaking();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        fail(QStringLiteral("There is no audio output to speak through."));
        return;
    }
    const int sampleRate = engineSampleRate();
    if (sampleRate <= 0) {
        fail(QStringLiteral("The speech voices could not be loaded."));
        return;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    auto job = std::make_shared<Job>();
    m_job = job;
    const QByteArray text = utterance.text.toUtf8();
    const QByteArray voice = voiceName(utterance.language);
    const int pace = wordsPerMinute(utterance.rate);
    worker().start([job, text, voice, pace] { synthesise(*job, text, voice, pace); });

    m_sink = new QAudioSink(device, format, this);
    // Mono 16-bit samples take 2 bytes each, so at 22050 Hz a buffer of 22050 bytes holds 11025
    // samples.
    m_sink->setBufferSize(sampleRate); // half a second of 16-bit samples
    m_output = m_sink->start();
    // The worker is already running here; fail calls stopSpeaking, which cancels its job.
    if (!m_output || m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError) {
        fail(QStringLiteral("The audio output could not be opened."));
        return;
    }
    m_speaking = true;
    m_pump->start();
}

void EspeakSpeechSynthesizer::pump()
{
    if (!m_job || !m_sink)
        return;
    bool done = false;
    bool failedToSpeak = false;
    {
        std::lock_guard<std::mutex> guard(m_job->lock);
        // Takes every sample synthesised so far in one step under the lock.
        m_waiting.append(m_job->pcm);
        m_job->pcm.clear();
        done = m_job->done;
        failedToSpeak = m_job->failed;
    }
    if (failedToSpeak) {
        fail(QStringLiteral("The text could not be spoken."));
        return;
    }
    if (m_sink->error() == QAudio::FatalError || m_sink->error() == QAudio::IOError) {
        fail(QStringLiteral("The audio output stopped."));
        return;
    }
    bool wrote = false;
    while (!m_waiting.isEmpty() && m_output) {
        // Rounded down to an even byte count so a sample is never split: 1023 free bytes allow
        // 1022.
        const qint64 room = std::min<qint64>(m_sink->bytesFree(), m_waiting.size()) & ~qint64(1);
        if (room <= 0)
            break;
        const qint64 written = m_output->write(m_waiting.constData(), room);
        if (written <= 0)
            break;
        m_waiting.remove(0, written);
        wrote = true;
    }
    // Done once everything was handed over and the sink ran dry.
    if (done && m_waiting.isEmpty() && !wrote && m_sink->state() == QAudio::IdleState) {
        stopSpeaking();
        // Emitted after stopSpeaking, so isSpeaking is already false in handlers of finished.
        Q_EMIT finished();
    }
}

void EspeakSpeechSynthesizer::stopSpeaking()
{
    // The worker's own shared_ptr keeps the Job alive; the flag makes its callback stop espeak-ng
    // at the next chunk.
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
    m_pump->stop();
    if (m_sink) {
        m_sink->stop();
        // deleteLater rather than delete, since this may run inside a slot called from the sink's
        // own thread.
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    m_output = nullptr;
    m_waiting.clear();
    m_speaking = false;
}

void EspeakSpeechSynthesizer::fail(const QString &reason)
{
    stopSpeaking();
    // The state is reset before failed is emitted, so a handler may call speak again right away.
    Q_EMIT failed(reason);
}
