#pragma once
// Listora: the results lister (VyslMan) and printer (VysTisk) of a text file.
#include <string>

#include "platform/ShortString.h"

class QPrinter;

#define ZX_LISTORA_EXPORT __attribute__((visibility("default")))

extern "C" {
// Shows the file in a modal window.
ZX_LISTORA_EXPORT void VyslMan(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                               zx::ShortString& fileName);
// Prints the file on a printer the user picks.
ZX_LISTORA_EXPORT void VysTisk(zx::ShortString& helpFile, zx::ShortString& dataRoot,
                               zx::ShortString& fileName);
}

namespace listora {
// Prints a text file in a fixed-width font on the printer (VysTisk after its print dialog).
ZX_LISTORA_EXPORT void PrintTextFile(const std::string& fileName, QPrinter& printer);
}  // namespace listora
