// Writes RGBA pictures as PNG files with libpng (no time stamps or other varying chunks, so
// the same pixels always give the same bytes).
#pragma once

#include <string>

#include "canvas.h"

namespace salon_art {

bool write_png(const Canvas& canvas, const std::string& path, std::string& error);

}  // namespace salon_art
