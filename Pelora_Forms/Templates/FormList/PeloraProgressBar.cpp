#include "PeloraProgressBar.h"

#include "Color.h"

#include "LocalizationTable.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The platform's standard orange (red and green come from Color).
const QColor standardOrange(255, 149, 0);

} // namespace

PeloraProgressBar::PeloraProgressBar(double progress, QWidget *parent) : QWidget(parent), m_progress(progress)
{
    setObjectName(QStringLiteral("PeloraProgressBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(barHeight);
    // Read as a progress bar with its share ("Filled, 100%"). Only read:
    // a value a reader could set would come with Increase and Decrease.
    setProperty("accessibleRole", static_cast<int>(QAccessible::ProgressBar));
    setAccessibleName(localizedString(QStringLiteral("Filled")));
    setAccessibleDescription(QStringLiteral("%1%").arg(percent(progress)));
}

int PeloraProgressBar::percent(double progress)
{
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    return static_cast<int>(std::lround(p * 100));
}

QGradientStops PeloraProgressBar::gradientStops()
{
    return {
        {0.0, Color::red()}, {1.0 / 3.0, standardOrange}, {2.0 / 3.0, Color::green()}, {1.0, Color::paletteGreen()}};
}

int PeloraProgressBar::coverStart(double progress, int width)
{
    // Not a number counts as nothing filled.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    return static_cast<int>(std::lround(p * width));
}

QSize PeloraProgressBar::sizeHint() const
{
    return QSize(100, barHeight);
}

void PeloraProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    QLinearGradient gradient(0, 0, w, 0);
    gradient.setStops(gradientStops());
    painter.fillRect(QRect(0, 0, w, barHeight), gradient);
    const int start = coverStart(m_progress, w);
    if (start < w)
        painter.fillRect(QRect(start, 0, w - start, barHeight), Color::paletteMist());
}
