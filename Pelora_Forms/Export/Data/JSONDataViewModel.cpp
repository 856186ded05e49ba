/*
 * Loads one configuration file from the AWS folder so it can be shown. It checks, in turn, the
 * file's name, a bounded read through RegularFileReader, and the decoding. The first failure is
 * printed, sent on problem and ends the call, which leaves jsonText untouched.
 */
#include "JSONDataViewModel.h"

#include "AWSHandler.h"
#include "ConsoleLog.h"
#include "NameRule.h"
#include "RegularFileReader.h"

#include <QDir>
#include <QStringDecoder>

void JSONDataViewModel::load(const QString &fileName)
{
    const QString path = QDir(AWSHandler::configFolderPath()).filePath(fileName);
    ConsoleLog::print(QStringLiteral("Cloud configuration shown: %1").arg(path));
    const auto refuse = [this](const QString &why) {
        ConsoleLog::print(why);
        problem.send(why);
    };
    if (const std::optional<QString> named = NameRule::fileNameProblem(fileName)) {
        refuse(QStringLiteral("“%1” is not shown: %2").arg(fileName, *named));
        return;
    }
    RegularFileReader::Failure failure{};
    const std::optional<QByteArray> bytes =
        RegularFileReader::read(path, AWSHandler::maximumConfigurationBytes, &failure);
    if (!bytes) {
        refuse(QStringLiteral("“%1” is not shown: it can't be read as a configuration file%2.")
                   .arg(fileName, failure.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failure.detail)));
        return;
    }
    // A byte order mark chooses the decoder, so UTF-16 or UTF-32 files with a mark decode too.
    // Without a mark, UTF-8 is assumed and any invalid bytes set hasError.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(*bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        refuse(QStringLiteral("“%1” is not shown: it is not text in UTF-8, which a configuration file must be "
                              "(JSON is UTF-8).")
                   .arg(fileName));
        return;
    }
    ConsoleLog::print(QStringLiteral("“%1” shown: %2 bytes").arg(fileName).arg(bytes->size()));
    // problem is cleared before the text is sent, so anyone reacting to jsonText already finds
    // problem empty.
    problem.send(QString());
    jsonText.send(text);
}
