/*
 * Test doubles for list code. VideoRow stores optional metadata and an optional identifier, and
 * encodes through PlayerModel only when metadata is set. Its factories build rows whose metadata
 * holds a title and, optionally, a video URL. OtherRow adds nothing, so it differs from VideoRow
 * only in type. RowsViewModel just stores and returns an optional row list, which `numbered` fills
 * with numbered VideoRows.
 */
#pragma once

#include "PlayerModel.h"
#include "VistrelListUIModel.h"
#include "VistrelListViewModelProtocol.h"

#include <QString>

#include <memory>

// A plain row for the list tests.
class VideoRow : public Vistrel::ListUIModel {
public:
    std::optional<Vistrel::MetaData> metaData() const override { return m_metaData; }
    void setMetaData(std::optional<Vistrel::MetaData> metaData) override { m_metaData = std::move(metaData); }
    std::optional<QString> identifier() const override { return m_identifier; }
    void setIdentifier(std::optional<QString> identifier) override { m_identifier = std::move(identifier); }
    QJsonObject encode() const override
    {
        // Without metadata the encoding is an empty object, so a fresh row encodes to {}.
        return m_metaData ? Vistrel::PlayerModel(m_metaData).encode() : QJsonObject();
    }

    // "Row <i>", playing https://videos.test/<i>.mp4.
    static std::shared_ptr<VideoRow> numbered(int i)
    {
        return titled(QStringLiteral("Row %1").arg(i), QStringLiteral("https://videos.test/%1.mp4").arg(i));
    }
    static std::shared_ptr<VideoRow> titled(const QString &title, const std::optional<QString> &url)
    {
        auto row = std::make_shared<VideoRow>();
        Vistrel::MetaData metaData{{Vistrel::kVideoTitle, title}};
        // With a nullopt url the metadata holds only the title key.
        if (url)
            metaData.insert(Vistrel::kVideoURL, *url);
        row->setMetaData(metaData);
        return row;
    }

private:
    std::optional<Vistrel::MetaData> m_metaData;
    std::optional<QString> m_identifier;
};

// Another row type, for cells that show VideoRow only.
class OtherRow : public VideoRow {};

class RowsViewModel : public Vistrel::ListViewModelProtocol {
public:
    // The default nullopt means there is no output model at all, which differs from an empty list.
    explicit RowsViewModel(std::optional<Vistrel::ListUIModelList> rows = std::nullopt) : m_rows(std::move(rows)) {}
    std::optional<Vistrel::ListUIModelList> outputModel() const override { return m_rows; }
    void setOutputModel(std::optional<Vistrel::ListUIModelList> rows) override { m_rows = std::move(rows); }

    static std::shared_ptr<RowsViewModel> numbered(int count)
    {
        Vistrel::ListUIModelList rows;
        // A count of 3 gives "Row 0" through "Row 2"; zero or a negative count gives an empty
        // list, not nullopt.
        for (int i = 0; i < count; ++i)
            rows.append(VideoRow::numbered(i));
        return std::make_shared<RowsViewModel>(rows);
    }

private:
    std::optional<Vistrel::ListUIModelList> m_rows;
};
