// A PDF password is typed, used for the lock and then gone: no copy of it,
// as UTF-8 or as UTF-16, stays in the app's memory.
#include "DocumentsHandler.h"
#include "PDFTabTestSupport.h"
#include "SecretWipe.h"
#include "SetPasswordViewController.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

using namespace pdftab;

namespace {

// The password the test looks for, kept only masked, so that the test's own
// copy is no copy the search finds.
class MaskedSecret {
public:
    explicit MaskedSecret(const QString &secret)
    {
        const QByteArray utf8 = secret.toUtf8();
        const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
        for (const QByteArray &form : {utf8, utf16}) {
            QByteArray masked = form;
            for (char &c : masked)
                c = char(c ^ mask);
            m_forms.append(masked);
        }
    }
    // How many copies, UTF-8 or UTF-16, lie in the process's writable memory.
    int copiesInMemory() const
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return -1;
        const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        int copies = 0;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Writable memory only: the heap, stacks and anonymous mappings.
            if (fields.size() < 2 || !fields.at(1).startsWith("rw"))
                continue;
            const QList<QByteArray> range = fields.at(0).split('-');
            const quint64 from = range.value(0).toULongLong(nullptr, 16);
            const quint64 to = range.value(1).toULongLong(nullptr, 16);
            QByteArray bytes(qsizetype(to - from), Qt::Uninitialized);
            const ssize_t read = ::pread(memory, bytes.data(), size_t(bytes.size()), off_t(from));
            if (read <= 0)
                continue;
            bytes.truncate(read);
            for (const QByteArray &form : m_forms)
                copies += count(bytes, form);
        }
        ::close(memory);
        return copies;
    }

private:
    static constexpr char mask = 0x5a;
    static int count(const QByteArray &haystack, const QByteArray &masked)
    {
        int found = 0;
        const char first = char(masked.at(0) ^ mask);
        for (qsizetype at = haystack.indexOf(first); at >= 0 && at + masked.size() <= haystack.size();
             at = haystack.indexOf(first, at + 1)) {
            qsizetype i = 1;
            while (i < masked.size() && haystack.at(at + i) == char(masked.at(i) ^ mask))
                ++i;
            found += i == masked.size() ? 1 : 0;
        }
        return found;
    }

    QList<QByteArray> m_forms;
};

} // namespace

TEST_F(PDFTabFixture, APasswordIsGoneFromMemoryOnceTheLockIsDone)
{
    makeFolder("Contracts", {"deal.pdf"});
    start();
    openFolder(0);
    // Made at run time, so no constant of the program holds it.
    QString password = QStringLiteral("vermilion-") + QString::number(QRandomGenerator::global()->generate64(), 36);
    const MaskedSecret secret(password);

    swipe("deal.pdf", "More");
    pressAlert("Lock PDF");
    QPointer<SetPasswordViewController> dialog = presented<SetPasswordViewController>();
    ASSERT_TRUE(dialog);
    Dialog::type(dialog, 0, password);
    Dialog::type(dialog, 1, password);
    SecretWipe::wipe(password);
    EXPECT_GT(secret.copiesInMemory(), 0) << "the search finds the typed password";
    Dialog::press(dialog);
    advance(0.35);
    advance(0.35);
    advance(0.25);
    ASSERT_TRUE(DocumentsHandler::isEncryptedFile(filePath("Contracts", "deal.pdf")));
    EXPECT_EQ(secret.copiesInMemory(), 0);
}
