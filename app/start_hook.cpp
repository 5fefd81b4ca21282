// Stand-in until the application exists.
#include "app/start_hook.h"

void pearlbox_main(engine::Director& director) { director.log().platform("main", "pearlbox_main"); }
