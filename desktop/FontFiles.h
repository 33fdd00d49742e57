// The fonts the UI draws with, as names in the asset folders' fonts/ (the
// build copies them there from Debian's packages: assets/manifest.yaml).
// Comfortaa, rounded and friendly, writes titles and the UI: its bold weight
// the larger text, its regular weight the small; DejaVu Sans fills in any
// letter Comfortaa lacks, and stands in for it when it is missing.
#pragma once

namespace hearth::desktop {

inline constexpr const char* kUiFontRegular = "Comfortaa-Regular";
inline constexpr const char* kUiFontBold = "Comfortaa-Bold";
inline constexpr const char* kUiFontFallback = "DejaVuSans";

}  // namespace hearth::desktop
