#pragma once

#include "PeloraFormCounts.h"
#include "PeloraRowInputTypes.h"
#include "RealmDBHandler.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Functions several subsystems share: the mapping between a row's input kind
// and the kind title template rows store it under, the template names stored,
// and the three values every
// generated PDF takes from the stored settings. Each reads with the calling
// thread's own database connection and returns plain values, so the PDF
// worker thread may call them.
class FormsUtility {
public:
    FormsUtility() = delete;

    // The kind of a builder kind title (exact, case-sensitive); "AR Measuring"
    // and "AR measurement" both give ARMeasuring. None for any other text.
    static std::optional<PeloraRowInputTypes> inputType(const QString &kindTitle);
    // The kind title a filled row is saved with; ARMeasuring gives "AR Measuring".
    // None for the kinds the builder does not offer, and for no kind.
    static std::optional<QString> kindTitle(std::optional<PeloraRowInputTypes> kind);

    // Whether a template of exactly this name has rows; false for no name or
    // without a database.
    static bool templateExists(const std::optional<QString> &templateName,
                               std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());
    // The names of the stored templates, each once, in no set order; none when
    // no template row is stored (or there is no database).
    static std::optional<QStringList>
    templateNames(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());
    // Whether any template row is stored: false on a fresh installation and
    // without a database. The new-form action of the list of all forms asks it.
    static bool hasAnyFormTemplate(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());
    // The templates the saved forms were filled from, each once, in no set
    // order; none when no form names one. Reads no form rows.
    static std::optional<QStringList>
    formTemplateNames(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());
    // Both of the above, each name once: a template whose rows were deleted
    // stays while forms of it are saved. None when there is no name at all.
    static std::optional<QStringList>
    allTemplateNames(std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());
    // The same, with the saved forms' templates taken from counts already read
    // (the forms dashboard needs the counts too and reads them once).
    static std::optional<QStringList>
    allTemplateNames(const PeloraFormCounts &formCounts,
                     std::shared_ptr<ObjectDatabase> database = RealmDBHandler::shared().database());

    // The stored logo; none without settings, logo or decodable picture.
    static std::optional<QImage> pdfLogo();
    // The stored watermark; none without settings or watermark, or when it is
    // the empty text (a blank is a watermark).
    static std::optional<QString> watermarkText();
    // The letterhead's name, two detail lines and contact, joined by three line
    // feeds (absent fields as empty texts); none without a letterhead.
    static std::optional<QString> companyText();
};
