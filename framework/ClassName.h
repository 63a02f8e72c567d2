#pragma once

#include <string>

namespace Orv {

// The name under which class T is registered with the object factory: empty until registration
// stores it. Load wrappers give it to the object as its type name, which is how an object finds
// its type's default document.
template <class T>
std::string& ClassName()
{
    static std::string name;
    return name;
}

template <class T>
void SetClassName(const std::string& name)
{
    ClassName<T>() = name;
}

} // namespace Orv
