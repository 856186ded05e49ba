#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Tavrix {

// The builders of cells by class name, standing in for cell nibs: the list
// builds its cells with the builder registered under the plain name of its
// cell class. Main thread only.
class CellNibs {
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    // An empty builder removes the entry.
    static void registerNib(const QString &name, Builder builder);
    static Builder nib(const QString &name);

    // The plain class name of a type, without namespaces or template
    // arguments: "CardCell" for App::CardCell.
    static QString plainClassName(const char *mangledTypeName);
};

} // namespace Tavrix
