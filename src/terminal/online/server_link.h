#pragma once

#include <memory>

#include "terminal/program/online_link.h"

namespace tsubahaki::terminal::online {

// The game's way to a server over the network: the play and watch WebSockets and the HTTP API,
// plain or through TLS with the system's certificate store.
std::unique_ptr<program::OnlineLink> makeServerLink();

}  // namespace tsubahaki::terminal::online
