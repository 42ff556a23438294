#include "Errors.h"

#include <new>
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

// The tooling's error as its Python exception. Only the C API is used, so
// that it cannot throw while an exception is being translated.
void setToolingError(const varnok_tooling::ToolingError& error) noexcept {
    // A path in the message need not be UTF-8.
    const std::string message = error.what();
    PyObject* text =
        PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace");
    if (text != nullptr) {
        PyErr_SetObject(pythonTypeOf(error.kind()), text);
        Py_DECREF(text);
    }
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
            setToolingError(e);
        }
    });
}

void raiseCurrentException() noexcept {
    try {
        throw;
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const varnok_tooling::ToolingError& e) {
        setToolingError(e);
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
}

}  // namespace varnok_python
