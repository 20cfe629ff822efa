// jetpath as a child process: where the program is, one run of it in a
// folder with its console saved to a file, and what its exit status means
// to the front door.
#pragma once

#include <string>

#include "riverplume/errors.h"
#include "riverplume/expected.h"

namespace riverplume {

// jetpath beside this program (as installed, or linked there in the build
// tree), else the first on PATH.
Expected<std::string> find_jetpath();

// How a run of jetpath ended, as waitpid tells it.
struct ChildEnd {
  int exit_code = 0;  // the low eight bits of jetpath's status
  int signal = 0;     // the signal that ended it, or 0
};

// Runs `jetpath DECK_NAME` in `folder` with its standard output and error
// saved in `folder/CONSOLE_NAME` and standard input from /dev/null, and
// waits for it. A failure only when it could not be started.
Expected<ChildEnd> run_jetpath_in(const std::string& jetpath, const std::string& folder,
                                  const std::string& deck_name, const std::string& console_name);

// What a jetpath stop means: its full status (a shell sees only the low
// eight bits), the front door's status, and jetpath's message.
struct JetpathStop {
  int status = 0;  // 0, or the status jetpath ended with (345 to 700); -1 when not one of its own
  Status front_door = Status::kOk;
  std::string message;  // jetpath's message, one line; empty after a complete run
  int signal = 0;       // the signal that ended jetpath, or 0
};

// Maps the end of a run into the front door's table. jetpath's statuses
// are told apart by their low eight bits, all distinct but for 363 and 619
// (both 107), which the console's message tells apart; the last lines of
// `console` give the message (a scan error's echo of the line joined to
// it).
JetpathStop jetpath_stop(const ChildEnd& end, const std::string& console);

// The stop of a run that did not complete, as the front door reports it:
// "jetpath refused the deck DECK (status 605): ERROR: diffuser discharge<=0".
Failure stop_failure(const JetpathStop& stop, const std::string& deck, const std::string& folder);

}  // namespace riverplume
