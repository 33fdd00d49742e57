// The standard coroutine types, for every toolchain the game builds with.
// libc++ 14 (the one WebAssembly builds use) still keeps them in
// <experimental/coroutine>, where its clang also looks for them; they are
// named in std there too so the engine spells them one way everywhere.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
