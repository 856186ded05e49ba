#include "ExcelManager.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "FormBuilderLocalStore.h"
#include "NameRule.h"
#include "RealmDBHandler.h"
#include "SpreadsheetValue.h"
#include "VerifiedFileReplace.h"
#include "WorkbookFileCheck.h"
#include "WorkbookPicture.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const QString imageAddedValue = QStringLiteral("Image added");
const QString defaultSheetName = QStringLiteral("Pelora Forms");
const QString formNameTitle = QStringLiteral("Form name");
constexpr int maxSheetTitle = 31;    // characters the writer allows in a sheet title
constexpr qsizetype maxCell = 32767; // characters a cell holds
constexpr lxw_row_t maxRows = 1048576;

// The writer's own conversions from its units to pixels: a column of width w
// (characters) is w * 7 + 5 pixels wide, a row of height h (points) h * 4/3 high.
int columnPixels(double width)
{
    return int(width * 7 + 0.5) + 5;
}

int rowPixels(double height)
{
    return int(4.0 / 3.0 * height);
}

// Cut at a character boundary, so a surrogate pair is never split.
QString cut(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// A spreadsheet reads "_x0041_" in a cell's text as the escape of "A": text
// that holds such a sequence literally has its "_" escaped in turn.
QString escapeLiteralEscapes(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString escaped = text;
    escaped.replace(escape, QStringLiteral("_x005F_\\1"));
    return escaped;
}

// What an export reads of a stored form: its key and template (the list of
// what to export), its name, and per row the value with the title and kind
// of the row's copy; the pictures only of forms that show one. The smaller
// the read, the faster: a form's read is most of an export's time.
struct ExcelFormKey {
    std::optional<QString> formId;
    std::optional<QString> template_;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelFormKey;
        return std::make_tuple(objectField("formId", &T::formId), objectField("template", &T::template_));
    }
};

struct ExcelRowCopy {
    std::optional<QString> inputType;
    std::optional<QString> title;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelRowCopy;
        return std::make_tuple(objectField("inputType", &T::inputType), objectField("title", &T::title),
                               objectField("primaryId", &T::primaryId));
    }
};

struct ExcelRowPictures {
    std::optional<QString> inputType;
    std::optional<QString> title;
    QList<QByteArray> imageAttachments;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelRowPictures;
        return std::make_tuple(objectField("inputType", &T::inputType), objectField("title", &T::title),
                               objectField("imageAttachments", &T::imageAttachments),
                               objectField("primaryId", &T::primaryId));
    }
};

template <class Template> struct ExcelRow {
    std::optional<Template> rowTemplate;
    std::optional<QString> checkedInValue;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormRowEntity";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelRow;
        return std::make_tuple(objectField("rowTemplate", &T::rowTemplate),
                               objectField("checkedInValue", &T::checkedInValue),
                               objectField("primaryId", &T::primaryId));
    }
};

template <class Template> struct ExcelForm {
    QList<ExcelRow<Template>> rowEntities;
    std::optional<QString> formId;
    std::optional<QString> formName;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelForm;
        return std::make_tuple(objectField("rowEntities", &T::rowEntities), objectField("formId", &T::formId),
                               objectField("formName", &T::formName));
    }
};

// The keys of the forms to write, in order, packed into one block of UTF-8:
// 100,000 keys take about 2 MB, against some 10 MB as a list of strings.
class FormKeys {
public:
    void append(const std::optional<QString> &key)
    {
        if (key)
            m_text += key->toUtf8();
        m_ends.push_back(m_text.size());
        m_absent.push_back(!key);
    }
    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    std::optional<QString> at(qsizetype i) const
    {
        if (m_absent[size_t(i)])
            return std::nullopt;
        const qsizetype start = i > 0 ? m_ends[size_t(i - 1)] : 0;
        return QString::fromUtf8(m_text.constData() + start, m_ends[size_t(i)] - start);
    }

private:
    QByteArray m_text;
    std::vector<qsizetype> m_ends; // where each key ends in m_text
    std::vector<bool> m_absent;    // a form without a key (an empty range)
};

// Reader threads the export may still start; below zero, any number. Tests
// lower it to see an export whose threads cannot start.
std::atomic<int> startableReaders = -1;

