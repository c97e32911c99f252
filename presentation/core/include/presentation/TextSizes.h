#pragma once
// Font sizes (points) of the rich texts: the sub- and superscript size steps and the rounding
// of the font-size spin edit. Sizes not in a table map to themselves.
namespace zx {

int ReduceIndexSize(int size);
int RestoreIndexSize(int size);
int RoundFontSize(int size);

}  // namespace zx
