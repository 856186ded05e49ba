// The crash test: a child process saves, re-saves, copies and deletes forms in
// a loop and reports each commit on a pipe; the parent kills it with SIGKILL
// at a random moment, 200 times, and after each kill checks the file: SQLite's
// integrity check passes, every form the child reported committed is there
// with all its rows, and no form is half-saved.
//
// The child is this same program running the disabled test below. Under ctest
// the commits are not synced (a killed process loses nothing the kernel holds);
// run directly, the child syncs every commit as the app does.
#include "AppPaths.h"
#include "ConsoleLog.h"
#include "CrashChild.h"
#include "FormTimestamp.h"
#include "PeloraFormEntityLocalStore.h"
#include "PeloraFormListLocalStore.h"
#include "PeloraFormLocalStore.h"
#include "RealmDBHandler.h"
#include "RecordKeys.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 200;
const char *const kChildRoot = "PELORA_CRASH_CHILD_ROOT";
const char *const kChildFd = "PELORA_CRASH_CHILD_FD";
const QString kTemplate = QStringLiteral("Inspection");

// A form's rows say what they belong to: "g<generation>/<rows>/<index>", so a
// form read back shows by itself whether it is whole and of one save.
QString rowValue(int generation, int rows, int index)
{
    return QStringLiteral("g%1/%2/%3").arg(generation).arg(rows).arg(index);
}

PeloraFormEntity formOf(const std::optional<QString> &formId, int generation, int rows, const QByteArray &picture)
{
    PeloraFormEntity form;
    form.formId = formId;
    form.formName = formId;
    form.template_ = kTemplate;
    for (int i = 0; i < rows; ++i) {
        PeloraFormRowEntity row;
        row.checkedInValue = rowValue(generation, rows, i);
        row.rowTemplate = PeloraFormTemplate();
        row.rowTemplate->title = QStringLiteral("Field %1").arg(i);
        row.rowTemplate->inputType = QStringLiteral("Text box");
        row.rowTemplate->templateName = kTemplate;
        if (i == 0 && !picture.isEmpty())
            row.rowTemplate->imageAttachments = {picture};
        if (formId) {
            row.primaryId = RecordKeys::rowKey(*formId, *row.rowTemplate->title);
            row.rowTemplate->primaryId = row.primaryId;
        }
        form.rowEntities.append(row);
    }
    return form;
}

// ---------------------------------------------------------------- the child

