/*
 * Logs the launch, then hands the director ownership of a new application built around that same
 * director.
 */
#include "app/start_hook.h"

#include <memory>

#include "app/SalonApplication.h"

void pearlbox_main(engine::Director& director) {
  director.log().platform("main", "pearlbox_main");
  director.set_application(std::make_unique<SalonApplication>(director));
}
