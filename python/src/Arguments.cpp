// Reading keys and names. db[cp] passes through here on every call, so the
// common keys (an int, one character) take the short path of the C API.
#include "Arguments.h"

#include <climits>
#include <cstring>
#include <string>

#include "VarnokTooling.h"

namespace py = pybind11;

namespace varnok_python {

namespace {

constexpr long kMaxCodePoint = 0x10FFFF;

std::optional<char32_t> parseNotation(const std::string& text) {
    // One to six hexadecimal digits behind "U+", "u+", "0x" or "0X".
    const bool unicodeStyle =
        text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+';
    const bool cStyle = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if ((!unicodeStyle && !cStyle) || text.size() > 8) {
        return std::nullopt;
    }
    long value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    if (value > kMaxCodePoint) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

std::string describe(py::handle value) {
    return py::repr(value).cast<std::string>();
}

}  // namespace

std::optional<char32_t> codePointOf(py::handle key) {
    PyObject* object = key.ptr();
    if (PyLong_Check(object)) {
        int overflow = 0;
        const long value = PyLong_AsLongAndOverflow(object, &overflow);
        if (overflow != 0 || value < 0 || value > kMaxCodePoint) {
            return std::nullopt;
        }
        return static_cast<char32_t>(value);
    }
    if (PyUnicode_Check(object)) {
        if (PyUnicode_GET_LENGTH(object) == 1) {
            return static_cast<char32_t>(PyUnicode_READ_CHAR(object, 0));
        }
        Py_ssize_t size = 0;
        const char* text = PyUnicode_AsUTF8AndSize(object, &size);
        if (text == nullptr) {
            PyErr_Clear();  // a lone surrogate has no UTF-8 form and names nothing
            return std::nullopt;
        }
        return parseNotation(std::string(text, static_cast<std::size_t>(size)));
    }
    throw py::type_error("a character is an int or a str, not " +
                         std::string(Py_TYPE(object)->tp_name));
}

char32_t requireCodePoint(py::handle key) {
    const std::optional<char32_t> cp = codePointOf(key);
    if (!cp) {
        throw py::value_error("not a character or code point: " + describe(key));
    }
    return *cp;
}

int nthOf(py::handle n) {
    if (!PyLong_Check(n.ptr())) {
        throw py::type_error("n is an int, not " + std::string(Py_TYPE(n.ptr())->tp_name));
    }
    int overflow = 0;
    const long value = PyLong_AsLongAndOverflow(n.ptr(), &overflow);
    return overflow != 0 || value > INT_MAX || value < 0 ? -1 : static_cast<int>(value);
}

int sourceOf(py::handle source, bool allowAny) {
    if (PyLong_Check(source.ptr())) {
        const long value = PyLong_AsLong(source.ptr());
        if (value >= 0 && value < 6) {
            return static_cast<int>(value);
        }
    } else if (PyUnicode_Check(source.ptr())) {
        const std::string name = source.cast<std::string>();
        for (int i = 0; i < 6; ++i) {
            if (name == varnok_tooling::kPropertyNames[i]) {
                return i;
            }
        }
        if (allowAny && name == "any") {
            return -1;
        }
    }
    PyErr_Clear();
    throw py::value_error("unknown radical-stroke source: " + describe(source));
}

int readingListOf(py::handle list) {
    if (PyLong_Check(list.ptr())) {
        const long value = PyLong_AsLong(list.ptr());
        if (value >= 7 && value <= 10) {
            return static_cast<int>(value - 7);
        }
    } else if (PyUnicode_Check(list.ptr())) {
        const std::string name = list.cast<std::string>();
        for (int i = 0; i < 4; ++i) {
            if (name == varnok_tooling::kPropertyNames[norvane::kHanyuPinlu + i]) {
                return i;
            }
        }
    }
    PyErr_Clear();
    throw py::value_error("unknown reading list: " + describe(list));
}

}  // namespace varnok_python