std::thread startReader(std::function<void()> work)
{
    if (startableReaders.load() == 0)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "no further thread may start");
    if (startableReaders.load() > 0)
        --startableReaders;
    return std::thread(std::move(work));
}

// Reads forms on worker threads, each through its own database connection,
// while the caller writes the ones already read: an export then takes about
// as long as the slower of the two sides. The readers take turns by form and
// also ready the pictures, the slow part of a photo; the caller gets the
// forms in the order of the ids. A few forms wait at most, so memory stays
// flat however many forms there are.
template <class Item> class FormPipe {
public:
    // read(database, id, light): the form's item; none for a form deleted
    // meanwhile. `light` once the caller asks for titles only (see lighten).
    using Reader = std::function<std::optional<Item>(ObjectDatabase &, const std::optional<QString> &, bool)>;

    FormPipe(const FormKeys &ids, Reader reader) : m_ids(ids), m_reader(std::move(reader))
    {
        // Decoding a camera's photo is the slow part of an export (some 40 ms
        // of a core for a 12-megapixel one): a reader per core, short of the
        // one that writes.
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t lanes = std::clamp<size_t>(cores - 1, 2, maxLanes);
        for (size_t lane = 0; lane < lanes; ++lane)
            m_lanes.push_back(std::make_unique<Lane>());
        // A thread that cannot start (the system's limit, memory) ends the
        // export with its reason; the readers already running are stopped
        // and joined, never left pointing at a pipe that is gone.
        try {
            for (size_t lane = 0; lane < lanes; ++lane)
                m_workers.push_back(startReader([this, lane] { read(lane); }));
        } catch (const std::exception &error) {
            m_startError = QString::fromLocal8Bit(error.what());
            stop();
            m_failed = true;
        }
    }
    ~FormPipe() { stop(); }
    FormPipe(const FormPipe &) = delete;
    FormPipe &operator=(const FormPipe &) = delete;

    // The next form read, or none once all are; forms deleted meanwhile are
    // left out. failed() tells an end by a failed read. Called by one thread.
    std::optional<Item> next()
    {
        if (!m_startError.isEmpty())
            return std::nullopt;
        while (m_next < m_ids.size()) {
            Lane &lane = *m_lanes[size_t(m_next) % m_lanes.size()];
            std::unique_lock lock(lane.mutex);
            lane.filled.wait(lock, [&] { return !lane.ready.empty() || lane.done; });
            if (lane.ready.empty())
                return std::nullopt; // that reader stopped early: a failed read
            std::optional<Item> item = std::move(lane.ready.front());
            lane.ready.pop_front();
            ++m_next;
            // A full lane's reader sleeps until half of it is taken: one wake
            // for many forms rather than one per form.
            if (lane.ready.size() == refill)
                lane.emptied.notify_one();
            lock.unlock();
            if (item)
                return item;
        }
        return std::nullopt;
    }
    bool failed() const { return m_failed; }
    // Why the readers could not start; "" when they did.
    const QString &startError() const { return m_startError; }
    // From now on the readers may leave out what only the writing needs.
    void lighten() { m_light = true; }

    // Each form is read once: a reader keeps little of the file cached.
    static constexpr int readerCacheKilobytes = 2048;

private:
    static constexpr size_t maxLanes = 8;
    static constexpr size_t waiting = 32;         // per reader
    static constexpr size_t refill = waiting / 2; // a full lane's reader goes on from here

    // One reader's forms, in order, with a lock of their own: the readers do
    // not wait for one another, only the writer and one reader meet here.
    struct Lane {
        std::mutex mutex;
        std::deque<std::optional<Item>> ready; // none: a form deleted meanwhile
        bool done = false;
        std::condition_variable filled;  // the writer waits for the lane's next form
        std::condition_variable emptied; // the reader waits for room
    };

    void stop()
    {
        m_stopped = true;
        for (const std::unique_ptr<Lane> &lane : m_lanes) {
            std::lock_guard lock(lane->mutex);
            lane->emptied.notify_all();
        }
        for (std::thread &worker : m_workers)
            worker.join();
        m_workers.clear();
    }

    void read(size_t index)
    {
        Lane &lane = *m_lanes[index];
        {
            std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
            if (db)
                db->setCacheKilobytes(readerCacheKilobytes);
            for (qsizetype i = qsizetype(index); i < m_ids.size(); i += qsizetype(m_lanes.size())) {
                if (!db) {
                    m_failed = true;
                    break;
                }
                std::optional<Item> item = m_reader(*db, m_ids.at(i), m_light);
                std::unique_lock lock(lane.mutex);
                if (lane.ready.size() >= waiting)
                    lane.emptied.wait(lock, [&] { return lane.ready.size() <= refill || m_stopped; });
                if (m_stopped)
                    break;
                // The writer waits only on an empty lane.
                const bool wasEmpty = lane.ready.empty();
                lane.ready.push_back(std::move(item));
                if (wasEmpty)
                    lane.filled.notify_one();
            }
        }
        ObjectDatabase::closeThreadConnections();
        std::lock_guard lock(lane.mutex);
        lane.done = true;
        lane.filled.notify_one();
    }

    const FormKeys &m_ids;
    const Reader m_reader;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    qsizetype m_next = 0; // the writer's alone
    std::atomic<bool> m_stopped = false;
    std::atomic<bool> m_failed = false;
    std::atomic<bool> m_light = false;
    QString m_startError;
    std::vector<std::thread> m_workers;
};

} // namespace

