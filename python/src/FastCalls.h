// The calls a program makes by the million, bound through Python's fast-call
// protocol instead of pybind11's general dispatcher.
#ifndef VARNOK_PYTHON_FASTCALLS_H
#define VARNOK_PYTHON_FASTCALLS_H

#include <pybind11/pybind11.h>

#include "Database.h"

namespace varnok_python {

// Binds db[key], get(), key in db, radical() and strokes() on cls.
void bindFastCalls(pybind11::class_<Database>& cls);

// Called as a Database ends, before its Python object is freed: the fast
// calls then no longer take a later object at the same address for it.
void forgetDatabase(const Database* db) noexcept;

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_FASTCALLS_H
