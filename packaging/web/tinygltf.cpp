// The glTF reader for the browser build, compiled from Debian's header (the desktop links Debian's
// library). The game's models carry no images, so the build leaves the image reader and writer out.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