struct ExcelManager::Formats {
    lxw_format *header = nullptr;
    lxw_format *name = nullptr;
    lxw_format *text = nullptr;
    lxw_format *picture = nullptr;
};

// One form as its sheet row: the name, and per row its title, value and
// kind, with the picture ready for the sheet where the row shows one.
struct ExcelManager::Line {
    struct Cell {
        QString value;
        SpreadsheetValue::Kind kind = SpreadsheetValue::Kind::text;
        std::optional<WorkbookPicture> picture;
        QByteArray description;
    };
    std::optional<QString> formId;
    QString name;
    QStringList titles; // "Form name", then each row's title ("" for a row without one)
    QList<Cell> cells;  // one per row of the form
};

// Turns forms, stored or held, into lines.
struct ExcelManagerRows {
    using Line = ExcelManager::Line;

    // Whether a row's value asks for a picture.
    template <class Row> static bool showsPicture(const Row &row) { return row.checkedInValue == imageAddedValue; }

    template <class Form> static bool showsPictures(const Form &form)
    {
        return std::any_of(form.rowEntities.cbegin(), form.rowEntities.cend(),
                           [](const auto &row) { return showsPicture(row); });
    }

    // The line of a form; `pictures`: ready the pictures its rows show.
    template <class Form> static Line line(const Form &form, bool pictures)
    {
        Line line;
        line.formId = form.formId;
        line.name = form.formName.value_or(form.formId.value_or(QString()));
        line.titles.reserve(form.rowEntities.size() + 1);
        line.titles.append(formNameTitle);
        line.cells.reserve(form.rowEntities.size());
        for (const auto &row : form.rowEntities) {
            Line::Cell cell;
            cell.value = row.checkedInValue.value_or(QString());
            QString title;
            if (row.rowTemplate) {
                title = row.rowTemplate->title.value_or(QString());
                cell.kind = SpreadsheetValue::kindOfBuilderRow(row.rowTemplate->inputType);
                if constexpr (requires { row.rowTemplate->imageAttachments; }) {
                    if (pictures && showsPicture(row) && !row.rowTemplate->imageAttachments.isEmpty()) {
                        cell.picture = WorkbookPicture::from(
                            row.rowTemplate->imageAttachments.first(),
                            QSize(ExcelManager::pictureSize, ExcelManager::pictureSize), ExcelManager::pictureDetail);
                        cell.description = title.toUtf8();
                    }
                }
            }
            line.titles.append(title);
            line.cells.append(std::move(cell));
        }
        return line;
    }

    // A stored form's line: light (no pictures read) unless it shows one.
    static std::optional<Line> read(ObjectDatabase &db, const std::optional<QString> &id, bool titlesOnly)
    {
        std::optional<ExcelForm<ExcelRowCopy>> form = db.object<ExcelForm<ExcelRowCopy>>(id);
        if (!form)
            return std::nullopt;
        if (titlesOnly || !showsPictures(*form))
            return line(*form, false);
        // Read again with its pictures: this form's only, one form at a time.
        if (const auto withPictures = db.object<ExcelForm<ExcelRowPictures>>(id))
            return line(*withPictures, true);
        return line(*form, false);
    }
};

