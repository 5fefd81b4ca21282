// Writes RGBA pictures as PNG files with libpng (no time stamps or other varying chunks, so
// the same pixels always give the same bytes).
#pragma once

#include <string>

#include "canvas.h"

namespace salon_art {

// `level` is the deflate level, 1 (fast) to 9 (small).
bool write_png(const Canvas& canvas, const std::string& path, std::string& error, int level = 3);

}  // namespace salon_art
