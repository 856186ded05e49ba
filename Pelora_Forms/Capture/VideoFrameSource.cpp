/*
 * Makes frame sources through a maker planted with setMaker() when one is set, or otherwise a
 * CameraFrameSource; an empty maker brings the camera back.
 */
#include "VideoFrameSource.h"

#include "CameraFrameSource.h"

namespace {

VideoFrameSource::Maker &installed()
{
    // A function-local static, so it is built on first use.
    static VideoFrameSource::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<VideoFrameSource> VideoFrameSource::make()
{
    if (installed())
        return installed()();
    return std::make_unique<CameraFrameSource>();
}

void VideoFrameSource::setMaker(Maker maker)
{
    installed() = std::move(maker);
}
