#include "PointHitTester.h"

namespace {

// A desktop has no camera tracking: no spot lies on a found surface.
class UntrackedHitTester : public PointHitTester {
public:
    std::optional<QVector3D> hitTest(const QPointF &, const QSizeF &) override { return std::nullopt; }
};

std::function<std::unique_ptr<PointHitTester>()> &maker()
{
    static std::function<std::unique_ptr<PointHitTester>()> installed;
    return installed;
}

} // namespace

PointHitTester::~PointHitTester() = default;

std::unique_ptr<PointHitTester> PointHitTester::make()
{
    if (maker())
        return maker()();
    return std::make_unique<UntrackedHitTester>();
}

void PointHitTester::setMaker(std::function<std::unique_ptr<PointHitTester>()> newMaker)
{
    maker() = std::move(newMaker);
}
