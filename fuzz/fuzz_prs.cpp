#include <string>

#include "FuzzSupport.h"
#include "presentation/PictureModel.h"

// The picture description read into a fresh model, written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return zx::fuzz::Run([&] {
    zx::PictureModel model;
    model.WorkFolder = "/nonexistent-zelvix-fuzz/";
    zx::ResetPicture(model);
    if (!zx::ReadPresentationText(model, std::string(zx::fuzz::AsText(data, size)), 0)) return;
    const std::string text = zx::PresentationFileText(model);
    zx::ResetPicture(model);
    zx::ReadPresentationText(model, text, 0);
  });
}
