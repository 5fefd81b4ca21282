// The styling items, one drawing per item number (1..10) and category, shared by the worn image,
// its thumbnail and the dress-up copy: the same item has the same shape wherever it shows.
#pragma once

#include "canvas.h"

namespace salon_art {

// Where a character's face sits: the point midway between the eyes (design points) and the
// head's size factor (1 for the close-ups, 0.25 for the full-length figure).
struct Rig {
  Vec eye;
  double k = 1;
  Vec lips;
  Vec P(double dx, double dy) const { return {eye.x + k * dx, eye.y + k * dy}; }
};

// Worn on the head (hair, earrings) at the rig's eye centre and size.
void draw_hair(Canvas& c, const Rig& r, Colour col, int style);
void draw_earrings(Canvas& c, const Rig& r, Colour col, int style);
// Around a neck: `collar` is the front of the neck's base, the chain's ends `k` * 70 either side.
void draw_necklace(Canvas& c, Vec collar, double k, Colour col, int style);
// A bracelet seen from the front, about 50 x 30 units at k = 1.
void draw_bracelet(Canvas& c, Vec centre, double k, Colour col, int style);
// On the full-length figure, in its design space (the dress-up screen's points).
void draw_dress(Canvas& c, Colour col, int style);
void draw_shoes(Canvas& c, Colour col, int style);
// Face makeup for both eyes (102 * k either side of `eye`), the cheeks and the mouth.
void draw_lenses(Canvas& c, Vec eye, double k, Colour col, int style);
void draw_lashes(Canvas& c, Vec eye, double k, Colour col, int style);
void draw_shadow(Canvas& c, Vec eye, double k, Colour col, int style);
void draw_blush(Canvas& c, Vec centre, double k, Colour col, int style);
void draw_lips(Canvas& c, Vec centre, double k, Colour col, int style);

}  // namespace salon_art