ExcelManager::ExcelManager()
{
    // Written in a private temporary folder, never beside the workbooks;
    // save() proves it whole and renames it into place once. The writer's
    // scratch files go there too, not to a memory-backed /tmp.
    const QString folder = AppPaths::temporaries() + QStringLiteral("/xlsx");
    if (!AppPaths::ensureFolder(folder))
        return;
    m_partPath =
        folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".xlsx");
    m_scratchFolder = QFile::encodeName(folder);
}

bool ExcelManager::makeBook()
{
    if (m_book)
        return true;
    if (m_saved)
        return false;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_scratchFolder.isEmpty() ? nullptr : m_scratchFolder.data();
    if (m_partPath.isEmpty()) {
        qWarning().noquote() << "Excel export: there is no private folder to write the workbook in.";
        return false;
    }
    m_book = workbook_new_opt(QFile::encodeName(m_partPath).constData(), &options);
    if (!m_book) {
        qWarning().noquote() << "Excel export: the workbook could not be made.";
        return false;
    }
    m_formats = new Formats;
    const lxw_color_t lightBlue = m_lightBlueColor.rgb() & 0xFFFFFF;

    m_formats->header = workbook_add_format(m_book);
    format_set_font_name(m_formats->header, "Trebuchet MS");
    format_set_font_size(m_formats->header, 12);
    format_set_bold(m_formats->header);
    format_set_font_color(m_formats->header, LXW_COLOR_BLACK);
    format_set_pattern(m_formats->header, LXW_PATTERN_SOLID);
    format_set_bg_color(m_formats->header, lightBlue);
    format_set_align(m_formats->header, LXW_ALIGN_CENTER);
    format_set_align(m_formats->header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(m_formats->header, LXW_BORDER_THIN);

    // Form names and text values share one look.
    m_formats->name = workbook_add_format(m_book);
    format_set_font_name(m_formats->name, "Apple SD Gothic Neo");
    format_set_font_size(m_formats->name, 12);
    format_set_font_color(m_formats->name, LXW_COLOR_BLACK);
    format_set_pattern(m_formats->name, LXW_PATTERN_SOLID);
    format_set_bg_color(m_formats->name, LXW_COLOR_WHITE);
    format_set_align(m_formats->name, LXW_ALIGN_CENTER);
    format_set_align(m_formats->name, LXW_ALIGN_VERTICAL_CENTER);
    m_formats->text = m_formats->name;

    m_formats->picture = workbook_add_format(m_book);
    format_set_font_name(m_formats->picture, "Trebuchet MS");
    format_set_font_size(m_formats->picture, 10);
    format_set_font_color(m_formats->picture, LXW_COLOR_BLACK);
    format_set_pattern(m_formats->picture, LXW_PATTERN_SOLID);
    format_set_bg_color(m_formats->picture, LXW_COLOR_WHITE);
    format_set_align(m_formats->picture, LXW_ALIGN_RIGHT);
    format_set_align(m_formats->picture, LXW_ALIGN_VERTICAL_BOTTOM);
    return true;
}

ExcelManager::~ExcelManager()
{
    // Not saved: the writer's scratch files go with it and no file is written.
    if (m_book)
        lxw_workbook_free(m_book);
    delete m_formats;
    if (!m_partPath.isEmpty())
        QFile::remove(m_partPath);
}

QString ExcelManager::folderPath()
{
    return AppPaths::caches() + QStringLiteral("/tmpxls");
}

QString ExcelManager::sheetTitle(const QString &sheetName)
{
    QString title = sheetName;
    for (QChar &c : title) {
        if (QStringView(u":\\/?*[]\"").contains(c))
            c = QLatin1Char(' ');
    }
    title = cut(title, maxSheetTitle);
    while (title.startsWith(QLatin1Char('\'')))
        title.replace(0, 1, QLatin1Char(' '));
    while (title.endsWith(QLatin1Char('\'')))
        title.replace(title.size() - 1, 1, QLatin1Char(' '));
    if (title.trimmed().isEmpty())
        return defaultSheetName;
    return title;
}

QString ExcelManager::fileName(const QString &sheetName)
{
    QString stem = sheetName;
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    stem.replace(QLatin1Char('\\'), QLatin1Char('_'));
    stem.replace(QChar(u'\0'), QLatin1Char('_'));
    if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String(".."))
        stem = defaultSheetName;
    // Most file systems take 255 bytes for a name.
    while (QFile::encodeName(stem).size() > 255 - 5)
        stem = cut(stem, stem.size() - 1);
    return stem + QStringLiteral(".xlsx");
}

