#include "Errors.h"

#include <pybind11/pybind11.h>

#include <cstdio>
#include <filesystem>

namespace py = pybind11;

namespace varnok_python {

bool isReadableFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    return true;
}

void translateModuleErrors() {
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const ModuleError& e) {
            // A path in the message need not be UTF-8.
            const std::string message = e.what();
            const py::object text = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
                message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
            PyErr_SetObject(e.fileProblem() ? PyExc_OSError : PyExc_ValueError, text.ptr());
        }
    });
}

}  // namespace varnok_python
