// stb_image and stb_image_write as the page's own code: Debian's libstb has
// them compiled in for the host only, so the browser build compiles the
// headers' implementations here.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
