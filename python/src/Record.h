// The read-only record of one character, as Python sees it.
#ifndef VARNOK_PYTHON_RECORD_H
#define VARNOK_PYTHON_RECORD_H

#include <pybind11/pybind11.h>

#include <string>

#include "VarnokTooling.h"

namespace varnok_python {

// A new varnok.Record: what the database holds for one character that has
// data. Its attributes are built when read, so that a lookup costs only the
// gathering.
pybind11::object newRecord(varnok_tooling::CharacterData data);

// Makes cls(...) and cls.__new__(cls) raise TypeError saying how instances
// are obtained: pybind11 would hand the methods of such an instance its
// unconstructed storage. The module's own instances are made without
// __new__.
template <typename T>
void refuseBareInstances(pybind11::class_<T>& cls, const char* how) {
    cls.def_static("__new__", [how](const pybind11::args&, const pybind11::kwargs&) {
        throw pybind11::type_error(how);
    });
}

// Registers Record and the named tuples of its parts (RadicalStroke,
// CidGlyph, HanYuPosition, Block) in the module.
void bindRecord(pybind11::module_& module);

// Text of the tooling (a reading, a listing) as str; bytes that are not
// UTF-8 become U+FFFD, as in the tool's JSON.
pybind11::str textOf(const std::string& reading);

// The tool's JSON value as plain Python objects, in its order.
pybind11::object toPython(const nlohmann::ordered_json& value);

// A Block named tuple for a range of code points.
pybind11::object blockTuple(int first, int last);

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_RECORD_H