void report(int fd, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // One write of less than a pipe's atomic size: a line arrives whole or not at all.
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Saves, re-saves, copies and deletes until it is killed. Each operation is
// announced ("B …") before it starts and reported once it has committed.
[[noreturn]] void runChild(const QString &rootPath, int fd)
{
    AppPaths::setRoot(rootPath);
    ConsoleLog::Capture quiet;
    QRandomGenerator random(static_cast<quint32>(::getpid()));
    QByteArray picture(50 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);

    // What earlier lives left: the forms and their generations.
    QHash<QString, int> rowsOf;
    for (const PeloraFormListEntry &entry :
         PeloraFormListLocalStore().allForms().value_or(QList<PeloraFormListEntry>()))
        rowsOf.insert(*entry.formId, static_cast<int>(entry.rowCount));
    int generation = static_cast<int>(random.bounded(1000000)) * 100;
    report(fd, QStringLiteral("READY"));
    for (;;) {
        const QStringList ids = rowsOf.keys();
        const int choice = static_cast<int>(random.bounded(100));
        const QString some = ids.isEmpty() ? QString() : ids.at(static_cast<int>(random.bounded(ids.size())));
        const int rows = 3 + static_cast<int>(random.bounded(8));
        ++generation;
        if (ids.isEmpty() || (choice < 35 && ids.size() < 40)) {
            PeloraFormEntity form = formOf(std::nullopt, generation, rows, choice % 2 ? picture : QByteArray());
            report(fd, QStringLiteral("B N"));
            if (!PeloraFormLocalStore().saveNew(form, FormTimestamp::now())) {
                rowsOf.insert(*form.formId, rows);
                report(fd, QStringLiteral("N %1 %2 %3").arg(*form.formId).arg(generation).arg(rows));
            }
        } else if (choice < 65) {
            report(fd, QStringLiteral("B R %1 %2 %3").arg(some).arg(generation).arg(rows));
            if (!PeloraFormLocalStore().save(formOf(some, generation, rows, choice % 2 ? picture : QByteArray()))) {
                rowsOf.insert(some, rows);
                report(fd, QStringLiteral("R %1 %2 %3").arg(some).arg(generation).arg(rows));
            }
        } else if (choice < 80 && ids.size() < 40) {
            report(fd, QStringLiteral("B C %1").arg(some));
            if (!PeloraFormListLocalStore().copy(some)) {
                // The store names no copy; the newest form is it, this being the only writer.
                const auto forms = PeloraFormListLocalStore().allForms();
                if (forms && !forms->isEmpty()) {
                    rowsOf.insert(*forms->first().formId, rowsOf.value(some));
                    report(fd, QStringLiteral("C %1 %2").arg(*forms->first().formId, some));
                }
            }
        } else {
            report(fd, QStringLiteral("B D %1").arg(some));
            if (!PeloraFormLocalStore().remove(some)) {
                rowsOf.remove(some);
                report(fd, QStringLiteral("D %1").arg(some));
            }
        }
    }
}

TEST(StorageCrashChild, DISABLED_Run)
{
    runChild(qEnvironmentVariable(kChildRoot), qEnvironmentVariableIntValue(kChildFd));
}

// --------------------------------------------------------------- the parent

struct Expected {
    int generation = 0; // 0: a copy, whose rows keep the source's generation
    int rows = 0;
};

class StorageCrashTest : public ::testing::Test {
protected:
    void TearDown() override { ObjectDatabase::closeThreadConnections(); }

    // Starts the child; returns its pid, with the read end of its pipe in `fd`.
    // A kill loses no page the kernel holds, so syncs change nothing here; the
    // child inherits them (run directly, it syncs as the app does).
    pid_t startChild(int *fd)
    {
        return startCrashChild("StorageCrashChild.DISABLED_Run", kChildRoot, root.path(), kChildFd, fd);
    }

    // Reads lines until "READY" (or the end); false when the child never got there.
    static bool waitUntilReady(int fd, QByteArray &pending)
    {
        char buffer[4096];
        while (!pending.contains("READY\n")) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            pending.append(buffer, n);
        }
        return true;
    }

    static QByteArray readAll(int fd)
    {
        QByteArray all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        return all;
    }

    // Applies the child's reports; the last announced operation without its
    // report is the one the kill may have caught either side of its commit.
    void apply(const QByteArray &lines, QStringList *inFlight)
    {
        inFlight->clear();
        for (const QByteArray &raw : lines.split('\n')) {
            const QStringList words = QString::fromUtf8(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty() || words.first() == QLatin1String("READY"))
                continue;
            if (words.first() == QLatin1String("B")) {
                *inFlight = words.mid(1);
                continue;
            }
            inFlight->clear();
            ++m_committed;
            const QString &op = words.first();
            if (op == QLatin1String("N") || op == QLatin1String("R"))
                m_expected.insert(words.at(1), {words.at(2).toInt(), words.at(3).toInt()});
            else if (op == QLatin1String("C"))
                m_expected.insert(words.at(1), m_expected.value(words.at(2)));
            else if (op == QLatin1String("D"))
                m_expected.remove(words.at(1));
        }
    }

    // Whether the stored form is whole and of one save: all its rows, each with
    // its copy and its own key, carrying one generation. Sets what it holds.
    static bool whole(const PeloraFormEntity &form, Expected *holds)
    {
        if (form.rowEntities.isEmpty())
            return false;
        const QStringList first = form.rowEntities.first().checkedInValue.value_or(QString()).split(QLatin1Char('/'));
        if (first.size() != 3)
            return false;
        holds->generation = first.at(0).mid(1).toInt();
        holds->rows = first.at(1).toInt();
        if (form.rowEntities.size() != holds->rows)
            return false;
        for (int i = 0; i < holds->rows; ++i) {
            const PeloraFormRowEntity &row = form.rowEntities.at(i);
            if (row.checkedInValue != rowValue(holds->generation, holds->rows, i) || !row.rowTemplate ||
                row.rowTemplate->title != QStringLiteral("Field %1").arg(i) ||
                row.primaryId != RecordKeys::rowKey(*form.formId, *row.rowTemplate->title) ||
                row.rowTemplate->primaryId != row.primaryId)
                return false;
        }
        return true;
    }

    // After a kill: returns how many forms reported committed are missing or wrong.
    int check(int kill, const QStringList &inFlight)
    {
        const QString path = root.applicationSupport() + QStringLiteral("/default.sqlite");
        sqlite3 *raw = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        // The first connection after a kill replays the log, and this process's
        // own checkpointer may be that connection: wait for it as the app's
        // connections do, rather than read "busy" as a damaged file.
        sqlite3_busy_timeout(raw, 10000);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &statement, nullptr);
        const bool stepped = sqlite3_step(statement) == SQLITE_ROW;
        const QString integrity =
            stepped ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                    : QStringLiteral("no answer: ") + QString::fromUtf8(sqlite3_errmsg(raw));
        sqlite3_finalize(statement);
        sqlite3_close(raw);
        EXPECT_EQ(integrity, QStringLiteral("ok")) << "after kill " << kill;

        const auto db = RealmDBHandler::shared().database();
        EXPECT_TRUE(db);
        if (!db)
            return m_expected.size();
        const auto forms = db->objects<PeloraFormEntity>();
        EXPECT_TRUE(forms);
        QHash<QString, Expected> stored;
        qsizetype rows = 0;
        for (const PeloraFormEntity &form : forms.value_or(QList<PeloraFormEntity>())) {
            Expected holds;
            EXPECT_TRUE(whole(form, &holds))
                << "half-saved form " << form.formId->toStdString() << " after kill " << kill;
            stored.insert(*form.formId, holds);
            rows += form.rowEntities.size();
        }
        // Nothing of a deleted or re-saved form is left behind.
        EXPECT_EQ(db->count<PeloraFormRowEntity>(), rows) << "after kill " << kill;
        EXPECT_EQ(db->count<PeloraFormTemplate>(), rows + 1) << "after kill " << kill;
        EXPECT_TRUE(db->contains<PeloraFormTemplate>(RecordKeys::templateRowKey(QStringLiteral("Field 0"), kTemplate)));

        int lost = 0;
        const QString caught = inFlight.value(1);
        for (auto it = m_expected.cbegin(); it != m_expected.cend(); ++it) {
            const auto found = stored.constFind(it.key());
            const bool deletedInFlight = inFlight.value(0) == QLatin1String("D") && caught == it.key();
            if (found == stored.cend()) {
                if (!deletedInFlight) {
                    ADD_FAILURE() << "committed form " << it.key().toStdString() << " lost after kill " << kill;
                    ++lost;
                }
                continue;
            }
            const bool resavedInFlight = inFlight.value(0) == QLatin1String("R") && caught == it.key() &&
                                         found->generation == inFlight.value(2).toInt() &&
                                         found->rows == inFlight.value(3).toInt();
            // A copy keeps its source's rows; its generation is whatever the source had.
            const bool matches =
                found->rows == it->rows && (it->generation == 0 || found->generation == it->generation);
            if (!matches && !resavedInFlight) {
                ADD_FAILURE() << "form " << it.key().toStdString() << " is not as committed after kill " << kill;
                ++lost;
            }
        }
        // From now on the file is the truth: an operation caught in flight either happened or not.
        m_expected.clear();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            m_expected.insert(it.key(), *it);
        ObjectDatabase::closeThreadConnections();
        return lost;
    }

    TempRoot root;
    QHash<QString, Expected> m_expected;
    qsizetype m_committed = 0;
};

