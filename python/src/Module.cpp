// varnok._varnok: the Database class over the library's public interface;
// opening, checking, the records' JSON, the reverse lookup and the safe save
// are the tool's own, from varnok_tooling.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Docs.h"
#include "Errors.h"
#include "Record.h"
#include "VarnokTooling.h"

namespace py = pybind11;

namespace varnok_python {

namespace {

using norvane::varnokPropT;
using varnok_tooling::CharacterData;
using varnok_tooling::FindQuery;

class Database {
  public:
    explicit Database(varnok_tooling::Database opened) : db_(std::move(opened)) {}

    static Database open(const py::object& path);
    static Database fromBytes(const py::buffer& data);

    py::object item(py::handle key) {
        CharacterData data = varnok_tooling::lookUpCharacter(db_.mgr, requireCodePoint(key));
        if (!data.found) {
            PyErr_SetObject(PyExc_KeyError, key.ptr());
            throw py::error_already_set();
        }
        return py::cast(Record{std::move(data)});
    }
    py::object get(py::handle key, py::object fallback) {
        CharacterData data = varnok_tooling::lookUpCharacter(db_.mgr, requireCodePoint(key));
        return data.found ? py::cast(Record{std::move(data)}) : fallback;
    }
    bool contains(py::handle key) {
        // As with a dict, asking for what can be no key is simply false.
        if (!PyLong_Check(key.ptr()) && !PyUnicode_Check(key.ptr())) {
            return false;
        }
        const std::optional<char32_t> cp = codePointOf(key);
        return cp && varnok_tooling::lookUpCharacter(db_.mgr, *cp).found;
    }
    std::size_t size() { return codePoints().size(); }
    const std::vector<int>& codePoints();
    Record recordAt(std::size_t index) {
        return Record{
            varnok_tooling::lookUpCharacter(db_.mgr, static_cast<char32_t>(codePoints()[index]))};
    }

    // radical() (wantRadical) or strokes().
    py::object perCharacter(py::handle key, py::handle source, int n, bool wantRadical);
    void setSourcePreference(const py::sequence& sources);
    py::tuple sourcePreference() const;
    py::object charForCid(long cid);
    py::list readings(py::handle key, py::handle list);
    py::list blocks();
    std::vector<int> find(const FindQuery& query) {
        const std::vector<char32_t> found = varnok_tooling::find(db_, query);
        return std::vector<int>(found.begin(), found.end());
    }
    void save(const py::object& path, bool listing);
    py::str name() const {
        return py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefaultAndSize(
            db_.path.data(), static_cast<Py_ssize_t>(db_.path.size())));
    }

