#include "Errors.h"

#include <string>

#include "VarnokTooling.h"

namespace py = pybind11;

namespace varnok_python {

namespace {

using varnok_tooling::ErrorKind;

// The exception classes, made once at import and kept for the life of the
// process (the module is never unloaded).
PyObject* databaseError = nullptr;
PyObject* limitError = nullptr;

PyObject* pythonTypeOf(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::kFile:
            return PyExc_OSError;
        case ErrorKind::kData:
            return databaseError;
        case ErrorKind::kLimit:
            return limitError;
        case ErrorKind::kArgument:
            break;
    }
    return PyExc_ValueError;
}

PyObject* defineError(py::module_& module, const char* name, const char* doc) {
    const std::string qualified = std::string("varnok.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, PyExc_ValueError, nullptr);
    if (type == nullptr) {
        throw py::error_already_set();
    }
    module.add_object(name, py::handle(type));
    return type;
}

}  // namespace

void translateToolingErrors(py::module_& module) {
    databaseError = defineError(module, "DatabaseError",
                                "A file or image that is not a varnok database or Unihan text, "
                                "or a damaged one.");
    limitError = defineError(module, "LimitError",
                             "A database that the binary format's limits cannot hold.");
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const varnok_tooling::ToolingError& e) {
            // A path in the message need not be UTF-8.
            const std::string message = e.what();
            const py::object text = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
                message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
            PyErr_SetObject(pythonTypeOf(e.kind()), text.ptr());
        }
    });
}

}  // namespace varnok_python