TEST_F(StorageCrashTest, EveryCommittedFormSurvives200KillsAndNoneIsHalfSaved)
{
    {
        // A template whose row no form save may touch.
        const auto db = RealmDBHandler::shared().database();
        ASSERT_TRUE(db);
        PeloraFormTemplate row;
        row.title = QStringLiteral("Field 0");
        row.templateName = kTemplate;
        row.primaryId = RecordKeys::templateRowKey(*row.title, kTemplate);
        ASSERT_FALSE(db->write([&](WriteTransaction &t) { t.add(row); }));
        ObjectDatabase::closeThreadConnections();
    }
    QRandomGenerator random(20240305);
    int survived = 0;
    int lost = 0;
    for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
        int fd = -1;
        const pid_t child = startChild(&fd);
        ASSERT_GT(child, 0);
        QByteArray lines;
        const bool ready = waitUntilReady(fd, lines);
        if (ready) {
            // Anywhere from before the first commit to well into the loop.
            std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(80000)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        lines += readAll(fd);
        ::close(fd);
        ASSERT_TRUE(ready) << "the child did not start: " << lines.toStdString();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own: " << status;
        QStringList inFlight;
        apply(lines, &inFlight);
        const int lostNow = check(kill, inFlight);
        lost += lostNow;
        survived += lostNow == 0 && !HasFailure();
    }
    RecordProperty("kills", kKills);
    RecordProperty("survived", survived);
    RecordProperty("lost_forms", lost);
    std::printf("Crash test: %d of %d kills survived, %d committed forms lost, %lld operations committed.\n", survived,
                kKills, lost, static_cast<long long>(m_committed));
    EXPECT_EQ(survived, kKills);
    EXPECT_EQ(lost, 0);
}

} // namespace
