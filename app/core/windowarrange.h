#pragma once
#include <QRect>
#include <QSize>
#include <QVector>

// Tiling of MDI children. Horizontal: windows one above the other (each a
// full-width strip; past three windows in several columns). Vertical: side by
// side (past three windows in several rows).
QVector<QRect> TileRects(int count, const QRect &area, bool horizontal);

// Minimised windows in rows along the bottom edge, left to right.
QVector<QRect> IconRects(int count, const QRect &area, const QSize &iconSize);
