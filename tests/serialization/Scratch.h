#pragma once
#include <string>

// Every test of this binary runs in one scratch working folder with "GameObjectArchetypes/" and
// "TraceLogs/" (so the error trace writes to its real file there), set up before the first test.
namespace scratch
{
// The scratch working folder (absolute).
const std::string& Folder();
// The text the error trace gained since the last call.
std::string NewErrors();
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Writes GameObjectArchetypes/<name>.json.
void WriteArchetype(const std::string& name, const std::string& text);
std::string ArchetypePath(const std::string& name);
}