bool ExcelManager::deleteWorkbook(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = QFileInfo(folderPath()).canonicalFilePath();
    // The file itself, not what a link there points to, must lie directly in the folder.
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (path.isEmpty() || folder.isEmpty() || parent != folder || NameRule::fileNameProblem(file.fileName())) {
        qWarning().noquote() << "Excel export: not deleting" << path << "- it is not a workbook of" << folderPath();
        return false;
    }
    if (!file.exists() && !file.isSymLink())
        return true;
    if (!QFile::remove(file.absoluteFilePath())) {
        qWarning().noquote() << "Excel export: the workbook" << path << "could not be deleted.";
        return false;
    }
    return true;
}

int ExcelManager::removeLeftovers()
{
    int removed = 0;
    const QStringList names =
        QDir(folderPath()).entryList({QStringLiteral(".*.xlsx.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (QFile::remove(folderPath() + QLatin1Char('/') + name))
            ++removed;
    }
    return removed;
}

void ExcelManager::fail(const QString &what, int code)
{
    qWarning().noquote() << "Excel export:" << what << "-" << lxw_strerror(lxw_error(code));
}

void ExcelManager::createSheet()
{
    if (m_sheet)
        return;
    if (!makeBook())
        return;
    const QByteArray title = sheetTitle(m_sheetName).toUtf8();
    m_sheet = workbook_add_worksheet(m_book, title.constData());
    if (!m_sheet) {
        qWarning().noquote() << "Excel export: the sheet" << title << "could not be added.";
        return;
    }
    worksheet_set_column(m_sheet, 0, 0, nameColumnWidth, nullptr);
}

void ExcelManager::writeText(int row, int column, const QString &text, lxw_format *format)
{
    QString value = text;
    if (value.size() > maxCell) {
        qWarning().noquote() << "Excel export: a value of" << value.size() << "characters was cut to" << maxCell
                             << "(the most a cell holds).";
        value = cut(value, maxCell);
        ++m_shortenedValues;
    }
    const lxw_error error = worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                                   escapeLiteralEscapes(value).toUtf8().constData(), format);
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("cell (%1, %2) could not be written").arg(row + 1).arg(column + 1), error);
}

void ExcelManager::writeHeader(const QStringList &titles)
{
    m_columns = TitledColumns(titles);
    m_lastTitles.clear();
    m_lastOrder.clear();
    for (int c = 0; c < titles.size() && c < LXW_COL_MAX; ++c)
        writeText(0, c, titles.at(c), m_formats->header);
}

QString ExcelManager::pictureFile(const QByteArray &data)
{
    if (!m_pictureFolder) {
        const QString parent = m_scratchFolder.isEmpty() ? folderPath() : QFile::decodeName(m_scratchFolder);
        m_pictureFolder = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.pictures-XXXXXX"));
    }
    if (!m_pictureFolder->isValid())
        return QString();
    const QString path = m_pictureFolder->filePath(QString::number(++m_pictureFiles));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        qWarning().noquote() << "Excel export: a picture could not be set aside -" << file.errorString();
        return QString();
    }
    return path;
}

