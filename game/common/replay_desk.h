#pragma once
// Where the end panel's replay button asks to see the round just finished again. The windowed
// game provides one; headless runs have none, and the button then does nothing.

class ReplayDesk {
  public:
    virtual ~ReplayDesk() = default;
    virtual void replayLastRound() = 0;
};
