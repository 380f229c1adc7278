#pragma once

#include "ProjectModel.h"

// Link geometry as pure functions of the boxes' rectangles.
namespace LinkGeometry {

inline constexpr int StubLength = 17;
inline constexpr int HitDistance = 3;

TBoxListMetrics defaultMetrics(const TMTableBox &box);
// Y on the surface where a link end attached to item row `row` meets the box.
int AnchorY(const QRect &box, int row, const TBoxListMetrics &m);
// Recomputes bounds and points; a missing box hides the link.
void UpdatePosition(TMTableLink &link, const TMTableBox *first, const TBoxListMetrics &firstMetrics,
                    const TMTableBox *second, const TBoxListMetrics &secondMetrics);
// point in the link's own coordinates.
bool HitTest(const TMTableLink &link, const QPoint &point);

} // namespace LinkGeometry
