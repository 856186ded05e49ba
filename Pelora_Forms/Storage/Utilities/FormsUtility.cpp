/*
 * Maps builder kind titles to row input kinds and back, gathers template names from stored
 * template rows and from saved-form counts, and reads the PDF logo, watermark and letterhead text
 * from the local stores. Every database call reads afresh, with no caching. The name lists pass
 * through distinctOrNone, which merges them, drops repeats and turns an empty result into none.
 * The title table is rebuilt at each lookup from the builder constants. It has 20 entries over 19
 * kinds, so Slider, Signature, PasswordTextField and the three FormBuilder kinds have no title.
 */
#include "FormsUtility.h"

#include "CompanyNameLocalStore.h"
#include "Constants.h"
#include "PDFSettingsLocalStore.h"
#include "PeloraFormListLocalStore.h"
#include "PeloraTemplateListLocalStore.h"
#include "RecordKeys.h"

#include <QSet>

#include <array>
#include <utility>

namespace {

using Kind = PeloraRowInputTypes;
using TitleTable = std::array<std::pair<QString, Kind>, 20>;

// In matching order; the titles come from the builder constants at each call.
// "AR Measuring" is the title filled rows are saved with, and comes before the
// builder's own "AR measurement" so that it is the one kindTitle gives.
TitleTable titleTable()
{
    using Rows = Constants::BuilderRows;
    // Both lookups stop at the first match, so entry order decides the result when a kind or a
    // title appears twice.
    return {{
        {Rows::textBox(), Kind::SimpleTextField},
        {Rows::numberBox(), Kind::NumericTextField},
        {Rows::datePicker(), Kind::DatePicker},
        {Rows::timerPicker(), Kind::TimePicker},
        {Rows::multiLineText(), Kind::InfiniteText},
        {Rows::toggleButton(), Kind::Switch},
        {Rows::counterButton(), Kind::Stepper},
        {Rows::optionsPicker(), Kind::Picker},
        {Rows::multiOptionsPicker(), Kind::MultiPicker},
        {Rows::addImage(), Kind::ImagePicker},
        {Rows::addVideo(), Kind::VideoPicker},
        {QStringLiteral("AR Measuring"), Kind::ARMeasuring},
        {Rows::scanText(), Kind::ScanText},
        {Rows::scanBarcode(), Kind::ScanBarcode},
        {Rows::masterDetail(), Kind::MasterDetail},
        {Rows::masterDetailSimple(), Kind::MasterDetailSimple},
        {Rows::simpleBulletList(), Kind::SimpleBulletList},
        {Rows::locationText(), Kind::Location},
        {Rows::arMeasurement(), Kind::ARMeasuring},
        {Rows::signInGoogle(), Kind::GoogleSignIn},
    }};
}

// Appends the names not yet in `names`, keeping the order they come in.
void addDistinct(QStringList &names, QSet<QString> &seen, const QStringList &more)
{
    // The first occurrence wins. With names [A, B] and more [B, C, A], names becomes [A, B, C].
    // The set must hold exactly what names holds, so callers start both empty.
    for (const QString &name : more) {
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
}

// Gives one entry per stored row that has a template name, so a template with five rows appears
// five times. Rows without a name are skipped, and an absent store result reads as no names.
QStringList storedTemplateNames(const std::shared_ptr<ObjectDatabase> &database)
{
    QStringList names;
    const auto templates = PeloraTemplateListLocalStore().templates(database);
    for (const Template &entry : templates.value_or(QList<Template>())) {
        if (entry.templateName)
            names.append(*entry.templateName);
    }
    return names;
}

// An absent result becomes a default-constructed PeloraFormCounts.
PeloraFormCounts savedFormCounts(const std::shared_ptr<ObjectDatabase> &database)
{
    return PeloraFormListLocalStore().formCounts(database).value_or(PeloraFormCounts());
}

// Names keep the first list's order, followed by the second list's new names. An empty merge is
// returned as none so that callers can test has_value.
std::optional<QStringList> distinctOrNone(const QStringList &first, const QStringList &second = {})
{
    QStringList names;
    QSet<QString> seen;
    addDistinct(names, seen, first);
    addDistinct(names, seen, second);
    if (names.isEmpty())
        return std::nullopt;
    return names;
}

} // namespace

// A missing name returns false before the store is read. Otherwise every stored name is read and
// compared whole.
bool FormsUtility::templateExists(const std::optional<QString> &templateName, std::shared_ptr<ObjectDatabase> database)
{
    // The whole name: "ion" is no template because "Inspection" is one.
    return templateName && storedTemplateNames(database).contains(*templateName);
}

std::optional<QStringList> FormsUtility::templateNames(std::shared_ptr<ObjectDatabase> database)
{
    // Collapses the per-row repeats that storedTemplateNames keeps.
    return distinctOrNone(storedTemplateNames(database));
}

bool FormsUtility::hasAnyFormTemplate(std::shared_ptr<ObjectDatabase> database)
{
    // Builds the full name list only to test that it is not none.
    return templateNames(std::move(database)).has_value();
}

std::optional<QStringList> FormsUtility::formTemplateNames(std::shared_ptr<ObjectDatabase> database)
{
    // Only the keys of the per-template counts are used.
    return distinctOrNone(savedFormCounts(database).perTemplate.keys());
}

std::optional<QStringList> FormsUtility::allTemplateNames(std::shared_ptr<ObjectDatabase> database)
{
    // Reads the counts once, then shares the work with the overload below.
    return allTemplateNames(savedFormCounts(database), database);
}

std::optional<QStringList> FormsUtility::allTemplateNames(const PeloraFormCounts &formCounts,
                                                          std::shared_ptr<ObjectDatabase> database)
{
    // Stored template names come first, then templates known only from saved forms.
    return distinctOrNone(storedTemplateNames(database), formCounts.perTemplate.keys());
}

std::optional<PeloraRowInputTypes> FormsUtility::inputType(const QString &kindTitle)
{
    // A linear scan over a freshly built table; for example, "AR measurement" skips the "AR
    // Measuring" entry and matches the later one.
    for (const auto &[title, kind] : titleTable()) {
        if (title == kindTitle)
            return kind;
    }
    return std::nullopt;
}

std::optional<QString> FormsUtility::kindTitle(std::optional<PeloraRowInputTypes> kind)
{
    if (!kind)
        return std::nullopt;
    // Scans by kind, so ARMeasuring stops at its first entry.
    for (const auto &[title, tableKind] : titleTable()) {
        if (tableKind == *kind)
            return title;
    }
    return std::nullopt;
}

std::optional<QImage> FormsUtility::pdfLogo()
{
    // Settings are fetched again on each call.
    const std::optional<PDFSettings> settings = PDFSettingsLocalStore().fetch();
    if (!settings || !settings->logoImage)
        return std::nullopt;
    // QImage::fromData yields a null image when the bytes are not a picture format Qt can decode,
    // and that case gives none below.
    QImage logo = QImage::fromData(*settings->logoImage);
    if (logo.isNull())
        return std::nullopt;
    return logo;
}

std::optional<QString> FormsUtility::watermarkText()
{
    const std::optional<PDFSettings> settings = PDFSettingsLocalStore().fetch();
    // Settings missing, a missing watermark and one equal to Constants::emptyString all give none.
    if (!settings || !settings->watermark || *settings->watermark == Constants::emptyString())
        return std::nullopt;
    return settings->watermark;
}

std::optional<QString> FormsUtility::companyText()
{
    // The letterhead is read under the fixed company-name record key.
    const std::optional<CompanyName> letterhead = CompanyNameLocalStore().fetch(RecordKeys::companyNameKey());
    if (!letterhead)
        return std::nullopt;
    const QChar lineFeed(u'\n');
    // Always four parts with three line feeds. A name "A", both details absent and contact "C"
    // give "A\n\n\nC".
    return letterhead->companyName.value_or(QString()) + lineFeed + letterhead->companyDetail_1.value_or(QString()) +
           lineFeed + letterhead->companyDetail_2.value_or(QString()) + lineFeed +
           letterhead->companyContact.value_or(QString());
}
