// The game's start hook, called by the platform once per process before the first frame.
#pragma once

#include "engine/core/director.h"

void pearlbox_main(engine::Director& director);
