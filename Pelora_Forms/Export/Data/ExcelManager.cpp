#include "ExcelManager.h"

#include "AppPaths.h"
#include "ConsoleLog.h"
#include "NameRule.h"
#include "RealmDBHandler.h"
#include "VerifiedFileReplace.h"
#include "WorkbookFileCheck.h"
#include "WorkbookPicture.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const QString imageAddedValue = QStringLiteral("Image added");
const QString defaultSheetName = QStringLiteral("Pelora Forms");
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

// What an export reads of a stored form: its name and values (the rows of a
// sheet without pictures need no more), names, values and row titles (the
// header), or all that and the pictures. The smaller the read, the faster:
// a form's read is most of an export's time.
// A form's key and template: the list of what to export.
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

struct ExcelValue {
    std::optional<QString> checkedInValue;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormRowEntity";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelValue;
        return std::make_tuple(objectField("checkedInValue", &T::checkedInValue),
                               objectField("primaryId", &T::primaryId));
    }
};

struct ExcelValues {
    QList<ExcelValue> rowEntities;
    std::optional<QString> formId;
    std::optional<QString> formName;

    static constexpr const char *objectTypeName = "PeloraFormEntity";
    static QString primaryKey() { return QStringLiteral("formId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelValues;
        return std::make_tuple(objectField("rowEntities", &T::rowEntities), objectField("formId", &T::formId),
                               objectField("formName", &T::formName));
    }
};

struct ExcelRowTitle {
    std::optional<QString> title;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelRowTitle;
        return std::make_tuple(objectField("title", &T::title), objectField("primaryId", &T::primaryId));
    }
};

struct ExcelRowPictures {
    std::optional<QString> title;
    QList<QByteArray> imageAttachments;
    std::optional<QString> primaryId;

    static constexpr const char *objectTypeName = "PeloraFormTemplate";
    static QString primaryKey() { return QStringLiteral("primaryId"); }
    static constexpr auto objectFields()
    {
        using T = ExcelRowPictures;
        return std::make_tuple(objectField("title", &T::title), objectField("imageAttachments", &T::imageAttachments),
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

// Reads forms on worker threads, each through its own database connection,
// while the caller writes the ones already read: an export then takes about
// as long as the slower of the two sides. Two readers take every other form;
// the caller gets the forms in the order of the ids. A few forms wait at
// most, so memory stays flat however many forms there are.
template <class Form> class FormPipe {
public:
    explicit FormPipe(QList<std::optional<QString>> ids) : m_ids(std::move(ids))
    {
        for (size_t lane = 0; lane < lanes; ++lane)
            m_workers[lane] = std::thread([this, lane] { read(lane); });
    }
    ~FormPipe()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        for (std::thread &worker : m_workers)
            worker.join();
    }
    FormPipe(const FormPipe &) = delete;
    FormPipe &operator=(const FormPipe &) = delete;

    // The next form read, or none once all are; forms deleted meanwhile are
    // left out. failed() tells an end by a failed read.
    std::optional<Form> next()
    {
        std::unique_lock lock(m_mutex);
        while (m_next < m_ids.size()) {
            Lane &lane = m_lanes[size_t(m_next) % lanes];
            m_changed.wait(lock, [&] { return !lane.ready.empty() || lane.done; });
            if (lane.ready.empty())
                return std::nullopt; // that reader stopped early: a failed read
            std::optional<Form> form = std::move(lane.ready.front());
            lane.ready.pop_front();
            ++m_next;
            m_changed.notify_all();
            if (form)
                return form;
        }
        return std::nullopt;
    }
    bool failed() const
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }

private:
    static constexpr size_t lanes = 2;
    static constexpr size_t waiting = 32; // per reader

    struct Lane {
        std::deque<std::optional<Form>> ready; // none: a form deleted meanwhile
        bool done = false;
    };

    void read(size_t index)
    {
        Lane &lane = m_lanes[index];
        {
            std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
            for (qsizetype i = qsizetype(index); i < m_ids.size(); i += qsizetype(lanes)) {
                std::optional<Form> form;
                if (db)
                    form = db->object<Form>(m_ids.at(i));
                std::unique_lock lock(m_mutex);
                if (!db)
                    m_failed = true;
                if (!db || m_stopped)
                    break;
                m_changed.wait(lock, [&] { return lane.ready.size() < waiting || m_stopped; });
                if (m_stopped)
                    break;
                lane.ready.push_back(std::move(form));
                m_changed.notify_all();
            }
        }
        ObjectDatabase::closeThreadConnections();
        std::lock_guard lock(m_mutex);
        lane.done = true;
        m_changed.notify_all();
    }

    const QList<std::optional<QString>> m_ids;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<Lane, lanes> m_lanes;
    qsizetype m_next = 0;
    bool m_stopped = false;
    bool m_failed = false;
    std::array<std::thread, lanes> m_workers;
};

} // namespace

