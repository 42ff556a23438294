// How the module reads the arguments people pass: characters, code points,
// source and reading-list names.
#ifndef VARNOK_PYTHON_ARGUMENTS_H
#define VARNOK_PYTHON_ARGUMENTS_H

#include <pybind11/pybind11.h>

#include <optional>

namespace varnok_python {

// The code point a key names: an int, a one-character str, or a str in the
// notation U+4E00, u+4e00 or 0x4E00. nullopt for a str or int that names no
// code point; TypeError for any other type.
std::optional<char32_t> codePointOf(pybind11::handle key);

// As codePointOf, but a key that names no code point raises ValueError.
char32_t requireCodePoint(pybind11::handle key);

// The n of radical() and strokes(): an int counted from 0; an n that no
// character can have a value at gives -1. TypeError for any other type.
int nthOf(pybind11::handle n);

// A radical-stroke source by field name ("kRSUnicode") or number (0 to 5).
// allowAny admits "any", given back as -1. ValueError otherwise.
int sourceOf(pybind11::handle source, bool allowAny);

// A reading list by field name ("kMandarin") or property number (7 to 10),
// given back as the list's index 0 to 3. ValueError otherwise.
int readingListOf(pybind11::handle list);

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_ARGUMENTS_H
