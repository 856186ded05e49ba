#pragma once

#include <QString>
#include <QUuid>

// One configuration file as the cloud configuration screen lists it; a new
// id each time the list is made.
struct Files {
    QUuid id = QUuid::createUuid();
    QString name;
};