void ExcelManager::writeLine(const Line &line)
{
    const int r = m_nextRow;
    if (lxw_row_t(r) >= maxRows) {
        if (lxw_row_t(r) == maxRows)
            qWarning().noquote() << "Excel export: a sheet holds" << maxRows
                                 << "rows; the forms after that are left out.";
        ++m_nextRow;
        return;
    }
    // Titles the header lacks (a form saved since the header was made) get
    // columns of their own past it, so no value is lost. Forms of one
    // template mostly hold the same titles in the same order.
    if (line.titles != m_lastTitles) {
        m_lastTitles = line.titles;
        const QList<int> columns = m_columns.place(line.titles);
        // Cells go to the row in column order, as a streamed row must.
        m_lastOrder.clear();
        for (qsizetype i = 0; i < columns.size(); ++i)
            m_lastOrder.append({columns.at(i), i});
        std::sort(m_lastOrder.begin(), m_lastOrder.end());
    }
    struct Pending {
        int column;
        const WorkbookPicture *picture;
        QByteArray description;
    };
    QList<Pending> pictures;
    std::optional<double> height;
    for (const auto &[c, at] : std::as_const(m_lastOrder)) {
        if (c >= LXW_COL_MAX) {
            qWarning().noquote() << "Excel export: a sheet holds" << LXW_COL_MAX << "columns; the rest of the form"
                                 << line.formId.value_or(QString()) << "is left out.";
            break;
        }
        if (at == 0) {
            writeText(r, c, line.name, m_formats->name);
            continue;
        }
        const Line::Cell &cell = line.cells.at(at - 1);
        if (cell.picture) {
            worksheet_write_blank(m_sheet, lxw_row_t(r), lxw_col_t(c), m_formats->picture);
            pictures.append({c, &*cell.picture, cell.description});
            height = pictureRowHeight;
        } else {
            // Also an "Image added" row whose picture is missing or
            // unreadable: its text says what the row holds.
            const std::optional<double> number =
                cell.kind == SpreadsheetValue::Kind::number ? SpreadsheetValue::number(cell.value) : std::nullopt;
            if (number)
                worksheet_write_number(m_sheet, lxw_row_t(r), lxw_col_t(c), *number, m_formats->text);
            else
                writeText(r, c, cell.value, m_formats->text);
            height = textRowHeight;
        }
        widenValueColumn(c);
    }
    if (height) {
        worksheet_set_row(m_sheet, lxw_row_t(r), *height, nullptr);
        // The writer places pictures when the workbook is saved, by the
        // heights of the rows they lie on; a streamed row is gone by then.
        // The heights of rows with pictures are kept for it aside, in the
        // writer's table of rows, which holds no cells in this mode.
        if (!pictures.isEmpty()) {
            const uint8_t streaming = m_sheet->optimize;
            m_sheet->optimize = LXW_FALSE;
            worksheet_set_row(m_sheet, lxw_row_t(r), *height, nullptr);
            m_sheet->optimize = streaming;
        }
    }
    // Placed once the row's height is final, so each picture sits in the
    // bottom right corner of its cell.
    for (const Pending &p : pictures) {
        const QString file = pictureFile(p.picture->data);
        if (file.isEmpty())
            continue;
        lxw_image_options options{};
        options.x_offset = columnPixels(valueColumnWidth) - pictureSize;
        options.y_offset = std::max(0, rowPixels(height.value_or(pictureRowHeight)) - pictureSize);
        options.x_scale = p.picture->xScaleFor(pictureSize);
        options.y_scale = p.picture->yScaleFor(pictureSize);
        QByteArray description = p.description.isEmpty() ? QByteArrayLiteral("Image") : p.description;
        options.description = description.data();
        const lxw_error error = worksheet_insert_image_opt(m_sheet, lxw_row_t(r), lxw_col_t(p.column),
                                                           QFile::encodeName(file).constData(), &options);
        if (error != LXW_NO_ERROR)
            fail(QStringLiteral("the picture of cell (%1, %2) could not be added").arg(r + 1).arg(p.column + 1), error);
    }
    ++m_nextRow;
}

void ExcelManager::widenValueColumn(int column)
{
    if (column <= m_widestValueColumn)
        return;
    worksheet_set_column(m_sheet, lxw_col_t(m_widestValueColumn + 1), lxw_col_t(column), valueColumnWidth, nullptr);
    m_widestValueColumn = column;
}

void ExcelManager::writeHeaderRow()
{
    if (!m_formEntity || m_formEntity->isEmpty())
        return;
    if (!m_sheet) {
        qWarning().noquote() << "Excel export: the header row needs a sheet.";
        return;
    }
    TitledColumns columns(QStringList{formNameTitle} + m_templateTitles);
    for (const PeloraFormEntity &form : *m_formEntity)
        columns.place(ExcelManagerRows::line(form, false).titles);
    writeHeader(columns.header());
}

