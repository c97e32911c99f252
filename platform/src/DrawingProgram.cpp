/*
 * Starts an external drawing program as a child process, tracks it by its pid and can ask it to
 * end. SetCommand has to come before Start, because Start runs the split words in command_. Start
 * sets pid_, and StartedRunning, Terminate and the destructor then work through that one field,
 * where a value above 0 means a child that has not yet been reaped. Independently of that,
 * IsProcessRunning looks through /proc for a program by its file name.
 */
#include "platform/DrawingProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace zx {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths let the loop index both views with one counter.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The program file a command word names: a path as it is, else the first match on the PATH.
fs::path FindProgram(const std::string& word) {
  std::error_code ec;
  if (word.find('/') != std::string::npos) return fs::path(word);
  const char* path = std::getenv("PATH");
  // Without a PATH variable two standard directories are searched.
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    // An empty entry stands for the current directory, so "/usr/bin::/opt" searches three places.
    const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / word;
    // Directories can also pass the X_OK test, hence the check for a regular file first.
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace

bool IsProcessRunning(std::string_view executableName) {
  if (executableName.empty()) return false;
  std::error_code ec;
  fs::directory_iterator it("/proc", ec);
  if (ec) return false;
  for (const fs::directory_entry& entry : it) {
    const std::string pid = entry.path().filename().string();
    // Only the numeric names in /proc are processes.
    if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
    std::error_code linkError;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
    // A link that cannot be read, as for another user's process, is skipped rather than ending the
    // search.
    if (!linkError && SameIgnoringCase(exe.filename().string(), executableName)) return true;
  }
  return false;
}

// Quotes group blanks and are dropped themselves, and there is no escape character. For example,
// a"b c"d gives the single word ab cd. An unclosed quote runs to the end.
std::vector<std::string> SplitCommandLine(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // A quote opens a word even if nothing follows, so "" yields an empty argument.
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

DrawingProgram::~DrawingProgram() {
  // A process that ended is reaped; one that still runs is the user's to close.
  if (pid_ > 0) ::waitpid(pid_, nullptr, WNOHANG);
}

void DrawingProgram::SetCommand(std::string_view commandLine) { command_ = SplitCommandLine(commandLine); }

// Symbolic links are resolved, so the name has the same form as the target of a /proc exe link.
// The result is empty if there is no command or the file is not found.
std::string DrawingProgram::ExecutableName() const {
  if (command_.empty()) return {};
  const fs::path program = FindProgram(command_.front());
  std::error_code ec;
  const fs::path real = fs::canonical(program, ec);
  return ec || program.empty() ? std::string() : real.filename().string();
}

bool DrawingProgram::Start() {
  if (command_.empty()) return false;
  std::vector<char*> argv;
  // These pointers refer into command_, which must stay unchanged until the spawn call returns.
  for (std::string& w : command_) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The call returns an error number directly, with 0 for success.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  pid_ = pid;
  return true;
}

bool DrawingProgram::StartedRunning() {
  if (pid_ <= 0) return false;
  // With WNOHANG, 0 means still running; any other result means the child was just reaped or is
  // not ours to wait for.
  if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
  // A reaped pid can be reused by the system, so it must not be kept for a later signal.
  pid_ = 0;
  return false;
}

void DrawingProgram::Terminate() {
  if (!StartedRunning()) return;
  ::kill(pid_, SIGTERM);
  // Polls for at most about 2 seconds (100 times 20 ms), reaping the child as soon as it ends.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = 0;
}

}  // namespace zx
