#pragma once
// The built-in bot nicknames: one comma-separated text of 241 short names.

extern const char* const kBotNicknames;
