// Whole and broken movies side by side: each file given is read as the
// video picker reads it (VideoFileEncoder, the 50 MB limit unless
// PELORA_VIDEO_LIMIT_MB says otherwise) and checked as it checks it
// (VideoFileCheck, 20 s), one line each: "<file>\ttaken" or
// "<file>\trefused\t<reason>". Files come as arguments or, one a line, on
// standard input; bench/make-video-sets makes sets of them.
//   VideoCheckSets FILE... | VideoCheckSets < list      (offscreen)
#include "VideoFileCheck.h"
#include "VideoFileEncoder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::string line;
        while (std::getline(std::cin, line))
            files << QString::fromStdString(line);
    }
    const qint64 limit = qEnvironmentVariableIntValue("PELORA_VIDEO_LIMIT_MB") > 0
                             ? qEnvironmentVariableIntValue("PELORA_VIDEO_LIMIT_MB") * 1024LL * 1024
                             : 50LL * 1024 * 1024;
    for (const QString &file : files) {
        const VideoFileEncoder::Result read = VideoFileEncoder::encode(file, limit);
        if (read.outcome != VideoFileEncoder::Outcome::Encoded) {
            std::printf("%s\tunread\t%s\n", qPrintable(file), qPrintable(read.error));
            continue;
        }
        QObject context;
        std::optional<std::optional<QString>> answer;
        VideoFileCheck::check(*read.base64, &context,
                              [&answer](const std::optional<QString> &refusal) { answer = refusal; });
        if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000)) {
            std::printf("%s\tno answer\n", qPrintable(file));
            continue;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (*answer)
            std::printf("%s\trefused\t%s\n", qPrintable(file), qPrintable(QString(**answer).replace('\n', ' ')));
        else
            std::printf("%s\ttaken\n", qPrintable(file));
        std::fflush(stdout);
    }
    return 0;
}
