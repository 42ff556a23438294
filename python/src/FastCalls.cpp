// radical(), strokes(), db[key], get() and `in` cost little in the library,
// so that pybind11's dispatcher (its argument records, the look-up of self's
// C++ type by name) would cost more than the query. They are bound as
// methods of Python's C API instead, and reach the Database through
// pybind11's public cast, whose answer is remembered.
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

// The arguments of a fast call by parameter, positional ones first, then the
// named ones; the others keep their defaults (nullptr for "not given"). Only
// key, the first, is required.
template <std::size_t N>
std::array<PyObject*, N> argumentsOf(const std::array<const char*, N>& names,
                                     std::array<PyObject*, N> slots, PyObject* const* args,
                                     Py_ssize_t count, PyObject* keywords) {
    if (count > static_cast<Py_ssize_t>(N)) {
        throw py::type_error("takes at most " + std::to_string(N) + " arguments");
    }
    std::copy(args, args + count, slots.begin());
    const Py_ssize_t named = keywords == nullptr ? 0 : PyTuple_GET_SIZE(keywords);
    for (Py_ssize_t i = 0; i < named; ++i) {
        PyObject* name = PyTuple_GET_ITEM(keywords, i);
        const auto slot = std::find_if(names.begin(), names.end(), [name](const char* known) {
            return PyUnicode_CompareWithASCIIString(name, known) == 0;
        });
        if (slot == names.end()) {
            throw py::type_error("unexpected keyword argument " +
                                 py::repr(name).cast<std::string>());
        }
        if (slot - names.begin() < count) {
            throw py::type_error("argument given twice: " + std::string(*slot));
        }
        slots[static_cast<std::size_t>(slot - names.begin())] = args[count + i];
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
        const std::array<PyObject*, 3> slots = argumentsOf<3>(
            {"key", "source", "n"}, {nullptr, Py_None, nullptr}, args, count, keywords);
        const int n = slots[2] == nullptr ? 0 : nthOf(slots[2]);
        return databaseOf(self).perCharacter(slots[0], slots[1], n, wantRadical);
    });
}

PyObject* getItem(PyObject* self, PyObject* key) {
    return answerPython([&] { return databaseOf(self).item(key); });
}

PyObject* get(PyObject* self, PyObject* const* args, Py_ssize_t count, PyObject* keywords) {
    return answerPython([&] {
        const std::array<PyObject*, 2> slots =
            argumentsOf<2>({"key", "default"}, {nullptr, Py_None}, args, count, keywords);
        return databaseOf(self).get(slots[0], py::reinterpret_borrow<py::object>(slots[1]));
    });
}

PyObject* contains(PyObject* self, PyObject* key) {
    return answerPython([&] { return py::bool_(databaseOf(self).contains(key)); });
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

// A method of METH_FASTCALL | METH_KEYWORDS: self, the arguments, their
// count and the names of the named ones.
using FastCall = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

PyMethodDef fastMethod(const char* name, FastCall call, const char* parameters, const char* doc) {
    return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call)),
            METH_FASTCALL | METH_KEYWORDS,
            withSignature((std::string(name) + parameters).c_str(), doc)};
}

}  // namespace

void bindFastCalls(py::class_<Database>& cls) {
    static PyMethodDef methods[] = {
        fastMethod("radical", &perCharacter<true>, "($self, /, key, source=None, n=0)",
                   docs::kRadical),
        fastMethod("strokes", &perCharacter<false>, "($self, /, key, source=None, n=0)",
                   docs::kStrokes),
        fastMethod("get", &get, "($self, /, key, default=None)", docs::kGet),
        {"__getitem__", &getItem, METH_O,
         withSignature("__getitem__($self, key, /)", docs::kGetItem)},
        {"__contains__", &contains, METH_O,
         withSignature("__contains__($self, key, /)", docs::kContains)},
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
