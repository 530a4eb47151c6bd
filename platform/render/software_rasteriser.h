#pragma once
// Whether the GL context draws on the CPU: there a frame costs what its passes over memory cost,
// and some orderings of work that graphics hardware would not thank us for pay off.

#include <string_view>

namespace platform {

/// Whether `glRenderer` (GL_RENDERER) names one of Mesa's software rasterisers. Their buffers
/// are plain memory of the context: the depth buffer keeps its contents from one frame to the
/// next, and flushed work is drawn by their threads while the caller goes on.
bool isSoftwareRasteriser(std::string_view glRenderer);

}  // namespace platform
