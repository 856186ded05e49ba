#pragma once

#include "VistrelPlayerModelProtocol.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Vistrel {

// A row of the video list. Rows of different types can share one list: the
// list holds them through this interface, as shared values nobody changes
// once they are in a list (make a new row to change one).
class ListUIModel : public PlayerModelProtocol {
public:
    virtual std::optional<QString> identifier() const = 0;
    virtual void setIdentifier(std::optional<QString> identifier) = 0;
};

using ListUIModelItem = std::shared_ptr<const ListUIModel>;
using ListUIModelList = QList<ListUIModelItem>;

} // namespace Vistrel
