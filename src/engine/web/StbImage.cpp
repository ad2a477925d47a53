// The image decoder and encoder, compiled into the browser build (the desktop reads
// images with libpng and links the system's library for writing them).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
