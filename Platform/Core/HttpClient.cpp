#include "HttpClient.h"

#include "MainScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

using Failure = HttpClient::Failure;

// How long a body waits for "100 Continue" before it is sent anyway.
constexpr long continueWaitMilliseconds = 1000;

double clockNow()
{
    if (MainScheduler::usingTestClock())
        return MainScheduler::testNow();
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

bool holdsLineBreak(const QByteArray &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool isLoopback(const QString &host)
{
    // An address, not a name: "localhost" goes through the system's name
    // lookup, which may be pointed anywhere.
    const QByteArray text = host.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

QString secondsText(double seconds)
{
    return QString::number(seconds, 'g', 6);
}

struct Transfer {
    quint64 id = 0;
    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;
    HttpClient::Request request;
    HttpClient::Completion completion;
    HttpClient::Reply reply;
    bool head = false;
    bool sendsBody = false;
    // Where the answer is: the next header line opens a head (its status
    // line), is one of a head, or follows the final head (a trailer).
    bool inHead = false;
    bool finalHeadEnded = false;
    // The head being read is an interim one ("100 Continue").
    bool interim = false;
    // Bytes of heads and trailers, held to the answer's limit.
    qint64 headBytes = 0;
    // The final answer began before all of the body had gone out.
    bool answeredEarly = false;
    qint64 sentAtAnswer = 0;
    qint64 contentLength = -1;
    qint64 received = 0;
    qint64 handed = 0;
    qint64 sent = 0;
    qint64 sentReported = -1;
    double lastActivity = 0;
    // Why a callback stopped the transfer.
    Failure stoppedFor = Failure::none;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    void touch() { lastActivity = clockNow(); }
    qint64 bodySize() const { return request.bodyDevice ? request.bodySize : request.body.size(); }
    bool keeps() const
    {
        const int status = reply.httpStatus;
        return (status >= 200 && status < 300) || request.keepsErrorBody;
    }
};

size_t onHeader(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    t->touch();
    // Lines without end (a trailer flood) would pile up here and in libcurl.
    t->headBytes += qint64(n);
    if (t->headBytes > t->request.maximumAnswerBytes) {
        t->stoppedFor = Failure::headTooLarge;
        return 0;
    }
    if (t->finalHeadEnded)
        return n;
    QByteArray line(buffer, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (!t->inHead) {
        // Only the first line of a head is its status: a later one that
        // looks alike is just a header.
        t->inHead = true;
        const int status = line.startsWith("HTTP/") ? line.split(' ').value(1).toInt() : 0;
        // libcurl reads what follows an unasked-for 101 as the body.
        t->interim = status >= 100 && status < 200 && status != 101;
        if (!t->interim) {
            t->reply.httpStatus = status;
            t->reply.headers.clear();
            t->contentLength = -1;
            curl_off_t uploaded = 0;
            curl_easy_getinfo(t->easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
            t->sentAtAnswer = uploaded;
            t->answeredEarly = t->sendsBody && uploaded < t->bodySize();
        }
        return n;
    }
    if (line.isEmpty()) {
        t->inHead = false;
        if (t->interim)
            return n;
        t->finalHeadEnded = true;
        // The head is whole: an answer that says it is too large is not read.
        const int status = t->reply.httpStatus;
        if (!t->head && status != 204 && status != 304 && t->contentLength > t->request.maximumAnswerBytes) {
            t->stoppedFor = Failure::tooLarge;
            return 0;
        }
        return n;
    }
    if (t->interim)
        return n;
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return n;
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    t->reply.headers.append({name, value});
    if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        if (ok && length >= 0)
            t->contentLength = length;
    }
    return n;
}

size_t onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const auto n = qint64(size * count);
    t->touch();
    // At the first byte past the limit: no more than the limit is ever held.
    if (t->received + n > t->request.maximumAnswerBytes) {
        t->stoppedFor = Failure::tooLarge;
        return 0;
    }
    t->received += n;
    if (t->keeps()) {
        if (t->reply.body.isEmpty()) {
            // Room for the whole answer at once: grown piece by piece it would
            // be copied again and again, and held twice meanwhile. Pages not
            // written to take no memory.
            const qint64 expected = t->contentLength > 0 ? t->contentLength : t->request.maximumAnswerBytes;
            t->reply.body.reserve(std::min(expected, t->request.maximumAnswerBytes));
        }
        t->reply.body.append(data, n);
    }
    return size_t(n);
}

size_t onRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const qint64 want = std::min<qint64>(qint64(size * count), t->bodySize() - t->handed);
    if (want <= 0)
        return 0;
    qint64 got = want;
    if (t->request.bodyDevice) {
        got = t->request.bodyDevice->read(buffer, want);
        if (got <= 0) {
            t->stoppedFor = Failure::bodyUnread;
            return CURL_READFUNC_ABORT;
        }
    } else {
        std::memcpy(buffer, t->request.body.constData() + t->handed, size_t(want));
    }
    t->handed += got;
    return size_t(got);
}

int onSeek(void *user, curl_off_t offset, int origin)
{
    auto *t = static_cast<Transfer *>(user);
    if (origin != SEEK_SET || offset < 0 || offset > t->bodySize())
        return CURL_SEEKFUNC_CANTSEEK;
    if (t->request.bodyDevice && !t->request.bodyDevice->seek(offset))
        return CURL_SEEKFUNC_CANTSEEK;
    t->handed = offset;
    return CURL_SEEKFUNC_OK;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto *t = static_cast<Transfer *>(user);
    if (uploaded != t->sent) {
        t->sent = uploaded;
        t->touch();
    }
    return 0;
}

// What became of a transfer libcurl ended, in the client's terms.
std::pair<Failure, QString> failureOf(CURLcode code, const Transfer &t)
{
    long osError = 0;
    curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osError);
    long proxyStatus = 0;
    curl_easy_getinfo(t.easy, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    // libcurl tells a broken chunk, and a head past its own limit, only in
    // its words.
    if (t.reply.httpStatus != 0 && QByteArray(t.errorText).contains("chunk"))
        return {Failure::invalid, QStringLiteral("the answer is not valid HTTP (its chunks)")};
    if (!t.finalHeadEnded && QByteArray(t.errorText).contains("Too large response headers"))
        return {Failure::headTooLarge, QStringLiteral("the answer's head is too large")};
    switch (code) {
    case CURLE_OK:
        return {Failure::none, {}};
    case CURLE_COULDNT_RESOLVE_HOST:
        return {Failure::unreachable, QStringLiteral("the server's name was not found")};
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {Failure::unreachable, QStringLiteral("the proxy's name was not found")};
    case CURLE_COULDNT_CONNECT:
        if (osError == ECONNREFUSED)
            return {Failure::unreachable, QStringLiteral("the connection was refused")};
        return {Failure::unreachable, QStringLiteral("no connection could be made")};
    case CURLE_OPERATION_TIMEDOUT:
        return {Failure::idle, QStringLiteral("the connection timed out")};
    case CURLE_PEER_FAILED_VERIFICATION:
        return {Failure::insecure, QStringLiteral("a secure connection could not be made: the server's certificate "
                                                  "is not trusted or not its own")};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_ENGINE_INITFAILED:
        return {Failure::insecure, QStringLiteral("a secure connection could not be made")};
    case CURLE_FILESIZE_EXCEEDED:
        return {Failure::tooLarge, {}};
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_SEND_FAIL_REWIND:
        return {Failure::bodyUnread, QStringLiteral("the body could not be read to its end while it was sent")};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_HTTP2:
    case CURLE_WRITE_ERROR:
        return {Failure::invalid, QStringLiteral("the answer is not valid HTTP")};
    case CURLE_PARTIAL_FILE:
        return {Failure::cutOff, QStringLiteral("the connection closed before the answer's end")};
    case CURLE_GOT_NOTHING:
        return {Failure::cutOff, QStringLiteral("the connection was closed")};
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: {
        if (proxyStatus >= 300)
            return {Failure::unreachable, QStringLiteral("the proxy refused the connection (HTTP %1)").arg(proxyStatus)};
        const QString what = osError == ECONNRESET || osError == EPIPE ? QStringLiteral("the connection was reset")
                                                                       : QStringLiteral("the connection was closed");
        // The service was reached: say how far the body had come.
        if (t.sendsBody && t.reply.httpStatus == 0 && t.sent < t.bodySize())
            return {Failure::cutOff, QStringLiteral("%1 while sending (%2 of %3 bytes had gone out)")
                                         .arg(what)
                                         .arg(t.sent)
                                         .arg(t.bodySize())};
        return {Failure::cutOff, what};
    }
    case CURLE_OUT_OF_MEMORY:
        // libcurl's words for a header line longer than it takes.
        if (!t.finalHeadEnded)
            return {Failure::headTooLarge, QStringLiteral("the answer's head is too large: a line of it is too long")};
        break;
    default:
        break;
    }
    if (code == CURLE_PROXY)
        return {Failure::unreachable, QStringLiteral("the proxy could not be used")};
    // libcurl's own words name the kind of error, never the address.
    const QString words = QString::fromUtf8(curl_easy_strerror(code));
    if (t.reply.httpStatus != 0)
        return {Failure::invalid, QStringLiteral("the answer is not valid HTTP (%1)").arg(words)};
    return {Failure::unreachable, words};
}

// One multi handle for the app, its sockets watched by the main loop.
class Engine : public QObject {
public:
    // None off the application's thread: an engine made there would live
    // on a thread without a loop.
    static Engine *instance()
    {
        static QPointer<Engine> engine;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || app->thread() != QThread::currentThread())
            return nullptr;
        if (!engine)
            engine = new Engine(app);
        return engine;
    }

    ~Engine() override
    {
        // Their completions never run.
        for (auto &[id, transfer] : m_transfers)
            curl_multi_remove_handle(m_multi, transfer->easy);
        m_transfers.clear();
        curl_multi_cleanup(m_multi);
    }

    quint64 start(std::unique_ptr<Transfer> transfer)
    {
        const quint64 id = ++m_lastId;
        transfer->id = id;
        transfer->touch();
        Transfer &t = *transfer;
        m_transfers[id] = std::move(transfer);
        if (curl_multi_add_handle(m_multi, t.easy) != CURLM_OK) {
            finishLater(id, Failure::unreachable, QStringLiteral("the request could not be started"));
            return id;
        }
        watchIdle(id, t.request.idleSeconds);
        if (t.request.deadlineSeconds > 0)
            watchDeadline(id, clockNow() + t.request.deadlineSeconds);
        return id;
    }

    void abort(quint64 id)
    {
        const auto found = m_transfers.find(id);
        if (found == m_transfers.end())
            return;
        const std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_transfers.erase(found);
        curl_multi_remove_handle(m_multi, transfer->easy);
    }

private:
    explicit Engine(QObject *parent) : QObject(parent), m_multi(curl_multi_init())
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Engine::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Engine::onTimer);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    }

    struct Watch {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
        quint64 transfer = 0;
    };

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *engine, void *)
    {
        static_cast<Engine *>(engine)->watch(socket, what, easy);
        return 0;
    }

    static int onTimer(CURLM *, long milliseconds, void *engine)
    {
        auto *self = static_cast<Engine *>(engine);
        // Driven from the loop, never from inside libcurl.
        if (milliseconds < 0)
            self->m_timer.stop();
        else
            self->m_timer.start(int(std::min<long>(milliseconds, 24L * 3600 * 1000)));
        return 0;
    }

    static void drop(QSocketNotifier *&notifier)
    {
        if (!notifier)
            return;
        // It may be the one whose signal is being handled.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }

    void watch(curl_socket_t socket, int what, CURL *easy)
    {
        if (what == CURL_POLL_REMOVE) {
            const auto found = m_watches.find(socket);
            if (found != m_watches.end()) {
                drop(found->second.read);
                drop(found->second.write);
                m_watches.erase(found);
            }
            return;
        }
        Watch &w = m_watches[socket];
        Transfer *owner = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner) == CURLE_OK && owner)
            w.transfer = owner->id;
        const bool reading = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool writing = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (reading && !w.read) {
            w.read = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
            connect(w.read, &QSocketNotifier::activated, this, [this, socket] {
                // Bytes arrived (or the close): the transfer moved.
                const auto found = m_watches.find(socket);
                if (found != m_watches.end()) {
                    const auto transfer = m_transfers.find(found->second.transfer);
                    if (transfer != m_transfers.end())
                        transfer->second->touch();
                }
                drive(socket, CURL_CSELECT_IN);
            });
        }
        if (writing && !w.write) {
            w.write = new QSocketNotifier(qintptr(socket), QSocketNotifier::Write, this);
            connect(w.write, &QSocketNotifier::activated, this, [this, socket] { drive(socket, CURL_CSELECT_OUT); });
        }
        if (w.read)
            w.read->setEnabled(reading);
        if (w.write)
            w.write->setEnabled(writing);
    }

    void drive(curl_socket_t socket, int mask)
    {
        int running = 0;
        curl_multi_socket_action(m_multi, socket, mask, &running);
        afterDrive();
    }

    void afterDrive()
    {
        // By id, never reused: a completion may abort another transfer, or
        // start one, before its turn comes.
        std::vector<std::pair<quint64, CURLcode>> done;
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
            Transfer *transfer = nullptr;
            if (message->msg == CURLMSG_DONE &&
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer) == CURLE_OK && transfer)
                done.emplace_back(transfer->id, message->data.result);
        }
        // Progress first: the last report comes before the completion.
        reportProgress();
        for (const auto &[id, code] : done)
            finish(id, code);
    }

    void reportProgress()
    {
        std::vector<quint64> ids;
        for (const auto &[id, transfer] : m_transfers)
            if (transfer->request.progress && transfer->sent != transfer->sentReported && transfer->bodySize() > 0)
                ids.push_back(id);
        for (const quint64 id : ids) {
            const auto found = m_transfers.find(id);
            if (found == m_transfers.end())
                continue;
            Transfer &t = *found->second;
            t.sentReported = t.sent;
            const HttpClient::Progress progress = t.request.progress;
            progress(std::min(t.sent, t.bodySize()), t.bodySize());
        }
    }

    void finish(quint64 id, CURLcode code)
    {
        const auto found = m_transfers.find(id);
        if (found == m_transfers.end())
            return;
        Transfer &t = *found->second;
        curl_off_t uploaded = 0;
        curl_easy_getinfo(t.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        t.sent = std::max<qint64>(t.sent, uploaded);
        Failure failure = t.stoppedFor;
        QString detail;
        if (failure == Failure::none) {
            std::tie(failure, detail) = failureOf(code, t);
        } else if (failure == Failure::bodyUnread) {
            detail = QStringLiteral("the body could not be read to its end while it was sent");
        } else if (failure == Failure::headTooLarge) {
            detail = QStringLiteral("the answer's head is larger than %1 bytes").arg(t.request.maximumAnswerBytes);
        }
        const int status = t.reply.httpStatus;
        // A head cut before its blank line is a cut answer, whatever its
        // status line said.
        if (failure == Failure::none && !t.finalHeadEnded) {
            failure = Failure::cutOff;
            detail = status == 0 ? QStringLiteral("the connection closed before an answer came")
                                 : QStringLiteral("the connection closed before the answer's head ended");
        }
        // Whatever follows a 101, and however it ends, is another protocol.
        if ((failure == Failure::none && status < 200) || (failure == Failure::cutOff && status == 101)) {
            failure = Failure::invalid;
            detail = status == 101 ? QStringLiteral("the service switched to another protocol (HTTP 101)")
                                   : QStringLiteral("the answer is not valid HTTP (status %1)").arg(status);
        }
        // Taken means all of it went out before the answer, whatever the
        // answer says.
        if (failure == Failure::none && status >= 200 && status < 300 && (t.answeredEarly || t.sent < t.bodySize())) {
            failure = Failure::bodyNotSent;
            detail = QStringLiteral("the service answered before the whole body was sent (%1 of %2 bytes)")
                         .arg(t.answeredEarly ? t.sentAtAnswer : t.sent)
                         .arg(t.bodySize());
        }
        end(id, failure, detail);
    }

    // Ends a transfer with why; its completion runs now.
    void end(quint64 id, Failure failure, QString detail)
    {
        const auto found = m_transfers.find(id);
        if (found == m_transfers.end())
            return;
        std::unique_ptr<Transfer> t = std::move(found->second);
        m_transfers.erase(found);
        curl_multi_remove_handle(m_multi, t->easy);
        if (failure == Failure::tooLarge && detail.isEmpty())
            detail = QStringLiteral("the answer is larger than %1 bytes").arg(t->request.maximumAnswerBytes);
        HttpClient::Reply reply = std::move(t->reply);
        reply.failure = failure;
        reply.detail = detail;
        reply.bodySent = std::min(t->sent, t->bodySize());
        // An answer over the limit is not passed on, not even in part.
        if (failure == Failure::tooLarge || failure == Failure::headTooLarge)
            reply.body.clear();
        if (t->request.progress && t->sent != t->sentReported && t->bodySize() > 0)
            t->request.progress(reply.bodySent, t->bodySize());
        HttpClient::Completion completion = std::move(t->completion);
        t.reset();
        if (completion)
            completion(std::move(reply));
    }

    void finishLater(quint64 id, Failure failure, QString detail)
    {
        QMetaObject::invokeMethod(
            this, [this, id, failure, detail] { end(id, failure, detail); }, Qt::QueuedConnection);
    }

    void watchIdle(quint64 id, double seconds)
    {
        MainScheduler::after(seconds, this, [this, id] {
            const auto found = m_transfers.find(id);
            if (found == m_transfers.end())
                return;
            const double idle = found->second->request.idleSeconds;
            // Due once nothing has moved for the whole time, counted from the
            // last movement, not from the last look.
            const double quiet = clockNow() - found->second->lastActivity;
            if (quiet + 1e-3 >= idle)
                return end(id, Failure::idle, QStringLiteral("no answer within %1 seconds").arg(secondsText(idle)));
            watchIdle(id, idle - quiet);
        });
    }

    void watchDeadline(quint64 id, double due)
    {
        MainScheduler::after(due - clockNow(), this, [this, id, due] {
            const auto found = m_transfers.find(id);
            if (found == m_transfers.end())
                return;
            // A timer may come a little early: never before the time.
            if (clockNow() + 1e-3 < due)
                return watchDeadline(id, due);
            end(id, Failure::deadline,
                QStringLiteral("the request did not end within %1 seconds")
                    .arg(secondsText(found->second->request.deadlineSeconds)));
        });
    }

    CURLM *m_multi;
    QTimer m_timer;
    quint64 m_lastId = 0;
    std::map<quint64, std::unique_ptr<Transfer>> m_transfers;
    std::map<curl_socket_t, Watch> m_watches;
};

