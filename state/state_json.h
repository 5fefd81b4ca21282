// The shared globals as one JSON object, by their game names (store handles as null or
// true), for the headless runner's `state` command and its trace.
#pragma once

#include <string>

std::string shared_state_json();
