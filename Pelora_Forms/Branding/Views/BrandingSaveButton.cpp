#include "BrandingSaveButton.h"

#include "Color.h"

BrandingSaveButton::BrandingSaveButton(const QString &titleText, QWidget *parent)
    : KuvButton(titleText, QRect(), parent)
{
    setObjectName(QStringLiteral("saveButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setNormalBgColor(Color::paletteNavyAlias()); // styles again, with this class's font
    // The fill is cut to 10 and outlined at 4 in the same colour: rounded at about 5.
    setLayerCornerRadius(5);
}

QFont BrandingSaveButton::titleFont() const
{
    QFont font;
    font.setPixelSize(17);
    return font;
}
