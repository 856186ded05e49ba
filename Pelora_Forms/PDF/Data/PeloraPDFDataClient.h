#pragma once

#include "CodableRecord.h"
#include "DataClientProtocol.h"
#include "PeloraPDFListLocalStore.h"

#include <QString>

#include <memory>
#include <optional>

// The PDF list's client: read publishes the listed files of templateName (or
// of every folder) as PDFListModel records, an empty list when there is
// none. The files change through DocumentsHandler, not through here: write
// and update do nothing.
class PeloraPDFDataClient : public DataClientProtocol<PeloraPDFListLocalStore> {
public:
    std::shared_ptr<RecordListSubject> passSubject;
    // The folder to list; none lists every folder.
    std::optional<QString> templateName;

    void setUp() override;
    void read() override;
    void write() override {}
};