// The request as libcurl takes it; why not, when it can't be made.
std::optional<QString> prepare(Transfer &t)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const HttpClient::Request &r = t.request;
    for (const auto &[name, value] : r.headers)
        // A value from outside (a token) must not add lines of its own.
        if (name.isEmpty() || holdsLineBreak(name) || holdsLineBreak(value) || name.contains(':'))
            return QStringLiteral("a header of the request holds a line break");
    if (r.bodyDevice && !r.bodyDevice->isReadable())
        return QStringLiteral("the body to send can't be read");
    const QByteArray verb = r.verb.toUpper();
    // libcurl would send it as a PUT.
    if ((verb == "GET" || verb == "HEAD") && t.bodySize() > 0)
        return QStringLiteral("a %1 request carries no body").arg(QString::fromLatin1(verb));
    t.easy = curl_easy_init();
    if (!t.easy)
        return QStringLiteral("the request could not be made");
    CURL *e = t.easy;
    const QByteArray url = r.url.adjusted(QUrl::RemoveFragment).toEncoded();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead a signed request or a query on to anyone.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The path travels as it was signed.
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (!r.reusesConnection)
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    // The system's authorities unless the environment names others, as
    // OpenSSL's own tools do.
    const QByteArray caFile = qgetenv("SSL_CERT_FILE");
    if (!caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, caFile.constData());
    const QByteArray caDirectory = qgetenv("SSL_CERT_DIR");
    if (!caDirectory.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAPATH, caDirectory.constData());
    if (!r.userAgent.isEmpty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, r.userAgent.constData());

    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);

    t.head = verb == "HEAD";
    if (t.head) {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (verb != "GET" || t.bodySize() > 0) {
        t.sendsBody = true;
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.bodySize()));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &onRead);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &onSeek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, &t);
        curl_easy_setopt(e, CURLOPT_EXPECT_100_TIMEOUT_MS, continueWaitMilliseconds);
    }
    if (verb != "GET" && verb != "HEAD")
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb.constData());

    for (const auto &[name, value] : r.headers)
        // "Name;" is how libcurl sends a header with no value.
        t.headerList =
            curl_slist_append(t.headerList, (value.isEmpty() ? name + ';' : name + ": " + value).constData());
    // Without a wish, libcurl would decide by the body's size.
    t.headerList = curl_slist_append(t.headerList, r.expectContinue && t.bodySize() > 0 ? "Expect: 100-continue"
                                                                                          : "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    return std::nullopt;
}

} // namespace

