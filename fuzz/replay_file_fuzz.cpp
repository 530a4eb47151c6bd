// Replay files with any bytes. The first byte picks the form: as they are (the checksum then
// refuses nearly everything, as it should), or with a correct checksum appended, so that every
// field behind it is read too. A file that is accepted must encode back to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/common/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        const std::uint64_t sum = replayChecksum(bytes);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>(sum >> (8 * i)));
    }
    Replay replay;
    std::string error;
    if (!decodeReplay(bytes, replay, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const std::string again = encodeReplay(replay);
    Replay second;
    if (!decodeReplay(again, second, error) || encodeReplay(second) != again) std::abort();
    return 0;
}
