/*
 * Finds the jetpath program, runs it as a child process and explains how it ended. The path from
 * find_jetpath goes to run_jetpath_in, which returns the raw exit code or signal. jetpath_stop
 * combines that with the console text to recover the full status and a message, and stop_failure
 * words the result for the user. A process can hand back only eight bits of its status, which is
 * why kStops lists the full ones and, where two collide, how their messages start.
 */
#include "riverplume/cases/jetpath_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

extern char** environ;

namespace riverplume {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJetpathName = "jetpath";

// The kinds of jetpath's stops.
enum class StopKind { kCommandLine, kDeck, kFiles };

struct KnownStop {
  int status;
  StopKind kind;
  std::string_view message;  // how its message starts, where two share their low eight bits
};

// jetpath's exit statuses (its table of stops).
constexpr std::array<KnownStop, 35> kStops = {{
    {345, StopKind::kCommandLine, ""}, {350, StopKind::kCommandLine, ""},
    {356, StopKind::kDeck, ""},
    {363, StopKind::kFiles, "can't create boundary output file"},
    {370, StopKind::kFiles, ""},
    {380, StopKind::kDeck, ""}, {390, StopKind::kDeck, ""}, {396, StopKind::kDeck, ""},
    {401, StopKind::kDeck, ""}, {405, StopKind::kDeck, ""}, {411, StopKind::kDeck, ""},
    {414, StopKind::kDeck, ""}, {418, StopKind::kDeck, ""}, {422, StopKind::kDeck, ""},
    {428, StopKind::kDeck, ""}, {435, StopKind::kDeck, ""}, {445, StopKind::kDeck, ""},
    {451, StopKind::kDeck, ""}, {457, StopKind::kDeck, ""}, {463, StopKind::kDeck, ""},
    {474, StopKind::kDeck, ""}, {481, StopKind::kDeck, ""}, {489, StopKind::kDeck, ""},
    {493, StopKind::kDeck, ""}, {497, StopKind::kDeck, ""}, {501, StopKind::kDeck, ""},
    {581, StopKind::kDeck, ""}, {587, StopKind::kDeck, ""}, {593, StopKind::kDeck, ""},
    {599, StopKind::kDeck, ""}, {605, StopKind::kDeck, ""}, {611, StopKind::kDeck, ""},
    {619, StopKind::kFiles, "can't create plot command file"},
    {662, StopKind::kFiles, ""},
    {700, StopKind::kFiles, ""},
}};
constexpr int kLowBits = 0xFF;

// stat follows links, so a link to the program counts. The regular-file test is needed because a
// folder named jetpath could pass the execute check as well.
bool is_program(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The text's lines, each without its line end ("\r" dropped too).
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// jetpath's message: its last line, and for a scan error, whose last line
// echoes the line read ("line: ..."), the line before and the echo.
std::string last_message(const std::string& console) {
  std::vector<std::string_view> lines = lines_of(console);
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string_view::npos)
    lines.pop_back();
  if (lines.empty()) return "";
  std::string message(lines.back());
  // A console ending in "ERROR: x" and then "line: 1 2" gives "ERROR: x; line: 1 2", as the echo
  // alone would not say what was wrong.
  if (message.starts_with("line: ") && lines.size() > 1)
    message = std::string(lines[lines.size() - 2]) + "; " + message;
  return message;
}

}  // namespace

Expected<std::string> find_jetpath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path beside = self.parent_path() / kJetpathName;
    if (is_program(beside)) return beside.string();
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (true) {
    const std::size_t colon = dirs.find(':');
    // An empty entry in PATH stands for the current folder, by the POSIX convention.
    const std::string dir(dirs.substr(0, colon));
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / kJetpathName;
    // The path is made absolute because the child changes folder before it starts the program, and
    // a relative path would then be looked up from the case's folder.
    if (is_program(candidate)) return fs::absolute(candidate).string();
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return failure(Status::kJetpathNotStarted,
                 "jetpath not found: it is neither beside riverplume (%s) nor on PATH",
                 error ? "unknown" : self.parent_path().c_str());
}

