#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

// A picture of a widget for people to look at, written only when
// PELORA_SCREENSHOT_DIR names a folder. Checked first: it covers the whole
// widget and shows something (text and lines give many shades; a screen that
// painted nothing, or only its background, gives one or two).
inline void checkScreenshot(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_EQ(image.size(), widget.size() * widget.devicePixelRatio()) << name.toStdString();
    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            shades.insert(image.pixel(x, y));
    EXPECT_GE(shades.size(), 8) << name.toStdString() << ": the picture is blank";
    const QString dir = qEnvironmentVariable("PELORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
    }
}
