#pragma once
// Checks of the executable's option values, made before anything runs: each gives "" for a value
// that makes sense and otherwise a short reason for the one-line error.

#include <string>

/// A length of play in seconds: a finite number above 0 and at most a year.
std::string checkSeconds(const std::string& text);

/// A whole number from 1 to `most`, in plain decimal digits.
std::string checkCount(const std::string& text, long long most);

/// A file the run may write at its end: its folder exists and takes new files, and the name
/// is not a folder itself.
std::string checkOutputFile(const std::string& path);
