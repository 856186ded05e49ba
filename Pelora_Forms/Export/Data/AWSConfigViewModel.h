#pragma once

#include "CurrentValueSubject.h"
#include "Files.h"

#include <QList>

// The cloud configuration screen's data: the configuration files in place.
class AWSConfigViewModel {
public:
    // Published: empty at first.
    CurrentValueSubject<QList<Files>> files;

    // files := the names AWSHandler lists, in order, each with a new id;
    // empty when it lists none.
    void refreshFiles();
};
