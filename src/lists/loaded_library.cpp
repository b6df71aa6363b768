/*
 * Opens a shared library by its soname and finds its functions by name, each failure thrown with
 * the loader's own words for it.
 */
#include "lists/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace kyn {
namespace {

std::string last_error() {
  const char* error = ::dlerror();
  return error ? error : "unknown error";
}

}  // namespace

LoadedLibrary::LoadedLibrary(const char* soname)
    : soname_(soname), handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr)
    throw std::runtime_error("cannot load the library " + soname_ + ": " + last_error());
}

void* LoadedLibrary::symbol(const char* name) const {
  ::dlerror();
  // The call before empties dlerror, so the message below tells of this lookup.
  void* found = ::dlsym(handle_, name);
  if (found == nullptr)
    throw std::runtime_error("the library " + soname_ + " has no " + name + ": " + last_error());
  return found;
}

}  // namespace kyn
