#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A software GL driver compiles shaders with a big code generator (LLVM on Mesa). Its machine
// code is read-only pages of a shared library: once the shaders of a scene are built the game
// does not run it, yet the pages stay in our resident set. These calls hand such pages back;
// they remain in the system's file cache and fault back in (from memory, not disk) the next
// time a shader is compiled.

// Resident bytes of read-only code mapped from libraries whose file name contains `part`.
std::size_t residentCodeBytes(const std::string& part);
// Drops our mapping of those pages; returns the size of the code ranges it covered. Data pages
// and anything writable are never touched.
std::size_t releaseCodePages(const std::string& part);
// The same for several libraries at once.
std::size_t releaseCodePages(std::initializer_list<std::string_view> parts);
// Drops our mapping of every read-only page of every mapped file (libraries' code and constant
// data, the program's own) that is still the file's own: a mapping with a page changed in
// memory (a library's relocated tables) is left whole. Start-up and loading run code that no
// frame runs again; what a frame does run faults straight back in from the file cache. Returns
// the resident bytes it let go of.
std::size_t releaseReadOnlyFilePages();

}  // namespace engine
