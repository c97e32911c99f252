#pragma once
// The Results menu: the results file listed, printed, copied or opened in a text editor.
#include <string>
#include <string_view>
#include <vector>

#include "maincore/Launcher.h"
#include "maincore/MainState.h"

namespace zx {

enum class ResultsEntry { List, PrintList, Copy, NotePad, WordPad };

// A program started with an argument list (never through a shell).
struct ProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string workingFolder;  // empty: the program's own choice
};

// What the Results menu needs besides the dialogs and the main window.
class IResultsServices {
 public:
  virtual ~IResultsServices() = default;
  // Listora: the results lister shows the file / the file is printed.
  virtual void VyslMan(const std::string& helpFile, const std::string& dataRoot,
                       const std::string& fileName) = 0;
  virtual void VysTisk(const std::string& helpFile, const std::string& dataRoot,
                       const std::string& fileName) = 0;
  // Starts the user's text editor; false when it could not be started.
  virtual bool StartProgram(const ProgramStart& start) = 0;
  // The text editor program of the NotePad and WordPad entries.
  virtual std::string TextEditor() = 0;
};

// The save dialog's proposal: the current file name with its first ".dat" removed and ".txt"
// appended; only the file name is looked at, never its folders.
std::string CopyProposal(std::string_view currentFileName);

// The results file copied line by line, each line cut to its first 80 characters. False, and
// nothing written, when there is no source; false when the copy cannot be written.
bool CopyResultsFile(const std::string& source, const std::string& target);

// The start of the text editor for NotePad (the full path) and WordPad (the name in its folder).
ProgramStart NotePadStart(const std::string& editor, const std::string& chosenFile);
ProgramStart WordPadStart(const std::string& editor, const std::string& chosenFile);

// Runs one entry inside HideForTool ... ShowAfterTool.
void RunResultsEntry(ResultsEntry entry, TMainState& state, IMainWindowHooks& window,
                     IResultsServices& services);

}  // namespace zx