QByteArray HttpClient::Reply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

std::optional<QString> HttpClient::refusal(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("it is not a web address");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("an address with a user name or password in it is not used");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopback(url.host()))
        return std::nullopt;
    return QStringLiteral("only https addresses are used (plain http only to this computer)");
}

HttpClient::Abort HttpClient::send(Request request, Completion completion)
{
    // None on another thread.
    Engine *engine = Engine::instance();
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    std::optional<QString> refused = refusal(transfer->request.url);
    if (!refused && !engine)
        refused = QStringLiteral("requests are made on the main thread only");
    if (!refused)
        refused = prepare(*transfer);
    if (refused) {
        // Told on the next turn of the main loop, as an answer would be.
        auto alive = std::make_shared<std::atomic<bool>>(true);
        Reply reply;
        reply.failure = Failure::refused;
        reply.detail = *refused;
        QObject *context = engine ? static_cast<QObject *>(engine) : QCoreApplication::instance();
        if (context)
            QMetaObject::invokeMethod(
                context,
                [alive, reply, done = std::move(transfer->completion)] {
                    if (*alive && done)
                        done(reply);
                },
                Qt::QueuedConnection);
        return [alive] { *alive = false; };
    }
    const quint64 id = engine->start(std::move(transfer));
    QPointer<Engine> guard(engine);
    return [guard, id] {
        if (guard)
            guard->abort(id);
    };
}
