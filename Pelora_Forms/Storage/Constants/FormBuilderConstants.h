#pragma once

#include <QString>

struct FormBuilderConstants {
    FormBuilderConstants() = delete;

    // The title of the row that holds a form's name: renaming a filled form
    // also rewrites the value of its row with this title.
    static QString formName();
};
