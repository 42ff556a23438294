// Record's attributes are the tool's JSON fields under Python's names
// (total_strokes for totalStrokes), with Python values: an int code point and
// named tuples. to_dict() gives the tool's JSON object itself, keys and all,
// so that the JSON stays one format.
#include "Record.h"

#include <pybind11/stl.h>

#include <new>
#include <type_traits>

#include "Arguments.h"
#include "Errors.h"

namespace py = pybind11;

namespace varnok_python {

using varnok_tooling::CharacterData;

namespace {

// The named tuple types, made once at import. They live as long as the
// process: the module is never unloaded, and a static py::object would be
// released after the interpreter is gone.
struct TupleTypes {
    // bindRecord's aggregate initializer fills these fields in declaration order: RadicalStroke,
    // CidGlyph, HanYuPosition, Block.
    py::object radicalStroke;
    py::object cidGlyph;
    py::object hanYuPosition;
    py::object block;
};
// Stays null until bindRecord runs. Every tuple builder below dereferences it, so attributes and
// blockTuple work only after the module's import has called bindRecord.
TupleTypes* tupleTypes = nullptr;

// Calls collections.namedtuple(name, [fields]), sets __module__ to varnok so reprs name the public
// package, attaches the docstring and publishes the type on the module under the same name. For
// example, Block with first and last becomes varnok.Block(first, last).
py::object makeTupleType(py::module_& module, const char* name,
                         std::initializer_list<const char*> fields, const char* doc) {
    py::list names;
    for (const char* field : fields) {
        names.append(field);
    }
    py::object type = py::module_::import("collections").attr("namedtuple")(name, names);
    type.attr("__module__") = "varnok";
    type.attr("__doc__") = doc;
    module.attr(name) = type;
    return type;
}

// Each source index from 0 to size-1 becomes a key through radicalSourceName, in that order. A
// source with no values still appears, with an empty list.
py::object radicalStrokes(const CharacterData& data) {
    py::dict bySource;
    for (std::size_t source = 0; source < data.radicalStrokes.size(); ++source) {
        py::list values;
        for (const auto& rs : data.radicalStrokes[source]) {
            values.append(tupleTypes->radicalStroke(rs.radical, rs.residualStrokes));
        }
        bySource[varnok_tooling::radicalSourceName(static_cast<int>(source))] = values;
    }
    // The move hands the dict's reference to the returned py::object without an extra increment
    // and decrement.
    return std::move(bySource);
}

// A negative value means no value: orNone(-1) gives None and orNone(0) gives 0.
py::object orNone(int value) {
    return value < 0 ? py::object(py::none()) : py::object(py::int_(value));
}

py::object cids(const CharacterData& data) {
    py::list glyphs;
    for (const auto& g : data.cids) {
        // The residual strokes may be negative; the glyph's sum is -1 only
        // where the library has no values for the glyph.
        const bool known = g.glyphStrokes >= 0;
        // The residual is not passed through orNone because a negative residual is a real value;
        // whether it is known comes from glyphStrokes. A residual of -2 with glyphStrokes 5 gives
        // -2, while any residual with glyphStrokes -1 gives None.
        glyphs.append(tupleTypes->cidGlyph(
            g.cid, orNone(g.radical), orNone(g.radicalFormStrokes),
            known ? py::object(py::int_(g.residualStrokes)) : py::object(py::none()),
            orNone(g.glyphStrokes)));
    }
    return std::move(glyphs);
}

// Always gives four keys, for list indexes 0 to 3 named by readingListName. Each reading goes
// through textOf, so bad UTF-8 never raises.
py::object readings(const CharacterData& data) {
    py::dict lists;
    for (int list = 0; list < 4; ++list) {
        py::list values;
        for (const std::string& reading : data.readings[list]) {
            values.append(textOf(reading));
        }
        lists[varnok_tooling::readingListName(list)] = values;
    }
    return std::move(lists);
}

py::object hanYu(const CharacterData& data) {
    if (!data.hanYu) {
        return py::none();
    }
    const CharacterData::HanYu& at = *data.hanYu;
    // The tuple's last field, virtual, carries isVirtual.
    return tupleTypes->hanYuPosition(at.volume, at.page, at.position, at.isVirtual);
}

py::object codePoint(const CharacterData& data) {
    return py::int_(static_cast<int>(data.codePoint));
}

// PyUnicode_FromOrdinal returns a new reference, which reinterpret_steal takes over without adding
// one.
py::object character(const CharacterData& data) {
    return py::reinterpret_steal<py::object>(
        PyUnicode_FromOrdinal(static_cast<int>(data.codePoint)));
}

py::object totalStrokes(const CharacterData& data) {
    return data.totalStrokes ? py::object(py::int_(*data.totalStrokes)) : py::object(py::none());
}

// The records are objects of Python's C API, not of pybind11: a lookup then
// makes one object, with no look-up of its C++ type and no entry in
// pybind11's table of instances. The type, made once at import, lives as
// long as the process.
struct RecordObject {
    // Must stay the first member, so a RecordObject pointer and the PyObject pointer that Python
    // hands the slots share one address; dataOf's cast relies on this.
    PyObject head;  // what PyObject_HEAD declares
    // tp_alloc only zeroes this memory and tp_free only releases it, so newRecord builds the data
    // with placement new and deallocRecord destroys it by hand.
    CharacterData data;
};
// Set by defineRecordType; newRecord and compareRecords both need bindRecord to have run first.
PyTypeObject* recordType = nullptr;

// Only objects of recordType reach this cast, through the type's slots and through newRecord's
// result.
const CharacterData& dataOf(PyObject* record) {
    return reinterpret_cast<RecordObject*>(record)->data;
}

// The JSON form is the record's value: two records are equal when the tool
// would print the same object for them.
nlohmann::ordered_json valueOf(PyObject* record) {
    // Rebuilds the JSON on each call: a comparison builds two values and a hash builds one and
    // dumps it.
    return varnok_tooling::toJson(dataOf(record));
}

PyObject* compareRecords(PyObject* record, PyObject* other, int op) {
    // Non-records and ordering operators get NotImplemented, so Python falls back to identity for
    // == and raises TypeError for <.
    if (!PyObject_TypeCheck(other, recordType) || (op != Py_EQ && op != Py_NE)) {
        Py_RETURN_NOTIMPLEMENTED;
    }
    // Comparing the equality with op == Py_EQ covers both operators: equal values under Py_NE give
    // true == false, which is false.
    return answerPython(
        [&] { return py::bool_((valueOf(record) == valueOf(other)) == (op == Py_EQ)); });
}

Py_hash_t hashRecord(PyObject* record) {
    try {
        // Hashes the compact dump of the same JSON that equality compares, so equal records hash
        // alike, as Python requires.
        const auto hash = static_cast<Py_hash_t>(std::hash<std::string>{}(valueOf(record).dump()));
        return hash == -1 ? -2 : hash;  // -1 tells Python of an error
    } catch (...) {
        // Turns the C++ exception into a pending Python error, so the -1 return is read as a
        // failure.
        raiseCurrentException();
        return -1;
    }
}

PyObject* reprRecord(PyObject* record) {
    return answerPython([&] {
        const CharacterData& data = dataOf(record);
        // The repr holds the formatted code point and the character's own repr, and adds
        // total_strokes=N only when the value is known.
        std::string text = "<varnok.Record " + varnok_tooling::formatCodePoint(data.codePoint) +
                           " " + py::repr(character(data)).cast<std::string>();
        if (data.totalStrokes) {
            text += " total_strokes=" + std::to_string(*data.totalStrokes);
        }
        return py::str(text + ">");
    });
}

// METH_NOARGS passes NULL as the second argument, so that parameter goes unnamed.
PyObject* toDict(PyObject* record, PyObject*) {
    return answerPython([&] { return toPython(valueOf(record)); });
}

// Installed as tp_new, so Record(...) raises TypeError; newRecord does not call it, because it
// allocates through tp_alloc directly.
PyObject* refuseNew(PyTypeObject*, PyObject*, PyObject*) {
    PyErr_SetString(PyExc_TypeError, "records come from a Database: db[key], db.get(key)");
    return nullptr;
}

void deallocRecord(PyObject* record) {
    // The type is read before the object is freed and released last, because after tp_free the
    // object no longer exists.
    PyTypeObject* type = Py_TYPE(record);
    // The data is destroyed before tp_free releases the memory that holds it.
    reinterpret_cast<RecordObject*>(record)->data.~CharacterData();
    type->tp_free(record);
    Py_DECREF(type);  // instances of a heap type hold a reference to it
}

// Each reader function gets its own getter, fixed at compile time, so every PyGetSetDef entry
// holds a plain function pointer.
template <py::object (*Read)(const CharacterData&)>
PyObject* attribute(PyObject* record, void*) {
    return answerPython([&] { return Read(dataOf(record)); });
}

// Every setter is null, so assigning to any attribute raises and records stay read-only. The
// all-null entry ends the table and must stay last.
PyGetSetDef recordAttributes[] = {
    {"code_point", attribute<codePoint>, nullptr, "The code point, an int.", nullptr},
    {"character", attribute<character>, nullptr, "The character, a str of length 1.", nullptr},
    {"radical_strokes", attribute<radicalStrokes>, nullptr,
     "Radical-stroke values per source, kRSUnicode to kRSJapanese: a dict of lists of "
     "RadicalStroke (a second kRSUnicode value follows the first).",
     nullptr},
    {"total_strokes", attribute<totalStrokes>, nullptr, "The kTotalStrokes value, or None.",
     nullptr},
    {"cids", attribute<cids>, nullptr,
     "The Japan1-6 glyphs (kRSZefra_Japan1_6): a list of CidGlyph.", nullptr},
    {"readings", attribute<readings>, nullptr,
     "The four reading lists, kHanyuPinlu to kMandarin: a dict of lists of str.", nullptr},
    {"han_yu", attribute<hanYu>, nullptr, "The HanYuPosition, or None.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// The leading "to_dict($self, /)" line followed by "--" gives inspect the method's signature. The
// all-null entry ends the table.
PyMethodDef recordMethods[] = {
    {"to_dict", &toDict, METH_NOARGS,
     "to_dict($self, /)\n--\n\nThe character as varnok-cli query --json gives it, as a dict."},
    {nullptr, nullptr, 0, nullptr}};

void defineRecordType(py::module_& module) {
    static const char* const doc =
        "What the database holds for one character; read-only.\n\n"
        "The attributes are the fields of varnok-cli's JSON output under Python's names, with "
        "Python values; to_dict() gives that JSON object itself. Records compare equal, and "
        "hash alike, when they hold the same values.";
    static PyType_Slot slots[] = {{Py_tp_doc, const_cast<char*>(doc)},
                                  {Py_tp_new, reinterpret_cast<void*>(&refuseNew)},
                                  {Py_tp_dealloc, reinterpret_cast<void*>(&deallocRecord)},
                                  {Py_tp_richcompare, reinterpret_cast<void*>(&compareRecords)},
                                  {Py_tp_hash, reinterpret_cast<void*>(&hashRecord)},
                                  {Py_tp_repr, reinterpret_cast<void*>(&reprRecord)},
                                  {Py_tp_getset, recordAttributes},
                                  {Py_tp_methods, recordMethods},
                                  {0, nullptr}};
    // There is no Py_TPFLAGS_BASETYPE, so Python code cannot subclass Record. The basic size
    // covers the whole RecordObject, so tp_alloc leaves room for the data.
    static PyType_Spec recordTypeDescription = {
        "varnok.Record", static_cast<int>(sizeof(RecordObject)), 0, Py_TPFLAGS_DEFAULT, slots};
    PyObject* type = PyType_FromSpec(&recordTypeDescription);
    // A null result means a Python error is already set; error_already_set carries it up to the
    // import.
    if (type == nullptr) {
        throw py::error_already_set();
    }
    recordType = reinterpret_cast<PyTypeObject*>(type);
    module.add_object("Record", py::handle(type));
}

}  // namespace

py::str textOf(const std::string& reading) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(reading.data(), static_cast<Py_ssize_t>(reading.size()), "replace"));
}

// Recurses through objects and arrays. ordered_json keeps keys in insertion order and Python dicts
// keep theirs, so keys come out in the order the JSON prints them. Integers are read at the full
// 64-bit width of their kind, and null or any other type becomes None.
py::object toPython(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object: {
            py::dict out;
            for (const auto& item : value.items()) {
                out[py::str(item.key())] = toPython(item.value());
            }
            return out;
        }
        case nlohmann::ordered_json::value_t::array: {
            py::list out;
            for (const auto& item : value) {
                out.append(toPython(item));
            }
            return out;
        }
        case nlohmann::ordered_json::value_t::string:
            return py::str(value.get<std::string>());
        case nlohmann::ordered_json::value_t::boolean:
            return py::bool_(value.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
            return py::int_(value.get<std::int64_t>());
        case nlohmann::ordered_json::value_t::number_unsigned:
            return py::int_(value.get<std::uint64_t>());
        case nlohmann::ordered_json::value_t::number_float:
            return py::float_(value.get<double>());
        default:
            return py::none();
    }
}

py::object newRecord(CharacterData data) {
    // Nothing may throw between tp_alloc and the end of the placement move, or an allocated object
    // would be left without its data.
    static_assert(std::is_nothrow_move_constructible_v<CharacterData>,
                  "a record is made whole once its storage is allocated");
    PyObject* record = recordType->tp_alloc(recordType, 0);
    if (record == nullptr) {
        throw py::error_already_set();
    }
    new (&reinterpret_cast<RecordObject*>(record)->data) CharacterData(std::move(data));
    // Steals tp_alloc's new reference, so the returned object holds exactly one reference.
    return py::reinterpret_steal<py::object>(record);
}

// Needs bindRecord to have run, since it calls the Block type stored in tupleTypes.
py::object blockTuple(int first, int last) {
    return tupleTypes->block(first, last);
}

void bindRecord(py::module_& module) {
    // The initializers follow TupleTypes' field order; makeTupleType also publishes each type on
    // the module.
    tupleTypes = new TupleTypes{
        makeTupleType(module, "RadicalStroke", {"radical", "residual_strokes"},
                      "A radical and the strokes beyond it under one radical-stroke source."),
        makeTupleType(
            module, "CidGlyph",
            {"cid", "radical", "radical_form_strokes", "residual_strokes", "glyph_strokes"},
            "A Japan1-6 glyph of the character: its CID, radical, the strokes of the "
            "radical's form, the residual strokes and their sum."),
        makeTupleType(module, "HanYuPosition", {"volume", "page", "position", "virtual"},
                      "The character's place in the HanYu dictionary."),
        makeTupleType(module, "Block", {"first", "last"},
                      "A block of the database: its first and last code point, inclusive.")};

    // Record comes after the tuple types, which its attribute getters call when an attribute is
    // read.
    defineRecordType(module);
}

}  // namespace varnok_python
