// WideFormat.h: the platform's wide printf, shared by CString::Format and the
// swprintf family.
//
// Conversion rules are the platform's, not glibc's:
//   %s %ls %ws   wide string (const char16_t*);  %hs %S %hS  narrow UTF-8 string
//   %c %lc %wc   wide character;                 %hc %C      narrow character (Windows-1252)
//   %d %i %u %x %X %o with sizes hh h l (32-bit here, as on the device) ll I64 (64-bit)
//                I32 (32-bit) I z t j (pointer-sized / 64-bit)
//   %f %F %e %E %g %G %a %A (L is accepted; long double is double on the device)
//   %p           pointer as 16 upper-case hex digits
//   flags - + 0 space #, width and precision (also *), %% ; a null %s prints "(null)".
// %n is consumed and ignored. Numbers never depend on the process locale.
//
// The variadic templates (vell::Format16, CString::Format, _stprintf_s ...)
// pass their arguments through vell::FormatArg first: a CString goes in as its
// text pointer (the class library's habit of passing a CString straight to
// Format keeps working), integers are widened to 64 bits with their sign, so
// %I64d given a DWORD prints the right value, and a class type that cannot be
// printed fails to compile instead of printing garbage.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "kernel/WinTypes.h"

class CString;

namespace vell {

// Formats with a va_list; the raw interface for code that has one.
VELL_API std::u16string FormatV16(const char16_t* fmt, va_list args);
// C-variadic form; prefer the template Format16, which adapts its arguments.
VELL_API std::u16string Format16Raw(const char16_t* fmt, ...);

// Adapts one argument for the C-variadic formatter (see the header comment).
template <class T>
auto FormatArg(T&& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, CString>) {
        return x.GetString();
    } else if constexpr (std::is_enum_v<U>) {
        using E = std::underlying_type_t<U>;
        if constexpr (std::is_signed_v<E>)
            return static_cast<long long>(x);
        else
            return static_cast<unsigned long long>(x);
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (std::is_signed_v<U>)
            return static_cast<long long>(x);
        else
            return static_cast<unsigned long long>(x);
    } else if constexpr (std::is_floating_point_v<U>) {
        return static_cast<double>(x);
    } else if constexpr (std::is_array_v<U>) {
        return static_cast<const std::remove_extent_t<U>*>(x);
    } else if constexpr (std::is_null_pointer_v<U>) {
        return static_cast<const void*>(nullptr);
    } else if constexpr (std::is_pointer_v<U>) {
        return x;
    } else {
        static_assert(sizeof(U) == 0, "this type cannot be passed to a printf-style format");
        return 0;
    }
}

// Formats into a new string: vell::Format16(u"%s=%d", name, value).
template <class... A>
std::u16string Format16(const char16_t* fmt, A&&... a) {
    return Format16Raw(fmt, FormatArg(std::forward<A>(a))...);
}

// The arguments a format reads, by the formatter's own rules: one letter per
// argument, in order. 'i' an integer (%d %i %u %x %X %o of any size, and each
// "*" width or precision), 'c' a character, 's' a wide string, 'S' a narrow
// string, 'f' a floating-point number, 'p' a pointer (%p, %n). "%%" and
// unknown conversions read nothing. Two formats with the same kinds can be
// given the same arguments: a text from outside (a translation) may stand in
// for a built-in format only then.
VELL_API std::u16string FormatArgumentKinds(const char16_t* fmt);

// Writes text into buf of cch characters, always NUL-terminated when cch > 0.
// Returns the length written, or -1 when the text was cut short.
VELL_API int CopyFormatted16(char16_t* buf, size_t cch, const std::u16string& text);

}  // namespace vell
