// Reading keys and names. db[cp] passes through here on every call, so the
// common keys (an int, one character) take the short path of the C API;
// notation and names are read by the tooling, as the tool reads them.
#include "Arguments.h"

#include <climits>
#include <string>

#include "VarnokTooling.h"

namespace py = pybind11;

namespace varnok_python {

namespace {

constexpr long kMaxCodePoint = 0x10FFFF;

// repr(), so a str shows quoted in the message: 'abc', not abc.
std::string describe(py::handle value) {
    return py::repr(value).cast<std::string>();
}

// A str as UTF-8, or nullopt for one that has no UTF-8 form (a lone
// surrogate).
std::optional<std::string> utf8Of(py::handle text) {
    Py_ssize_t size = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (bytes == nullptr) {
        // Clears the Python error the failed call left set, so that returning nullopt leaves no
        // exception pending.
        PyErr_Clear();
        return std::nullopt;
    }
    return std::string(bytes, static_cast<std::size_t>(size));
}

}  // namespace

std::optional<char32_t> codePointOf(py::handle key) {
    PyObject* object = key.ptr();
    if (PyLong_Check(object)) {
        int overflow = 0;
        const long value = PyLong_AsLongAndOverflow(object, &overflow);
        // The overflow flag is tested first, since the call then answers -1; 0x110000 or -5 both
        // give nullopt, not an error.
        if (overflow != 0 || value < 0 || value > kMaxCodePoint) {
            return std::nullopt;
        }
        return static_cast<char32_t>(value);
    }
    if (PyUnicode_Check(object)) {
        if (PyUnicode_GET_LENGTH(object) == 1) {
            // One character is read as it stands, without going through UTF-8, so a lone surrogate
            // of length one still names its code point.
            return static_cast<char32_t>(PyUnicode_READ_CHAR(object, 0));
        }
        const std::optional<std::string> text = utf8Of(key);
        // Only text in notation reaches the tooling; any other text gives nullopt rather than a
        // raised ArgumentError.
        if (!text || !varnok_tooling::isCodePointNotation(*text)) {
            return std::nullopt;
        }
        try {
            return varnok_tooling::codePointOf(*text);
        } catch (const varnok_tooling::ArgumentError&) {
            return std::nullopt;
        }
    }
    throw py::type_error("a character is an int or a str, not " +
                         std::string(Py_TYPE(object)->tp_name));
}

char32_t requireCodePoint(py::handle key) {
    // A str of any length but one goes to the tooling, whose ArgumentError then propagates; a str
    // with no UTF-8 form falls through to codePointOf's nullopt and the ValueError below.
    if (PyUnicode_Check(key.ptr()) && PyUnicode_GET_LENGTH(key.ptr()) != 1) {
        // The tooling's message says what was expected.
        if (const std::optional<std::string> text = utf8Of(key)) {
            return varnok_tooling::codePointOf(*text);
        }
    }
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
    // Negative and too large values all become -1: -2 and 2**40 alike.
    return overflow != 0 || value > INT_MAX || value < 0 ? -1 : static_cast<int>(value);
}

int sourceOf(py::handle source, bool allowAny) {
    if (PyUnicode_Check(source.ptr())) {
        const std::string name = source.cast<std::string>();
        return allowAny ? varnok_tooling::findSourceNamed(name)
                        : varnok_tooling::radicalSourceNamed(name);
    }
    if (PyLong_Check(source.ptr())) {
        // An int beyond long gives -1 with an OverflowError set; -1 fails the range test, and the
        // error is cleared so that the ValueError below replaces it.
        const long value = PyLong_AsLong(source.ptr());
        if (value >= 0 && value < varnok_tooling::kRadicalSources) {
            return static_cast<int>(value);
        }
        PyErr_Clear();
    }
    throw py::value_error("unknown radical-stroke source: " + describe(source));
}

int readingListOf(py::handle list) {
    if (PyUnicode_Check(list.ptr())) {
        return varnok_tooling::readingListNamed(list.cast<std::string>());
    }
    if (PyLong_Check(list.ptr())) {
        const long value = PyLong_AsLong(list.ptr());
        // A property number becomes a list index counted from kHanyuPinlu: kHanyuPinlu + 2 gives
        // 2.
        if (value >= norvane::kHanyuPinlu &&
            value < norvane::kHanyuPinlu + varnok_tooling::kReadingLists) {
            return static_cast<int>(value - norvane::kHanyuPinlu);
        }
        PyErr_Clear();
    }
    throw py::value_error("unknown reading list: " + describe(list));
}

}  // namespace varnok_python
