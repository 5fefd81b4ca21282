// The desktop program's stand-in for the phone's host activity: it registers every host
// method the game calls.
#pragma once

#include <string>

#include "engine/core/director.h"
#include "engine/tooling/launch.h"

void register_desktop_host(engine::Director& director, engine::AskYesNo ask_yes_no);
