#pragma once
#include <string>

// Data files store paths with backslashes ("Source\Shaders\", "ArtAssets\..."), as the
// content was authored. Every place that opens a file turns the stored string into a
// file-system path with this one function; the stored string itself is never changed.
// Both separators are accepted, case is kept, and leading separators are dropped so that
// every data path stays relative to the working folder (the data folder). "." parts are
// dropped and ".." parts go back one folder; a path that would leave the data folder that
// way names no file: the result is empty.
std::string ToFilePath(const std::string& stored);

// False for a stored path whose ".." parts lead out of the data folder (ToFilePath gives "").
bool StaysInDataFolder(const std::string& stored);
