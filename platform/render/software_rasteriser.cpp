/*
 * Searches the renderer string for either driver name, case-sensitively and at any position.
 */
#include "platform/render/software_rasteriser.h"

namespace platform {

bool isSoftwareRasteriser(std::string_view glRenderer) {
    return glRenderer.find("llvmpipe") != std::string_view::npos ||
           glRenderer.find("softpipe") != std::string_view::npos;
}

}  // namespace platform
