#pragma once
// Whether the build carries the address or undefined-behaviour checks, and
// how much wider a bound on the peak memory of a refusal is there.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CHECKED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(CHECKED_BUILD)
#define CHECKED_BUILD 1
#endif

#ifdef CHECKED_BUILD
// The address checks keep freed memory aside for a while and pad every
// block, so a bound on the peak memory of a refusal is this many times wider.
inline constexpr long long Checked_Build_Memory = 4;
#else
inline constexpr long long Checked_Build_Memory = 1;
#endif
