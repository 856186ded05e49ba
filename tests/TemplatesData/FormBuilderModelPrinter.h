/*
 * Lets GoogleTest print a FormBuilderModel when an assertion on records fails. Every optional
 * field is shown quoted or as none, and options as a quoted list.
 */
#pragma once

#include "FormBuilderModel.h"

#include <ostream>

// Builder records as failing assertions show them.
inline void PrintTo(const FormBuilderModel &r, std::ostream *os)
{
    const auto text = [](const std::optional<QString> &v) {
        // An absent field prints as none, keeping it distinct from an empty string, which prints
        // as "".
        return v ? "\"" + v->toStdString() + "\"" : std::string("none");
    };
    *os << "{templateName " << text(r.templateName) << ", title " << text(r.title) << ", value "
        << text(r.checkedInValue) << ", primaryId " << text(r.primaryId) << ", options ";
    if (r.options)
        *os << "[\"" << r.options->join("\", \"").toStdString() << "\"]}";
    else
        *os << "none}";
}
