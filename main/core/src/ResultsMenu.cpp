/*
 * Carries out the entries of a results menu: listing, printing, copying a results file and opening
 * it in an external editor. RunResultsEntry hides the main window, branches on the entry and shows
 * the window again at its end, so a case must leave with break and not with return. The cases
 * share one open dialog request, and a path chosen in a dialog is stored in the state's
 * ResultsFileName. The helpers build the proposed copy name, the copied text and the start data of
 * the editors without touching the window.
 */
#include "maincore/ResultsMenu.h"

#include <filesystem>

#include "datafiles/DataFile.h"
#include "datafiles/Paths.h"
#include "platform/Messages.h"

namespace zx {

namespace {

FileDialogRequest ResultsOpenDialog(const TMainState& s, const char* title) {
  FileDialogRequest r;
  r.title = title;
  r.initialDir = s.DataFolder(s.FolderNames[kResultsSlot]);
  r.fileName = s.ResultsFilePath();
  r.filter = "Zuba Results (*.txt)|*.txt|Text (*.txt)|*.txt|All (*.*)|*.*";
  r.defaultExt = "*.txt";
  return r;
}

}  // namespace

// Cuts the first ".dat" from the name and appends ".txt" in the same folder: "/zuba/run.dat" gives
// "/zuba/run.txt", while "/zuba/run.mol" gives "/zuba/run.mol.txt".
std::string CopyProposal(std::string_view currentFileName) {
  PathParts p = SplitPath(currentFileName);
  const std::size_t dat = p.name.find(".dat");
  if (dat != std::string::npos) p.name.erase(dat, 4);
  return p.folder + p.name + ".txt";
}

// Rewrites the text line by line, each cut to 80 bytes and ended with CR LF. A missing source
// returns false before the target is touched.
bool CopyResultsFile(const std::string& source, const std::string& target) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) return false;
  const std::string text = ReadWholeFile(source);
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without a line feed still counts, and gets a line end in the copy.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    // Dropped before the cut, so that the CR neither counts among the 80 bytes nor is doubled.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.append(line.substr(0, 80));
    out += "\r\n";
    pos = end + 1;
  }
  return WriteWholeFile(target, out);
}

ProgramStart NotePadStart(const std::string& editor, const std::string& chosenFile) {
  return {editor, {chosenFile}, {}};
}

// Splits the path, so that the editor gets the bare name and the folder separately:
// "/zuba/Results/a.txt" becomes "a.txt" and "/zuba/Results".
ProgramStart WordPadStart(const std::string& editor, const std::string& chosenFile) {
  PathParts p = SplitPath(chosenFile);
  if (p.folder.size() > 1) p.folder.pop_back();  // its trailing '/', unless it is the root
  return {editor, {p.name}, p.folder};
}

void RunResultsEntry(ResultsEntry entry, TMainState& s, IMainWindowHooks& w,
                     IResultsServices& services) {
  w.HideForTool();
  switch (entry) {
    case ResultsEntry::List:
      if (auto f = Messages().OpenFileName(ResultsOpenDialog(s, "Results List"))) {
        s.ResultsFileName = *f;
        w.Repaint();
        services.VyslMan(s.HelpFileName, s.DataRoot, s.ResultsFileName);
      }
      break;
    case ResultsEntry::PrintList:
      // Leaves before the caption is set, yet still reaches ShowAfterTool below.
      if (!s.PrintEnabled) break;
      w.SetCaption("Print Results, File: TempResult.txt");
      if (auto f = Messages().OpenFileName(ResultsOpenDialog(s, "Print of Results"))) {
        s.ResultsFileName = *f;
        services.VysTisk(s.HelpFileName, s.DataRoot, s.ResultsFileName);
      }
      w.SetCaption("");
      break;
    case ResultsEntry::Copy: {
      w.SetCaption("Copy Results, File: TempResult.txt");
      std::error_code ec;
      // Asked before the dialog, so that nobody picks a target when there is nothing to copy.
      if (!std::filesystem::is_regular_file(s.ResultsFilePath(), ec)) {
        ShowInformation("There is no result to copy: " + s.ResultsFilePath() + " does not exist");
        w.SetCaption("");
        break;
      }
      FileDialogRequest r = ResultsOpenDialog(s, "File Copy");
      r.fileName = CopyProposal(s.CurrentFileName);
      r.filter = "Zuba Results (*.txt)|*.txt";
      if (auto f = Messages().SaveFileName(r)) {
        s.ResultsFileName = *f;
        if (!CopyResultsFile(s.ResultsFilePath(), *f)) ShowError("Cannot create " + *f);
      }
      w.SetCaption("");
      break;
    }
    case ResultsEntry::NotePad:
    case ResultsEntry::WordPad: {
      w.SetCaption("Results, File: TempResult.txt");
      if (auto f = Messages().OpenFileName(ResultsOpenDialog(s, "Results List"))) {
        s.ResultsFileName = *f;
        const std::string editor = services.TextEditor();
        const ProgramStart start = entry == ResultsEntry::NotePad ? NotePadStart(editor, *f)
                                                                  : WordPadStart(editor, *f);
        if (!services.StartProgram(start))
          ShowError("Cannot start the text editor \"" + editor +
                    "\": set the value \"TextEditor\" of the settings to a text editor installed here");
      }
      w.SetCaption("");
      break;
    }
  }
  w.ShowAfterTool();
}

}  // namespace zx
