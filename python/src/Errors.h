// How the tooling's refusals reach Python: one exception per kind of
// failure, chosen by the C++ type thrown, with the tooling's message.
#ifndef VARNOK_PYTHON_ERRORS_H
#define VARNOK_PYTHON_ERRORS_H

#include <pybind11/pybind11.h>

namespace varnok_python {

// Defines varnok.DatabaseError and varnok.LimitError (both ValueError) in
// module, and translates varnok_tooling's errors: a file that cannot be
// read or written raises OSError, content that is not a database or is
// damaged DatabaseError, what the binary format cannot hold LimitError, and
// a malformed argument ValueError.
void translateToolingErrors(pybind11::module_& module);

// Sets the Python exception for the C++ exception being handled, as
// pybind11 would raise it, for the functions bound through Python's C API
// directly. Call it only within a catch block.
void raiseCurrentException() noexcept;

// What call() gives, as a new reference for Python's C API; nullptr with the
// Python exception set when it throws.
template <typename Call>
PyObject* answerPython(Call&& call) noexcept {
    try {
        return call().release().ptr();
    } catch (...) {
        raiseCurrentException();
        return nullptr;
    }
}

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_ERRORS_H
