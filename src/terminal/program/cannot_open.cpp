/*
 * Prints the message for a ranking file that cannot be opened, through streams made for this one
 * call that write in the locale's encoding.
 */
#include "terminal/program/cannot_open.h"

#include <unistd.h>

#include <ostream>

#include "ranking/ranking_phase.h"
#include "ranking/table_printer.h"
#include "terminal/console_stream.h"
#include "text/text_codec.h"

namespace tsubahaki::terminal::program {

void sayCannotOpen(const std::string& path) {
    const text::TerminalEncoding encoding = text::terminalEncodingFromLocale();
    // The buffers are declared before the streams that point to them, so they are destroyed after
    // them.
    terminal::ConsoleStreamBuffer outBuffer(STDOUT_FILENO, encoding);
    terminal::ConsoleStreamBuffer errBuffer(STDERR_FILENO, encoding);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    ranking::tellCannotOpen(ranking::shownFileName(path, encoding), out, err);
}

}  // namespace tsubahaki::terminal::program
