// What Pearlbox Salon tells the engine about itself (its title, design size, folders and files).
#pragma once

#include "engine/core/game_config.h"

engine::GameConfig salon_config();
