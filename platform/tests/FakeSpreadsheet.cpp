// A stand-in spreadsheet program for the session tests. With "--convert-to ... --outdir DIR
// FILE" it "converts" by copying FILE to DIR/<name>.csv; otherwise it opens its last argument,
// turns "7.25" into "9.75", saves and ends. FAKE_SHEET_NOSAVE=1 ends without saving.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string file = argv[argc - 1];
  std::string outDir;
  bool convert = false;
  for (int i = 1; i < argc - 1; ++i) {
    if (std::string(argv[i]) == "--convert-to") convert = true;
    if (std::string(argv[i]) == "--outdir") outDir = argv[i + 1];
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return 3;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  if (convert) {
    std::ofstream(std::filesystem::path(outDir) / (std::filesystem::path(file).stem().string() + ".csv"),
                  std::ios::binary)
        << text;
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (const char* nosave = std::getenv("FAKE_SHEET_NOSAVE"); nosave && std::string(nosave) == "1")
    return 0;
  const auto p = text.find("7.25");
  if (p != std::string::npos) text.replace(p, 4, "9.75");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  return 0;
}
