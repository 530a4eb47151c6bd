// Checks a screenshot: not a blank picture, and regions that show the colours they should.
// Usage: screenshot_check FILE.png "name:left,top,right,bottom:r,g,b:tolerance:share"...
// (region edges as fractions of the picture).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// One expected patch of colour: edges as fractions, so a check does not depend on the picture's
// size, and share as the least matching fraction, from 0 to 1.
struct Region {
    std::string name;
    float left, top, right, bottom;
    int r, g, b;
    int tolerance;
    float share;
};

bool parse(const std::string& text, Region& out) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    out.name = text.substr(0, colon);
    // All nine numbers must convert. The name ends at the first colon, so it cannot contain one
    // itself. On false, out may be partly filled.
    return std::sscanf(text.c_str() + colon + 1, "%f,%f,%f,%f:%d,%d,%d:%d:%f", &out.left, &out.top,
                       &out.right, &out.bottom, &out.r, &out.g, &out.b, &out.tolerance,
                       &out.share) == 9;
}

}  // namespace

// Returns 0 when every check passes, 1 when the picture fails to load or convert or a check fails,
// and 2 for bad arguments.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_check FILE.png REGION...\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(argv[1]);
    if (!loaded) {
        std::fprintf(stderr, "screenshot_check: %s does not load: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the p[0] to
    // p[2] reads below rely on.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!img) return 1;
    auto pixel = [&](int x, int y) {
        // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
        return static_cast<const Uint8*>(img->pixels) + std::size_t(y) * img->pitch + x * 4;
    };

    // A blank or nearly blank frame has few distinct colours.
    std::set<Uint32> colours;
    for (int y = 0; y < img->h; y += 4)
        for (int x = 0; x < img->w; x += 4) {
            const Uint8* p = pixel(x, y);
            // Five bits of each channel are kept, so shades within the same step of 8 count once:
            // 200 and 207 both give 25.
            colours.insert((Uint32(p[0] >> 3) << 10) | (Uint32(p[1] >> 3) << 5) |
                           Uint32(p[2] >> 3));
        }
    bool ok = true;
    std::printf("%s: %d x %d, %zu distinct colours\n", argv[1], img->w, img->h, colours.size());
    if (colours.size() < 64) {
        std::printf("FAIL: the picture is blank or nearly so\n");
        ok = false;
    }

    for (int i = 2; i < argc; ++i) {
        Region r;
        if (!parse(argv[i], r)) {
            std::fprintf(stderr, "screenshot_check: bad region %s\n", argv[i]);
            return 2;
        }
        // Right and bottom are exclusive: 0.25 to 0.5 of 1280 covers columns 320 to 639. Edges
        // must stay within 0 to 1, as pixel does no bounds check.
        const int x0 = int(r.left * img->w), x1 = int(r.right * img->w);
        const int y0 = int(r.top * img->h), y1 = int(r.bottom * img->h);
        long match = 0, total = 0;
        long sum[3] = {0, 0, 0};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Uint8* p = pixel(x, y);
                ++total;
                for (int c = 0; c < 3; ++c)
                    sum[c] += p[c];
                // The tolerance is inclusive and applies to each channel alone: 200 with tolerance
                // 10 accepts 190 to 210.
                if (std::abs(p[0] - r.r) <= r.tolerance && std::abs(p[1] - r.g) <= r.tolerance &&
                    std::abs(p[2] - r.b) <= r.tolerance)
                    ++match;
            }
        const float share = total > 0 ? float(match) / float(total) : 0.0f;
        // A region that rounds down to no pixels fails, even if its required share is 0.
        const bool pass = total > 0 && share >= r.share;
        std::printf("%s: %s (%.0f%% of %ld pixels near %d,%d,%d; mean %ld,%ld,%ld)\n",
                    pass ? "ok" : "FAIL", r.name.c_str(), share * 100.0f, total, r.r, r.g, r.b,
                    total ? sum[0] / total : 0, total ? sum[1] / total : 0,
                    total ? sum[2] / total : 0);
        // A failure sticks, yet the loop goes on so that the remaining regions are still reported.
        ok = ok && pass;
    }
    SDL_FreeSurface(img);
    return ok ? 0 : 1;
}
