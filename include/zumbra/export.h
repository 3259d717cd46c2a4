#pragma once
// The library is built with hidden visibility; what callers may use carries ZUMBRA_API.
#if defined(_WIN32)
#if defined(ZUMBRA_BUILDING)
#define ZUMBRA_API __declspec(dllexport)
#else
#define ZUMBRA_API __declspec(dllimport)
#endif
#else
#define ZUMBRA_API __attribute__((visibility("default")))
#endif