struct ExcelManager::Formats {
    lxw_format *header = nullptr;
    lxw_format *name = nullptr;
    lxw_format *text = nullptr;
    lxw_format *picture = nullptr;
};

// The rows of the sheet, for stored forms and their lighter reads alike.
struct ExcelManagerRows {
    // A row whose value cell may show a picture (when its read has no
    // pictures, whether it holds one is not known yet).
    template <class Row> static bool mayShowPicture(const Row &row)
    {
        if (row.checkedInValue != imageAddedValue)
            return false;
        if constexpr (requires { row.rowTemplate; }) {
            if (!row.rowTemplate)
                return false;
            if constexpr (requires { row.rowTemplate->imageAttachments; })
                return !row.rowTemplate->imageAttachments.isEmpty();
        }
        return true;
    }

    template <class Form> static bool mayShowPictures(const Form &form)
    {
        return std::any_of(form.rowEntities.cbegin(), form.rowEntities.cend(),
                           [](const auto &row) { return mayShowPicture(row); });
    }

    template <class Form> static void header(ExcelManager &m, const Form &first)
    {
        m.writeText(0, 0, QStringLiteral("Form name"), m.m_formats->header);
        for (int j = 0; j < first.rowEntities.size(); ++j) {
            const auto &row = first.rowEntities.at(j);
            const QString title = row.rowTemplate ? row.rowTemplate->title.value_or(QString()) : QString();
            m.writeText(0, j + 1, title, m.m_formats->header);
        }
    }

    template <class Form> static void form(ExcelManager &m, const Form &form)
    {
        const int r = m.m_nextRow;
        if (lxw_row_t(r) >= maxRows) {
            if (lxw_row_t(r) == maxRows)
                qWarning().noquote() << "Excel export: a sheet holds" << maxRows
                                     << "rows; the forms after that are left out.";
            ++m.m_nextRow;
            return;
        }
        struct Pending {
            int column;
            WorkbookPicture picture;
            QByteArray description;
        };
        m.writeText(r, 0, form.formName.value_or(form.formId.value_or(QString())), m.m_formats->name);
        QList<Pending> pictures;
        std::optional<double> height;
        for (int j = 0; j < form.rowEntities.size(); ++j) {
            const auto &row = form.rowEntities.at(j);
            const QString value = row.checkedInValue.value_or(QString());
            const int c = j + 1;
            if (c >= LXW_COL_MAX) {
                qWarning().noquote() << "Excel export: a sheet holds" << LXW_COL_MAX << "columns; the rest of the form"
                                     << form.formId.value_or(QString()) << "is left out.";
                break;
            }
            std::optional<WorkbookPicture> picture;
            QByteArray description;
            if constexpr (requires { row.rowTemplate->imageAttachments; }) {
                if (mayShowPicture(row) && !m.m_streaming) {
                    picture = WorkbookPicture::from(row.rowTemplate->imageAttachments.first());
                    description = row.rowTemplate->title.value_or(QString()).toUtf8();
                }
            }
            if (picture) {
                worksheet_write_blank(m.m_sheet, lxw_row_t(r), lxw_col_t(c), m.m_formats->picture);
                pictures.append({c, std::move(*picture), description});
                height = ExcelManager::pictureRowHeight;
            } else {
                // Also an "Image added" row whose picture is missing or
                // unreadable: its text says what the row holds.
                m.writeText(r, c, value, m.m_formats->text);
                height = ExcelManager::textRowHeight;
            }
            m.widenValueColumn(c);
        }
        if (height)
            worksheet_set_row(m.m_sheet, lxw_row_t(r), *height, nullptr);
        // Placed once the row's height is final, so each picture sits in the
        // bottom right corner of its cell.
        for (const Pending &p : pictures) {
            lxw_image_options options{};
            options.x_offset = columnPixels(ExcelManager::valueColumnWidth) - ExcelManager::pictureSize;
            options.y_offset =
                std::max(0, rowPixels(height.value_or(ExcelManager::pictureRowHeight)) - ExcelManager::pictureSize);
            options.x_scale = p.picture.xScaleFor(ExcelManager::pictureSize);
            options.y_scale = p.picture.yScaleFor(ExcelManager::pictureSize);
            options.description = const_cast<char *>(p.description.constData());
            const lxw_error error =
                worksheet_insert_image_buffer_opt(m.m_sheet, lxw_row_t(r), lxw_col_t(p.column),
                                                  reinterpret_cast<const unsigned char *>(p.picture.data.constData()),
                                                  size_t(p.picture.data.size()), &options);
            if (error != LXW_NO_ERROR)
                m.fail(QStringLiteral("the picture of cell (%1, %2) could not be added").arg(r + 1).arg(p.column + 1),
                       error);
        }
        ++m.m_nextRow;
    }

