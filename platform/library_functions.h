// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the functions of a host library reached with dlopen, taken one by one into
// a table of the caller's, so that a missing library or function is a service that is not
// there, never a program that does not start.
#pragma once

#include <dlfcn.h>

namespace plat::detail {

template <typename Function>
bool takeFunction(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace plat::detail
