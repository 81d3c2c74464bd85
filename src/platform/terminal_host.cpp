// Placeholder until the terminal host is written.
#include "platform/terminal_host.h"
#include "platform/scripted_host.h"

namespace zu {
std::unique_ptr<Host> makeTerminalHost() { return std::make_unique<ScriptedHost>(); }
}  // namespace zu
