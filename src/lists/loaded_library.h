// A library of the system that only a few commands need, loaded the first
// time one of them needs it rather than at every start: the LDAP library
// brings TLS and SASL with it, whose loading and binding cost about a
// millisecond, more than a mail program's query of a list of thousands of
// lines takes. The library's own header still declares each function, so
// a function taken from it keeps its declared type.
#pragma once

#include <bit>
#include <string>

namespace kyn {

class LoadedLibrary {
 public:
  // Loads the library `soname` (such as "libldap-2.5.so.0", the name the
  // build found), every symbol bound at once; throws std::runtime_error
  // naming it when it cannot be loaded. It stays loaded until the program
  // ends.
  explicit LoadedLibrary(const char* soname);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // The library's function `name`, as its header declares it:
  // function<decltype(ldap_dnfree)>("ldap_dnfree"). Throws
  // std::runtime_error when the library has no such function.
  template <typename Function>
  Function* function(const char* name) const {
    return std::bit_cast<Function*>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  std::string soname_;
  void* handle_;
};

}  // namespace kyn
