#pragma once

#include "VistrelListViewModelProtocol.h"

#include <QHash>
#include <QString>

#include <optional>

// The rows of the help-video tab: the sixteen help videos, built once with
// the screen. Titles and descriptions are localised when the list is built;
// each video's address comes from the deployment settings
// (HelpVideoConfiguration) and is left out when none is configured.
class VideoListViewModel : public Vistrel::ListViewModelProtocol {
public:
    VideoListViewModel();
    // With the given title -> address settings instead of the configured ones.
    explicit VideoListViewModel(const QHash<QString, QString> &videoURLs);

    std::optional<Vistrel::ListUIModelList> outputModel() const override { return m_outputModel; }
    void setOutputModel(std::optional<Vistrel::ListUIModelList> outputModel) override
    {
        m_outputModel = std::move(outputModel);
    }

    struct HelpVideo {
        const char *id;
        const char *title;
        const char *description;
    };
    // The sixteen entries in list order: ids (not unique) and the
    // untranslated titles and descriptions.
    static const QList<HelpVideo> &helpVideos();

private:
    std::optional<Vistrel::ListUIModelList> m_outputModel;
};