  private:
    varnok_tooling::Database db_;
    std::optional<std::vector<int>> codePoints_;
    std::array<int, 6> preference_ = {norvane::kRSZefra_Japan1_6, norvane::kRSJapanese,
                                      norvane::kRSKorean,         norvane::kRSKanWa,
                                      norvane::kRSKangXi,         norvane::kRSUnicode};
};

// A path as the file system spells it: str and os.PathLike go through
// os.fsencode, as open() would do.
std::string fileSystemPath(const py::object& path) {
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

// The tool's refusal of path, as OSError when the file cannot be read and
// as ValueError when its content is refused.
varnok_tooling::Database openFile(const std::string& path) {
    try {
        return varnok_tooling::openDatabase(path);
    } catch (const varnok_tooling::ToolingError& e) {
        throw ModuleError(e.what(), !isReadableFile(path));
    }
}

Database Database::open(const py::object& path) {
    const py::object chosen =
        path.is_none() ? py::module_::import("varnok").attr("DEFAULT_DATABASE") : path;
    return Database(openFile(fileSystemPath(chosen)));
}

Database Database::fromBytes(const py::buffer& data) {
    const py::buffer_info info = data.request();
    try {
        return Database(varnok_tooling::openDatabaseImage(
            info.ptr, static_cast<std::size_t>(info.size * info.itemsize), "<bytes>"));
    } catch (const varnok_tooling::ToolingError& e) {
        throw ModuleError(e.what(), false);
    }
}

// The code points with data, ascending within each block, found once.
const std::vector<int>& Database::codePoints() {
    if (!codePoints_) {
        std::vector<int> found;
        for (const varnok_tooling::BlockInfo& block : db_.blocks) {
            for (long cp = block.first; cp <= block.last; ++cp) {
                if (varnok_tooling::lookUpCharacter(db_.mgr, static_cast<char32_t>(cp)).found) {
                    found.push_back(static_cast<int>(cp));
                }
            }
        }
        codePoints_ = std::move(found);
    }
    return *codePoints_;
}

py::object Database::perCharacter(py::handle key, py::handle source, int n, bool wantRadical) {
    const int cp = static_cast<int>(requireCodePoint(key));
    int value = 0;
    if (source.is_none()) {
        value = wantRadical ? db_.mgr.radix(cp, n) : db_.mgr.stroke(cp, n);
    } else {
        const auto s = static_cast<varnokPropT>(sourceOf(source, false));
        value = wantRadical ? db_.mgr.radix(cp, s, n) : db_.mgr.stroke(cp, s, n);
    }
    return value < 0 ? py::object(py::none()) : py::object(py::int_(value));
}

void Database::setSourcePreference(const py::sequence& sources) {
    if (py::isinstance<py::str>(sources) || py::len(sources) > 6) {
        throw py::value_error("a source preference is a sequence of at most six sources");
    }
    std::array<int, 6> slots;
    slots.fill(-1);
    for (std::size_t i = 0; i < py::len(sources); ++i) {
        const py::object source = sources[i];
        slots[i] = source.is_none() ? -1 : sourceOf(source, false);
    }
    std::array<varnokPropT, 6> prefs;
    for (std::size_t i = 0; i < 6; ++i) {
        prefs[i] = static_cast<varnokPropT>(slots[i]);
    }
    db_.mgr.setRadixStrokeSourcePref(prefs.data());
    preference_ = slots;
}

py::tuple Database::sourcePreference() const {
    py::list names;
    for (int slot : preference_) {
        names.append(slot < 0 ? py::object(py::none())
                              : py::object(py::str(varnok_tooling::kPropertyNames[slot])));
    }
    return py::tuple(names);
}

py::object Database::charForCid(long cid) {
    if (cid < 0 || cid > 0xFFFF) {
        throw py::value_error("a CID lies in 0 to 65535, not " + std::to_string(cid));
    }
    const int cp = db_.mgr.getUTF32ForCID(static_cast<unsigned>(cid));
    if (cp < 0 || cp > 0x10FFFF) {
        return py::none();
    }
    return py::reinterpret_steal<py::object>(PyUnicode_FromOrdinal(cp));
}

py::list Database::readings(py::handle key, py::handle list) {
    const int cp = static_cast<int>(requireCodePoint(key));
    const auto prop = static_cast<varnokPropT>(norvane::kHanyuPinlu + readingListOf(list));
    std::vector<std::string> values;
    db_.mgr.getPronounceData(values, cp, prop);
    py::list out;
    for (const std::string& value : values) {
        out.append(readingText(value));
    }
    return out;
}

py::list Database::blocks() {
    py::list out;
    for (const varnok_tooling::BlockInfo& block : db_.blocks) {
        out.append(blockTuple(block.first, block.last));
    }
    return out;
}

void Database::save(const py::object& path, bool listing) {
    try {
        varnok_tooling::writeDatabaseFile(db_.mgr, fileSystemPath(path), !listing);
    } catch (const varnok_tooling::ToolingError& e) {
        // Only the limits of the format are about the database; every other
        // failure is the file system's.
        const bool limits = std::string(e.what()).find("limits") != std::string::npos;
        throw ModuleError(e.what(), !limits);
    }
}

// A whole-number keyword of find(); TypeError for any other type.
int intArgument(const py::object& value, const char* name) {
    if (!PyLong_Check(value.ptr())) {
        throw py::type_error(std::string("find: ") + name + " is an int");
    }
    int overflow = 0;
    const long number = PyLong_AsLongAndOverflow(value.ptr(), &overflow);
    // Beyond int, nothing can match; the closest int matches nothing either.
    return overflow != 0 || number > INT_MAX ? INT_MAX
           : number < INT_MIN                ? INT_MIN
                                             : static_cast<int>(number);
}

// find()'s keywords, read the way the tool reads its flags.
FindQuery findQueryOf(const py::object& radical, const py::object& strokes,
                      const py::object& source, const py::object& totalStrokes,
                      const py::object& reading, const py::object& readingList,
                      const py::object& cid) {
    FindQuery query;
    if (!radical.is_none()) {
        query.radical = intArgument(radical, "radical");
    }
    if (!strokes.is_none()) {
        query.strokes = intArgument(strokes, "strokes");
    }
    if (!source.is_none()) {
        query.source = sourceOf(source, true);  // -1 is FindQuery::kAnySource
    }
    if (!totalStrokes.is_none()) {
        query.totalStrokes = intArgument(totalStrokes, "total_strokes");
    }
    if (!reading.is_none()) {
        if (!py::isinstance<py::str>(reading)) {
            throw py::type_error("find: reading is a str");
        }
        query.reading = reading.cast<std::string>();
    }
    if (!readingList.is_none()) {
        query.readingList = readingListOf(readingList);
    }
    if (!cid.is_none()) {
        query.cid = intArgument(cid, "cid");
    }
    // As the tool: a search without a condition is a mistake, not a listing.
    if (!query.radical && !query.strokes && !query.totalStrokes && !query.reading && !query.cid) {
        throw py::value_error(
            "find: give at least one of radical, strokes, total_strokes, reading, cid");
    }
    return query;
}

class RecordIterator {
  public:
    explicit RecordIterator(Database& db) : db_(db) {}
    Record next() {
        if (index_ >= db_.size()) {
            throw py::stop_iteration();
        }
        return db_.recordAt(index_++);
    }

  private:
    Database& db_;
    std::size_t index_ = 0;
};

// radical() and strokes() are the calls a program makes by the million, and
// pybind11's general argument binding costs more than the query itself; so
// these two take their arguments through the fast-call protocol directly.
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
        Database& db = py::handle(self).cast<Database&>();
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
        return py::handle(self).cast<Database&>().item(key).release().ptr();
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

void bindDatabase(py::module_& m) {
    using namespace pybind11::literals;
    py::class_<RecordIterator>(m, "_RecordIterator")
        .def("__iter__", [](RecordIterator& it) -> RecordIterator& { return it; })
        .def("__next__", &RecordIterator::next);

    py::class_<Database> cls(m, "Database", docs::kDatabase);
    bindFastMethod<true>(cls, "radical", docs::kRadical);
    bindFastMethod<false>(cls, "strokes", docs::kStrokes);
    bindGetItem(cls);
    // help() and repr() name the package users import, not its native part.
    cls.attr("__module__") = "varnok";
    cls.def(py::init(&Database::open), "path"_a = py::none(), docs::kInit)
        .def_static("from_bytes", &Database::fromBytes, "data"_a, docs::kFromBytes)
        .def("get", &Database::get, "key"_a, "default"_a = py::none(), docs::kGet)
        .def("__contains__", &Database::contains, "key"_a, docs::kContains)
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
               const py::object& readingList, const py::object& cid) {
                return db.find(
                    findQueryOf(radical, strokes, source, totalStrokes, reading, readingList, cid));
            },
            py::kw_only(), "radical"_a = py::none(), "strokes"_a = py::none(),
            "source"_a = py::none(), "total_strokes"_a = py::none(), "reading"_a = py::none(),
            "reading_list"_a = py::none(), "cid"_a = py::none(), docs::kFind)
        .def("save", &Database::save, "path"_a, "listing"_a = false, docs::kSave)
        .def_property_readonly("name", &Database::name, docs::kName)
        .def("__repr__", [](const Database& db) {
            return "<varnok.Database " + py::repr(db.name()).cast<std::string>() + ">";
        });
}

}  // namespace

}  // namespace varnok_python

PYBIND11_MODULE(_varnok, m) {
    m.doc() = "The native part of varnok; import varnok instead.";
    varnok_python::translateModuleErrors();
    varnok_python::bindRecord(m);
    varnok_python::bindDatabase(m);
}
