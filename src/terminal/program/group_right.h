#pragma once

#include <string>

namespace tsubahaki::terminal::program {

// Whether the program holds a group right its user does not have: a setgid install, which keeps
// one ranking table for every player of the machine in a file only that group may write.
bool holdsGroupRight();

// Gives up for good any group right beyond the user's own: the real, effective and saved group
// ids all become the real one, and are read back to be sure. A process that held one is also kept
// from being traced or dumping core (the kernel already starts it so; the game only keeps it so),
// since through either its user could reach the shared table's descriptor it keeps and write
// anything there. Nothing to do for an ordinary install. False, with one line in error, when the
// right could not be given up.
bool dropGroupRightForGood(std::string& error);

}  // namespace tsubahaki::terminal::program
