// varnok._varnok: the native part of the package varnok, binding Database
// and Record with their documentation.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "Database.h"
#include "Docs.h"
#include "Errors.h"
#include "FastCalls.h"
#include "Record.h"

namespace py = pybind11;

namespace varnok_python {

namespace {

void bindDatabase(py::module_& m) {
    using namespace pybind11::literals;
    py::class_<RecordIterator> iterator(m, "_RecordIterator", py::module_local());
    refuseBareInstances(iterator, "iterators come from Database.records()");
    iterator.def("__iter__", [](RecordIterator& it) -> RecordIterator& { return it; })
        .def("__next__", &RecordIterator::next);

    // Every class of the module is module-local: pybind11 then finds a type
    // in the module's own registry at the first look, which db.radical(cp)
    // does on every call for self.
    py::class_<Database> cls(m, "Database", docs::kDatabase, py::module_local());
    // help() and repr() name the package users import, not its native part.
    cls.attr("__module__") = "varnok";
    // pybind11 hands a method the unconstructed storage of an instance that
    // T.__new__(T) made without __init__. So the database is opened by
    // __new__, and no Database exists that was not opened.
    cls.def_static(
           "__new__",
           [](const py::object&, const py::object& path) { return Database::open(path); }, "cls"_a,
           "path"_a = py::none())
        .def(
            "__init__", [](const py::object&, const py::object&) {}, "path"_a = py::none(),
            docs::kInit)
        .def_static("from_bytes", &Database::fromBytes, "data"_a, docs::kFromBytes)
        .def("__len__", &Database::size, docs::kLen)
        .def(
            "__iter__",
            [](Database& db) {
                const auto& cps = db.codePoints();
                return py::make_iterator(cps.begin(), cps.end());
            },
            py::keep_alive<0, 1>(), docs::kIter)
        .def(
            "records", [](Database& db) { return RecordIterator(db); }, py::keep_alive<0, 1>(),
            docs::kRecords)
        .def("set_source_preference", &Database::setSourcePreference, "sources"_a,
             docs::kSetSourcePreference)
        .def_property_readonly("source_preference", &Database::sourcePreference,
                               docs::kSourcePreference)
        .def("char_for_cid", &Database::charForCid, "cid"_a, docs::kCharForCid)
        .def("readings", &Database::readings, "key"_a, "reading_list"_a, docs::kReadings)
        .def("blocks", &Database::blocks, docs::kBlocks)
        .def(
            "find",
            [](Database& db, const py::object& radical, const py::object& strokes,
               const py::object& source, const py::object& totalStrokes, const py::object& reading,
               bool exactReading, const py::object& readingList, const py::object& cid) {
                return db.find(findQueryOf(radical, strokes, source, totalStrokes, reading,
                                           exactReading, readingList, cid));
            },
            py::kw_only(), "radical"_a = py::none(), "strokes"_a = py::none(),
            "source"_a = py::none(), "total_strokes"_a = py::none(), "reading"_a = py::none(),
            "exact_reading"_a = false, "reading_list"_a = py::none(), "cid"_a = py::none(),
            docs::kFind)
        .def("save", &Database::save, "path"_a, "listing"_a = false, docs::kSave)
        .def_property_readonly("name", &Database::name, docs::kName)
        .def("__repr__", [](const Database& db) {
            return "<varnok.Database " + py::repr(db.name()).cast<std::string>() + ">";
        });
    bindFastCalls(cls);
}

// python -m varnok's listing: the tool's own output of query, written through
// Python's callables (sys.stdout.write and a reporter of messages), so that
// output goes where Python's goes and a failed write raises there.
void bindRecordOutput(py::module_& m) {
    using namespace pybind11::literals;
    using varnok_tooling::RecordOutput;
    const auto sinkOf = [](const py::function& write) {
        return [write](const std::string& text) { write(textOf(text)); };
    };
    // Made by __new__, as Database is, so that none exists unconstructed.
    py::class_<RecordOutput>(m, "_RecordOutput", py::module_local())
        .def_static(
            "__new__",
            [sinkOf](const py::object&, bool json, const py::function& out,
                     const py::function& message) {
                return std::make_unique<RecordOutput>(
                    json, varnok_tooling::OutputSink{sinkOf(out), sinkOf(message)});
            },
            "cls"_a, "json"_a, "out"_a, "message"_a)
        .def("__init__", [](const py::args&) {})
        .def(
            "show",
            [](RecordOutput& out, Database& db, const std::string& operand,
               const std::string& where) {
                return varnok_tooling::showOperand(db.opened(), operand, where, out);
            },
            "db"_a, "operand"_a, "where"_a)
        .def("close", &RecordOutput::close);
    // python -m varnok find's listing of a FindResult, with its reason.
    m.def(
        "_show_found",
        [sinkOf](Database& db, const py::list& found, bool json, const py::function& out,
                 const py::function& message) {
            varnok_tooling::FindResult result;
            for (py::handle cp : found) {
                result.codePoints.push_back(requireCodePoint(cp));
            }
            const py::object whyNone = py::getattr(found, "why_none", py::none());
            if (!whyNone.is_none()) {
                result.whyNone = whyNone.cast<std::string>();
            }
            varnok_tooling::showFound(db.opened(), result, json,
                                      varnok_tooling::OutputSink{sinkOf(out), sinkOf(message)});
        },
        "db"_a, "found"_a, "json"_a, "out"_a, "message"_a);
}

}  // namespace

}  // namespace varnok_python

PYBIND11_MODULE(_varnok, m) {
    m.doc() = "The native part of varnok; import varnok instead.";
    // The build passes the project's version, the one the library and
    // varnok-cli carry.
    m.attr("__version__") = VARNOK_VERSION;
    varnok_python::translateToolingErrors(m);
    varnok_python::bindRecord(m);
    varnok_python::bindDatabase(m);
    varnok_python::bindRecordOutput(m);
}
