// The short name of a type ("EscapeInputHelper"), used to name singleton objects and entries.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace kestova {

template <class T>
concept HasTypeName = requires {
    { T::kTypeName } -> std::convertible_to<const char*>;
};

template <class T>
std::string ShortTypeName() {
    if constexpr (HasTypeName<T>) {
        return T::kTypeName;
    } else {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
        // Drop namespaces, keep template arguments whole.
        const auto lt = full.find('<');
        const auto cut = full.rfind("::", lt == std::string::npos ? std::string::npos : lt);
        return cut == std::string::npos ? full : full.substr(cut + 2);
    }
}

}  // namespace kestova
