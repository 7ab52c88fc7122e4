// The program's keys below HKEY_LOCAL_MACHINE, in one place. The setup script
// reads the two #defines from this file, and scripts/check-constants.py
// fails the checks when any other file of the tree names another key there.
#pragma once

#define TAVRIX_COMPANY_KEY "SOFTWARE\\Orvane"
#define TAVRIX_SETTINGS_KEY TAVRIX_COMPANY_KEY "\\Tavrix"

namespace tavrix {

// Paths from the root, without a leading backslash.
inline constexpr char kCompanyKey[] = TAVRIX_COMPANY_KEY;
inline constexpr char kSettingsKey[] = TAVRIX_SETTINGS_KEY;
inline constexpr char kVersionKey[] = TAVRIX_SETTINGS_KEY "\\Version";  // its default value: the version
inline constexpr char kProgramKey[] = TAVRIX_SETTINGS_KEY "\\Program";  // the settings

}  // namespace tavrix
