#pragma once

#include <QColor>
#include <QIconEngine>
#include <QString>

// Draws one of the app's named images afresh for each size and pixel ratio
// asked for, so icons stay sharp on high-density screens and when scaled.
// With a tint, every drawn pixel takes the tint's colour (its alpha kept).
class AssetIconEngine : public QIconEngine {
public:
    AssetIconEngine(const QString &name, const QColor &tint, const QSize &size);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QPixmap render(const QSize &pixels, QIcon::Mode mode) const;

    QString m_name;
    QColor m_tint;
    QSize m_size;
};
