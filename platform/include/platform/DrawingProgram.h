#pragma once
// An outside drawing program that the viewer starts for the user: its command line comes from
// the settings, it is started without a shell, found in the process list by its executable's
// file name, and the viewer asks only the process it started itself to end.
#include <string>
#include <string_view>
#include <vector>

namespace zx {

// True when a running process's executable file name (without its folder, links resolved)
// equals the name ignoring case; false also when the process list cannot be read.
bool IsProcessRunning(std::string_view executableName);

// The words of a command line: blanks separate them, double quotes group blanks into a word.
std::vector<std::string> SplitCommandLine(std::string_view command);

class DrawingProgram {
 public:
  // The settings value that holds the program's command line.
  static constexpr const char* kSettingName = "ChemSketch";

  DrawingProgram() = default;
  ~DrawingProgram();
  DrawingProgram(const DrawingProgram&) = delete;
  DrawingProgram& operator=(const DrawingProgram&) = delete;

  // The command line; empty when no program is set up.
  void SetCommand(std::string_view commandLine);
  bool Configured() const { return !command_.empty(); }
  // The file name of the program's executable: the first word found on the PATH with its links
  // resolved; empty when it is not found.
  std::string ExecutableName() const;
  // Starts the program in the current folder; false when it could not be started.
  bool Start();
  // The process this object started still runs.
  bool StartedRunning();
  // Asks the process this object started to end (SIGTERM) and waits a moment for it.
  void Terminate();

 private:
  std::vector<std::string> command_;
  int pid_ = 0;
};

}  // namespace zx
