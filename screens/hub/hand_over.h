// The hub hands the choices made in makeup and dress-up on to the carried values that the
// dress-up screen and the photo view show. Each hand-over is a table walked by one loop.
#pragma once

#include "engine/core/log.h"

namespace salon {

struct MakeupHandOverRow {
  const int* change;
  const int* count;
  int* carried;
};

struct DressHandOverRow {
  const int* change;
  const int* count;
  int* carried;
  const char* log_format;  // takes the copied value
};

// In the order the hub tries them.
extern const MakeupHandOverRow kMakeupHandOver[5];
extern const DressHandOverRow kDressHandOver[6];

// While makeup_set is 2, copies every changed makeup category (blusher, eye lash, eye
// shadow, eye lens, lipstick).
void makeup_hand_over();
// Copies every changed dress-up category, each with its log line.
void dress_hand_over(engine::Log& log);

}  // namespace salon
