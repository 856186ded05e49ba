#pragma once

#include "VideoMetaDataKeys.h"
#include "VideoRow.h"
#include "VistrelDynamicDataCell.h"

#include <QStringList>
#include <QWidget>

// Writes what the list asks of it into one shared log, naming the row it
// shows by title: "configure:Row 1", "play:Row 1", "pause:Row 1"; a
// configure with nothing shows as "configure:-".
template <typename Data> class RecordingCellBase : public QWidget, public Vistrel::DynamicDataCell<Data> {
public:
    explicit RecordingCellBase(QWidget *parent) : QWidget(parent) { ++instances(); }
    ~RecordingCellBase() override { --instances(); }

    static QStringList &log()
    {
        static QStringList entries;
        return entries;
    }
    static int &instances()
    {
        static int count = 0;
        return count;
    }

    QString shown;

    void configure(std::shared_ptr<const Data> row) override
    {
        const auto metaData = row ? row->metaData() : std::nullopt;
        shown = metaData ? metaData->value(Vistrel::kVideoTitle) : QStringLiteral("-");
        log().append(QStringLiteral("configure:") + shown);
    }
    void play() override { log().append(QStringLiteral("play:") + shown); }
    void pause() override { log().append(QStringLiteral("pause:") + shown); }
    void seekToStart() override { log().append(QStringLiteral("seek:") + shown); }
};

// Shows any row.
class RecordingCell : public RecordingCellBase<Vistrel::ListUIModel> {
    Q_OBJECT
public:
    explicit RecordingCell(QWidget *parent = nullptr) : RecordingCellBase(parent) {}
};

// Shows OtherRow rows only.
class OtherRowCell : public RecordingCellBase<OtherRow> {
    Q_OBJECT
public:
    explicit OtherRowCell(QWidget *parent = nullptr) : RecordingCellBase(parent) {}
};
