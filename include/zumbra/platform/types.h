#pragma once
// Plain scalar names of the platform the library's interfaces were first written against.
#include <cstddef>
#include <cstdint>

namespace Qz {

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT64 = std::uint64_t;
using INT_PTR = std::ptrdiff_t;
using LPCSTR = char const*;
// A loaded module; on Linux the address of something inside it.
using HINSTANCE = void*;

}  // namespace Qz
