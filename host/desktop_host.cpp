// Stand-in until the host bridge exists.
#include "host/desktop_host.h"

void register_desktop_host(engine::Director&, bool (*)(const std::string&)) {}
