// radical(), strokes() and db[key] cost little in the library, so that
// pybind11's dispatcher (its argument records, the look-up of self's C++
// type by name) would cost more than the query. They are bound as methods
// of Python's C API instead, and reach the Database through pybind11's
// public cast, whose answer is remembered.
#include "FastCalls.h"

#include <algorithm>
#include <array>
#include <string>

#include "Arguments.h"
#include "Docs.h"
#include "Errors.h"

namespace varnok_python {

namespace {

// The Database of the last self seen. Programs ask one database many times
// in a row; a call on another one casts again. The entry is dropped as its
// Database ends (forgetDatabase), which happens before the Python object is
// freed, so an entry never outlives the object it names.
struct RememberedSelf {
    PyObject* self = nullptr;
    Database* db = nullptr;
};
RememberedSelf remembered;

// self is a Database or an instance of a subclass: the method descriptor
// checks it before the call.
Database& databaseOf(PyObject* self) {
    if (self != remembered.self) {
        Database& db = py::handle(self).cast<Database&>();
        remembered = {self, &db};
    }
    return *remembered.db;
}

int keywordSlot(PyObject* name) {
    static const char* const names[3] = {"key", "source", "n"};
    for (int i = 0; i < 3; ++i) {
        if (PyUnicode_CompareWithASCIIString(name, names[i]) == 0) {
            return i;
        }
    }
    throw py::type_error("unexpected keyword argument " + py::repr(name).cast<std::string>());
}

// key, source and n of a fast call: positional, then named. source defaults
// to None, n to nullptr (0).
std::array<PyObject*, 3> perCharacterArguments(PyObject* const* args, Py_ssize_t count,
                                               PyObject* keywords) {
    if (count > 3) {
        throw py::type_error("takes at most 3 arguments (key, source, n)");
    }
    std::array<PyObject*, 3> slots = {nullptr, Py_None, nullptr};
    std::copy(args, args + count, slots.begin());
    const Py_ssize_t named = keywords == nullptr ? 0 : PyTuple_GET_SIZE(keywords);
    for (Py_ssize_t i = 0; i < named; ++i) {
        const int slot = keywordSlot(PyTuple_GET_ITEM(keywords, i));
        if (slot < count) {
            throw py::type_error("argument given twice");
        }
        slots[static_cast<std::size_t>(slot)] = args[count + i];
    }
    if (slots[0] == nullptr) {
        throw py::type_error("missing the argument key");
    }
    return slots;
}

template <bool wantRadical>
PyObject* perCharacter(PyObject* self, PyObject* const* args, Py_ssize_t count,
                       PyObject* keywords) {
    return answerPython([&] {
        const std::array<PyObject*, 3> slots = perCharacterArguments(args, count, keywords);
        const int n = slots[2] == nullptr ? 0 : nthOf(slots[2]);
        return databaseOf(self).perCharacter(slots[0], slots[1], n, wantRadical);
    });
}

PyObject* getItem(PyObject* self, PyObject* key) {
    return answerPython([&] { return databaseOf(self).item(key); });
}

// Adds a method made of def to cls. def and its text must live as long as
// the class, which is the life of the process.
void addMethod(py::class_<Database>& cls, PyMethodDef& def) {
    cls.attr(def.ml_name) = py::reinterpret_steal<py::object>(
        PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(cls.ptr()), &def));
}

// The docstring with the signature that inspect and help() read from it.
const char* withSignature(const char* signature, const char* doc) {
    return (new std::string(std::string(signature) + "\n--\n\n" + doc))->c_str();
}

template <bool wantRadical>
PyMethodDef perCharacterMethod(const char* name, const char* doc) {
    return {name,
            reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&perCharacter<wantRadical>)),
            METH_FASTCALL | METH_KEYWORDS,
            withSignature((std::string(name) + "($self, /, key, source=None, n=0)").c_str(), doc)};
}

}  // namespace

void bindFastCalls(py::class_<Database>& cls) {
    static PyMethodDef methods[] = {
        perCharacterMethod<true>("radical", docs::kRadical),
        perCharacterMethod<false>("strokes", docs::kStrokes),
        {"__getitem__", &getItem, METH_O,
         withSignature("__getitem__($self, key, /)", docs::kGetItem)},
    };
    for (PyMethodDef& def : methods) {
        addMethod(cls, def);
    }
}

void forgetDatabase(const Database* db) noexcept {
    if (remembered.db == db) {
        remembered = {};
    }
}

}  // namespace varnok_python
