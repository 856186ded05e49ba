// Feeds arbitrary bytes to the template file reader and to what the import
// makes of a readable file. Any crash, sanitizer report or broken promise
// (an unreadable file without a reason, a stored row without its key) is a find.
#include "FormTemplateRoot.h"
#include "NameRule.h"
#include "RecordKeys.h"
#include "TemplateJSONParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<FormTemplateRoot> root = FormTemplateRoot::decode(bytes, &error);
    if (!root) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const QList<PeloraFormTemplate> rows = TemplateJSONParser::templateRows(root->formtemplatename, root->rows);
    if (rows.size() > (root->rows ? root->rows->size() : 0))
        std::abort();
    for (const PeloraFormTemplate &row : rows) {
        if (!row.title || row.templateName != root->formtemplatename || row.primaryId != RecordKeys::templateRowKey(row))
            std::abort();
    }
    if (root->formtemplatename)
        NameRule::templateNameProblem(*root->formtemplatename);
    // What the export writes for the document must read back as that document.
    const std::optional<FormTemplateRoot> again = FormTemplateRoot::decode(root->json(), &error);
    if (!again || *again != *root)
        std::abort();
    return 0;
}