    // Writes the forms of these ids as they are read; the header from the
    // first form, read with its titles. False when it stopped at a form that
    // may show a picture, which a streamed sheet cannot place.
    template <class Form, class Titled>
    static bool streamed(ExcelManager &m, ObjectDatabase &db, const QList<std::optional<QString>> &ids, bool *failed)
    {
        FormPipe<Form> pipe(ids);
        bool first = true;
        while (std::optional<Form> read = pipe.next()) {
            if (m.m_streaming && mayShowPictures(*read))
                return false;
            if (first) {
                if constexpr (std::is_same_v<Form, Titled>) {
                    header(m, *read);
                } else if (const std::optional<Titled> titled = db.object<Titled>(read->formId)) {
                    header(m, *titled);
                } else {
                    *failed = true;
                    return true;
                }
            }
            first = false;
            form(m, *read);
        }
        *failed = pipe.failed();
        return true;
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

bool ExcelManager::makeBook(bool keepRowsInMemory)
{
    if (m_book)
        return true;
    if (m_saved)
        return false;
    lxw_workbook_options options{};
    options.constant_memory = keepRowsInMemory ? LXW_FALSE : LXW_TRUE;
    // The writer's scratch files go beside the workbook, not to a memory-backed /tmp.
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
    m_streaming = !keepRowsInMemory;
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
    const bool pictures = m_formEntity && std::any_of(m_formEntity->cbegin(), m_formEntity->cend(), [](const auto &f) {
                              return ExcelManagerRows::mayShowPictures(f);
                          });
    if (!makeBook(pictures))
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
    }
    const lxw_error error =
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), format);
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("cell (%1, %2) could not be written").arg(row + 1).arg(column + 1), error);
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
    ExcelManagerRows::header(*this, m_formEntity->first());
}

void ExcelManager::writeFormRows()
{
    if (!m_sheet || !m_formEntity)
        return;
    for (const PeloraFormEntity &form : *m_formEntity)
        ExcelManagerRows::form(*this, form);
}

QString ExcelManager::exportFormsOf(const std::optional<QString> &templateName)
{
    const std::shared_ptr<ObjectDatabase> db = RealmDBHandler::shared().database();
    const std::optional<QList<ExcelFormKey>> forms =
        db ? db->objects<ExcelFormKey>(
                 ObjectQuery<ExcelFormKey>().equals(&ExcelFormKey::template_, templateName).newestFirst())
           : std::nullopt;
    if (!forms) {
        qWarning().noquote() << "Excel export: the forms cannot be read.";
        return QString();
    }
    QList<std::optional<QString>> ids;
    ids.reserve(forms->size());
    for (const ExcelFormKey &form : *forms)
        ids.append(form.formId);

    // Streamed until a form turns out to hold a picture; then once more with
    // the rows kept, which placing pictures needs, and the pictures read.
    for (const bool keepRows : {false, true}) {
        ExcelManager manager;
        manager.setSheetName(templateName.value_or(defaultSheetName));
        if (!manager.makeBook(keepRows))
            return QString();
        manager.createSheet();
        if (!manager.m_sheet)
            return QString();
        bool failed = false;
        const bool whole =
            keepRows ? ExcelManagerRows::streamed<ExcelForm<ExcelRowPictures>, ExcelForm<ExcelRowPictures>>(
                           manager, *db, ids, &failed)
                     : ExcelManagerRows::streamed<ExcelValues, ExcelForm<ExcelRowTitle>>(manager, *db, ids, &failed);
        if (!whole)
            continue;
        if (failed) {
            qWarning().noquote() << "Excel export: the forms cannot be read.";
            return QString();
        }
        manager.save();
        return manager.excelPath();
    }
    return QString();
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
