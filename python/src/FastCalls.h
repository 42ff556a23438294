// The calls a program makes by the million, bound to the fast-call protocol.
#ifndef VARNOK_PYTHON_FASTCALLS_H
#define VARNOK_PYTHON_FASTCALLS_H

#include <pybind11/pybind11.h>

#include "Database.h"

namespace varnok_python {

// Defines radical(), strokes() and __getitem__ on the class.
void bindFastCalls(pybind11::class_<Database>& cls);

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_FASTCALLS_H
