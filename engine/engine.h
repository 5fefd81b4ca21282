// Everything a screen needs from the engine.
#pragma once

#include "engine/core/action.h"
#include "engine/core/application.h"
#include "engine/core/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/geometry.h"
#include "engine/core/host_registry.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/menu.h"
#include "engine/core/node.h"
#include "engine/core/render_device.h"
#include "engine/core/sprite.h"
#include "engine/core/store.h"