void ExcelManager::writeFormRows()
{
    if (!m_sheet || !m_formEntity)
        return;
    for (const PeloraFormEntity &form : *m_formEntity)
        writeLine(ExcelManagerRows::line(form, true));
}

void ExcelManager::limitReaderStartsForTesting(int startable)
{
    startableReaders = startable;
}

QStringList ExcelManager::storedTemplateTitles(const std::optional<QString> &templateName)
{
    if (!templateName)
        return {};
    return FormBuilderLocalStore().titles(*templateName).value_or(QStringList());
}

ExcelManager::Result ExcelManager::exportFormsOf(const std::optional<QString> &templateName)
{
    const std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
    // The keys of 100,000 forms pass through the cache once: they need not stay there.
    const int cache = db ? db->configuration().cacheKilobytes : 0;
    if (db)
        db->setCacheKilobytes(FormPipe<Line>::readerCacheKilobytes);
    FormKeys ids;
    const bool keysRead =
        db && db->forEachKey(ObjectQuery<ExcelFormKey>().equals(&ExcelFormKey::template_, templateName).newestFirst(),
                             [&](const std::optional<QString> &key) { ids.append(key); });
    if (db)
        db->setCacheKilobytes(cache);
    if (!keysRead) {
        qWarning().noquote() << "Excel export: the forms cannot be read.";
        return {};
    }

    // Written with the template's titles as the header. A form holding a
    // title the template no longer has ends that pass: the rest is read for
    // titles only, and a second pass writes under the whole header.
    TitledColumns columns(QStringList{formNameTitle} + storedTemplateTitles(templateName));
    for (const bool lastPass : {false, true}) {
        ExcelManager manager;
        manager.setSheetName(templateName.value_or(defaultSheetName));
        manager.createSheet();
        if (!manager.m_sheet)
            return {};
        // Without forms the sheet stays empty, as the four steps leave it.
        if (!ids.isEmpty())
            manager.writeHeader(columns.header());
        FormPipe<Line> pipe(ids, &ExcelManagerRows::read);
        bool headerShort = false;
        QStringList checked; // the last titles found whole in the header
        while (std::optional<Line> line = pipe.next()) {
            if (!lastPass && line->titles != checked) {
                if (columns.holds(line->titles)) {
                    checked = line->titles;
                } else {
                    headerShort = true;
                    pipe.lighten();
                }
            }
            if (headerShort)
                columns.place(line->titles);
            else
                manager.writeLine(*line);
        }
        if (!pipe.startError().isEmpty()) {
            qWarning().noquote() << "Excel export: the forms cannot be read: no reader could start (" +
                                        pipe.startError() + QStringLiteral(").");
            return {};
        }
        if (pipe.failed()) {
            qWarning().noquote() << "Excel export: the forms cannot be read.";
            return {};
        }
        if (headerShort)
            continue;
        manager.save();
        return {manager.excelPath(), manager.shortenedValues()};
    }
    return {};
}

bool ExcelManager::save()
{
    m_excelPath.clear();
    // Saving with no sheet made still gives the one empty sheet.
    if (!m_sheet)
        createSheet();
    if (!m_book) {
        qWarning().noquote() << "Excel export: nothing to save; the workbook is gone.";
        return false;
    }
    const QString folder = folderPath();
    const QString target = folder + QLatin1Char('/') + fileName(m_sheetName);
    AppPaths::ensureFolder(folder);
    // The writer frees the workbook whatever the outcome.
    const lxw_error error = workbook_close(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    m_saved = true;
    if (error != LXW_NO_ERROR) {
        fail(QStringLiteral("the workbook %1 could not be written").arg(target), error);
        return false;
    }
    // Proven a whole archive, then it replaces an older export of the same
    // name in one step; otherwise nothing is replaced and the copy goes.
    VerifiedFileReplace place(target, AppPaths::caches(), QStringLiteral("xlsx"));
    QString reason;
    if (!place.adopt(m_partPath, &reason) || !place.commit(&WorkbookFileCheck::isWhole, &reason)) {
        qWarning().noquote() << "Excel export: the workbook could not be saved as" << target << "-" << reason;
        return false;
    }
    m_partPath.clear();
    m_excelPath = target;
    ConsoleLog::debug(QStringLiteral("<<<File XLSX generated!>>>"));
    ConsoleLog::debug(m_excelPath);
    return true;
}
