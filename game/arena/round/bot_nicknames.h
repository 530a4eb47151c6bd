#pragma once
// The built-in bot nicknames: one comma-separated text of 241 short names, in Chinese for the
// domestic market and in Latin letters for the overseas one. Both lists have the same length, so
// that a bot's draw is the same in either market.

extern const char* const kBotNicknames;
extern const char* const kBotNicknamesOverseas;
