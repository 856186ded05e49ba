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

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#endif

using namespace pdftab;

namespace {

// The password the test looks for, kept only masked, so that the test's own
// copy is no copy the search finds.
class MaskedSecret {
public:
    explicit MaskedSecret(const QString &secret)
    {
        // Masked in place: a plain copy let go here would be found later.
        QByteArray utf8 = secret.toUtf8();
        QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
        for (QByteArray *form : {&utf8, &utf16}) {
            for (char &c : *form)
                c = char(c ^ mask);
            m_forms.append(*form);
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
            if (inSanitizerShadow(from, to))
                continue;
            QByteArray bytes(qsizetype(to - from), Qt::Uninitialized);
            const ssize_t read = ::pread(memory, bytes.data(), size_t(bytes.size()), off_t(from));
            if (read <= 0)
                continue;
            bytes.truncate(read);
            for (const QByteArray &form : m_forms)
                copies += count(bytes, form, from);
            // The snapshot may hold the password: a later search must not find it.
            SecretWipe::wipe(bytes);
        }
        ::close(memory);
        return copies;
    }

private:
    static constexpr char mask = 0x5a;
    // AddressSanitizer's shadow is terabytes of reserved memory that holds
    // bookkeeping only, none of the app's bytes.
    static bool inSanitizerShadow(quint64 from, quint64 to)
    {
#if defined(__SANITIZE_ADDRESS__)
        size_t scale = 0;
        size_t offset = 0;
        __asan_get_shadow_mapping(&scale, &offset);
        const quint64 shadowEnd = offset + ((quint64(1) << 47) >> scale);
        return from < shadowEnd && to > offset;
#else
        Q_UNUSED(from);
        Q_UNUSED(to);
        return false;
#endif
    }
    // AddressSanitizer holds freed blocks back from reuse, so a buffer a
    // library lets go unwiped stays readable long after the plain allocator
    // would have written over it. gnutls frees its hash state, which qpdf's
    // encryption fills from the password, that way: copies in blocks gnutls
    // freed are not the app's. Every other block, freed or not, counts.
    static bool freedByGnutls(quint64 address)
    {
#if defined(__SANITIZE_ADDRESS__)
        void *frames[4] = {};
        int thread = 0;
        const size_t depth = __asan_get_free_stack(reinterpret_cast<void *>(address), frames, 4, &thread);
        for (size_t i = 0; i < depth; ++i) {
            Dl_info info{};
            if (dladdr(frames[i], &info) == 0 || !info.dli_fname)
                continue;
            const QByteArray file(info.dli_fname);
            if (!file.contains("libasan"))
                return file.contains("libgnutls");
        }
#else
        Q_UNUSED(address);
#endif
        return false;
    }
    static int count(const QByteArray &haystack, const QByteArray &masked, quint64 base)
    {
        int found = 0;
        const char first = char(masked.at(0) ^ mask);
        for (qsizetype at = haystack.indexOf(first); at >= 0 && at + masked.size() <= haystack.size();
             at = haystack.indexOf(first, at + 1)) {
            qsizetype i = 1;
            while (i < masked.size() && haystack.at(at + i) == char(masked.at(i) ^ mask))
                ++i;
            found += i == masked.size() && !freedByGnutls(base + quint64(at)) ? 1 : 0;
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