Expected<ChildEnd> run_jetpath_in(const std::string& jetpath, const std::string& folder,
                                  const std::string& deck_name, const std::string& console_name) {
  // The child carries out these actions in the order they are added. The change of folder comes
  // first so that the console's name is resolved inside the folder, and standard output is opened
  // before it is duplicated, so that both streams go to the one file.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, console_name.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // Files the front door has open for other cases stay out of this one.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // argv needs writable characters, so the names are copied into strings that live until the spawn
  // returns.
  std::string program = jetpath;
  std::string deck = deck_name;
  char* argv[] = {program.data(), deck.data(), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, jetpath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so the message is made from
  // that value.
  if (started != 0)
    return failure(Status::kJetpathNotStarted, "jetpath could not be started in %s: %s",
                   folder.c_str(), std::strerror(started));
  int wait_status = 0;
  // A signal caught by this process can interrupt the wait while the child still runs, so EINTR
  // only means waiting again.
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR)
      return failure(Status::kJetpathNotStarted, "jetpath in %s could not be waited for: %s",
                     folder.c_str(), std::strerror(errno));
  }
  ChildEnd end;
  if (WIFEXITED(wait_status)) end.exit_code = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) end.signal = WTERMSIG(wait_status);
  return end;
}

JetpathStop jetpath_stop(const ChildEnd& end, const std::string& console) {
  JetpathStop stop;
  if (end.signal == 0 && end.exit_code == 0) return stop;
  // Taken before the search below, which compares it with the messages in kStops.
  stop.message = last_message(console);
  if (end.signal != 0) {
    stop.signal = end.signal;
    stop.status = -1;
    stop.front_door = Status::kJetpathFailed;
    stop.message = "jetpath was ended by signal " + std::to_string(end.signal) + " (" +
                   strsignal(end.signal) + ")";
    return stop;
  }
  // An exit code of 107 fits both 363 and 619, since 363 - 256 = 107 and 619 - 512 = 107. The
  // earlier entry, 363, is taken first and gives way only when the console's message starts with
  // the text listed for 619.
  const KnownStop* found = nullptr;
  for (const KnownStop& known : kStops) {
    // An exit code of 93 finds 605, because 605 - 512 = 93. A new entry in kStops that shares its
    // low bits with another needs a message to tell them apart.
    if ((known.status & kLowBits) != end.exit_code) continue;
    // Of two stops seen alike, the one whose message the console ends with.
    if (found == nullptr || (!known.message.empty() && stop.message.starts_with(known.message)))
      found = &known;
  }
  if (found == nullptr) {
    stop.status = -1;
    stop.front_door = Status::kJetpathFailed;
    stop.message = "jetpath ended with status " + std::to_string(end.exit_code) +
                   ", which is none of its own" + (stop.message.empty() ? "" : ": " + stop.message);
    return stop;
  }
  stop.status = found->status;
  stop.front_door = found->kind == StopKind::kFiles ? Status::kJetpathCannotWrite
                    : found->kind == StopKind::kDeck ? Status::kJetpathRefused
                                                     : Status::kJetpathFailed;
  return stop;
}

Failure stop_failure(const JetpathStop& stop, const std::string& deck, const std::string& folder) {
  // A status of -1 marks an end that is none of jetpath's own, so no number is shown for it.
  const std::string status = stop.status > 0 ? " (status " + std::to_string(stop.status) + ")" : "";
  switch (stop.front_door) {
    case Status::kJetpathRefused:
      return failure(stop.front_door, "jetpath refused the deck %s%s: %s", deck.c_str(),
                     status.c_str(), stop.message.c_str());
    case Status::kJetpathCannotWrite:
      return failure(stop.front_door, "jetpath could not write its files in %s%s: %s",
                     folder.c_str(), status.c_str(), stop.message.c_str());
    default:
      return failure(stop.front_door, "jetpath failed on %s%s: %s", deck.c_str(), status.c_str(),
                     stop.message.c_str());
  }
}

}  // namespace riverplume
