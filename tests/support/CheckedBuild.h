#pragma once
// How much slower a build with the address or undefined-behaviour checks
// runs the same work: a bound on processor time that a plain build keeps
// with room to spare is this many times wider there, so that the checked
// build still catches a refusal that takes minutes, not one that takes a
// second more.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CHECKED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(CHECKED_BUILD)
#define CHECKED_BUILD 1
#endif

#ifdef CHECKED_BUILD
inline constexpr double Checked_Build_Slowdown = 8.0;
// The address checks keep freed memory aside for a while and pad every
// block, so a bound on the peak memory of a refusal is this many times wider.
inline constexpr long long Checked_Build_Memory = 4;
#else
inline constexpr double Checked_Build_Slowdown = 1.0;
inline constexpr long long Checked_Build_Memory = 1;
#endif
