#pragma once

#include <functional>

class TzoRegistry;

constexpr int SettingsVersion = 80004;

// Reads the whole option tree into the option records, the added sections,
// the editor options and the reserved word list. Never reports anything:
// missing or malformed values give their defaults.
void LoadOptions(TzoRegistry &reg);
void LoadOptions();

// Writes the whole option tree back.
void SaveOptions(TzoRegistry &reg);
void SaveOptions();

// A section kept by a layer above this one (the window layer's shortcuts):
// read and written with the option tree, the registry opened at
// \Software\Halvex\ZEPH\<key>.
using TzoOptionSectionIO = std::function<void(TzoRegistry &reg)>;
void AddOptionSection(const char *key, TzoOptionSectionIO load, TzoOptionSectionIO save);
