// radical() and strokes() are the calls a program makes by the million, and
// pybind11's general argument binding costs more than the query itself; so
// these two, and db[key], take their arguments through the fast-call
// protocol directly.
#include "FastCalls.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "Docs.h"

namespace varnok_python {

namespace {

// The Database inside self, which the method descriptors have checked to be
// a Database. pybind11's general cast would look the type up by name on every
// call; the type's record is looked up once instead.
Database& databaseOf(PyObject* self) {
    static py::detail::type_info* const type = py::detail::get_type_info(typeid(Database));
    py::detail::value_and_holder value =
        reinterpret_cast<py::detail::instance*>(self)->get_value_and_holder(type);
    if (!value.holder_constructed()) {
        throw py::type_error("the Database was never opened (was __init__ called?)");
    }
    return *value.value_ptr<Database>();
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

// key, source and n from a fast call's arguments; source defaults to None.
std::array<PyObject*, 3> perCharacterArguments(PyObject* const* args, Py_ssize_t count,
                                               PyObject* keywords) {
    std::array<PyObject*, 3> slots = {nullptr, Py_None, nullptr};
    const Py_ssize_t named = keywords == nullptr ? 0 : PyTuple_GET_SIZE(keywords);
    if (count > 3) {
        throw py::type_error("takes at most 3 arguments (key, source, n)");
    }
    std::copy(args, args + count, slots.begin());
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
PyObject* perCharacterFastCall(PyObject* self, PyObject* const* args, Py_ssize_t count,
                               PyObject* keywords) {
    try {
        const std::array<PyObject*, 3> slots = perCharacterArguments(args, count, keywords);
        int n = 0;
        if (slots[2] != nullptr) {
            if (!PyLong_Check(slots[2])) {
                throw py::type_error("n is an int");
            }
            int overflow = 0;
            const long value = PyLong_AsLongAndOverflow(slots[2], &overflow);
            // No character has a value at such an n.
            n = overflow != 0 || value > INT_MAX || value < -1 ? -1 : static_cast<int>(value);
        }
        Database& db = databaseOf(self);
        return db.perCharacter(slots[0], slots[1], n, wantRadical).release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    }
    return nullptr;
}

template <bool wantRadical>
void bindFastMethod(py::class_<Database>& cls, const char* name, const char* doc) {
    // The method table entry and its text live as long as the class.
    static const std::string text =
        std::string(name) + "(self, key, source=None, n=0)\n--\n\n" + doc;
    static PyMethodDef method = {name,
                                 reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(
                                     &perCharacterFastCall<wantRadical>)),
                                 METH_FASTCALL | METH_KEYWORDS, text.c_str()};
    cls.attr(name) = py::reinterpret_steal<py::object>(
        PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(cls.ptr()), &method));
}

// db[key] goes the same short way, for the same reason.
PyObject* getItemFastCall(PyObject* self, PyObject* key) {
    try {
        return databaseOf(self).item(key).release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    }
    return nullptr;
}

void bindGetItem(py::class_<Database>& cls) {
    static const std::string text =
        std::string("__getitem__(self, key, /)\n--\n\n") + docs::kGetItem;
    static PyMethodDef method = {"__getitem__", &getItemFastCall, METH_O, text.c_str()};
    cls.attr("__getitem__") = py::reinterpret_steal<py::object>(
        PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(cls.ptr()), &method));
}

}  // namespace

void bindFastCalls(py::class_<Database>& cls) {
    bindFastMethod<true>(cls, "radical", docs::kRadical);
    bindFastMethod<false>(cls, "strokes", docs::kStrokes);
    bindGetItem(cls);
}

}  // namespace varnok_python
